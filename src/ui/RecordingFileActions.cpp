/*
 * Passes a movie to the desktop through FileReveal and turns a failed show or open into an alert
 * over the caller's widget. The outcome arrives in a callback, so both functions return without
 * telling the caller how it went. The share menu's open entry takes the same path, while its copy
 * entry reports nothing.
 */
#include "ui/RecordingFileActions.h"

#include "platform/desktop/FileReveal.h"
#include "platform/i18n/Localization.h"
#include "ui/VelmoraAlert.h"

#include <QPointer>
#include <QUrl>

#include <QtWidgets/QMenu>

namespace lunavek {

namespace {

void reportUnhandledFile(QWidget* parent, const QString& titleKey, const QUrl& file)
{
    auto* alert = new VelmoraAlert(titleKey, {}, parent);
    // With the path filled in, the sentence is no longer a key to look up, so it goes in as
    // literal text.
    alert->setLiteralMessage(appLocalizedString("桌面上没有应用响应。视频文件位于：%@", { file.toLocalFile() }));
    alert->addButton(QStringLiteral(LUNAVEK_KEY("好")), VelmoraAlert::Role::normal);
    alert->open();
}

} // namespace

void revealRecordingFile(platform::FileReveal& reveal, const QUrl& file, QWidget* parent)
{
    // The QPointer lets an answer that arrives after the screen is gone be dropped without an
    // alert.
    reveal.revealInFileManager(file, [parent = QPointer<QWidget>(parent), file](bool shown) {
        if (!shown && parent)
            reportUnhandledFile(parent, QStringLiteral(LUNAVEK_KEY("无法在文件管理器中显示视频")), file);
    });
}

void openRecordingFile(platform::FileReveal& reveal, const QUrl& file, QWidget* parent)
{
    reveal.openWithDefaultApplication(file, [parent = QPointer<QWidget>(parent), file](bool opened) {
        if (!opened && parent)
            reportUnhandledFile(parent, QStringLiteral(LUNAVEK_KEY("无法打开视频")), file);
    });
}

QMenu* popUpRecordingShareMenu(QWidget* anchor, platform::FileReveal& reveal, const QUrl& file)
{
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(appLocalizedString("复制视频文件"));
    // reveal is captured by reference and must outlive the menu; file is copied, so the caller's
    // may go earlier.
    QObject::connect(copy, &QAction::triggered, menu, [&reveal, file] { reveal.copyToClipboard(file); });
    QAction* open = menu->addAction(appLocalizedString("用默认应用打开"));
    QObject::connect(open, &QAction::triggered, menu, [&reveal, file, anchor = QPointer<QWidget>(anchor)] {
        if (anchor)
            openRecordingFile(reveal, file, anchor);
    });
    menu->setMinimumWidth(anchor->width());
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    return menu;
}

} // namespace lunavek
