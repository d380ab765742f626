/*
 * Opens a popup menu under a widget with actions that copy or open a file, and returns at once;
 * the actions run later, so reveal must outlive the menu.
 */
#include "recordings/RecordingShareMenu.h"

#include "platform/desktop/FileReveal.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingAlerts.h"

#include <QPointer>
#include <QUrl>

#include <QtWidgets/QMenu>

namespace lunavek {

QMenu* openRecordingShareMenu(platform::FileReveal& reveal, const QUrl& file, QWidget* anchor)
{
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(
        appLocalizedString(QStringLiteral("复制视频文件")), menu, [&reveal, file] { reveal.copyToClipboard(file); });
    // The anchor travels as a QPointer, which turns null if the widget is deleted.
    menu->addAction(appLocalizedString(QStringLiteral("用默认应用打开")), menu,
        [&reveal, file, anchor = QPointer<QWidget>(anchor)] { openRecordingFile(reveal, file, anchor); });
    menu->setMinimumWidth(anchor->width());
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    return menu;
}

} // namespace lunavek
