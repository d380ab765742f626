/*
 * Builds two alerts and returns them already opened. The first is a plain message box whose texts
 * are translated once, when it is made; the second takes text keys instead and hangs onConfirm on
 * its destructive button.
 */
#include "recordings/RecordingAlerts.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraAlert.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace lunavek {

QMessageBox* openSaveFailedAlert(QWidget* parent, const QString& message, std::function<void()> onClosed)
{
    auto* alert = new QMessageBox(parent);
    // The box deletes itself once closed, so a caller that keeps the returned pointer must drop it
    // by then.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(appLocalizedString("保存失败"));
    alert->setText(appLocalizedString("保存失败"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(message);
    // The message is shown as it stands: an error text holding "<" is no markup.
    if (auto* body = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        body->setTextFormat(Qt::PlainText);
    alert->addButton(appLocalizedString("取消"), QMessageBox::RejectRole);
    // finished is emitted for the button, Escape and the window's close button alike. An empty
    // onClosed is allowed and skipped.
    QObject::connect(alert, &QMessageBox::finished, alert, [onClosed = std::move(onClosed)] {
        if (onClosed)
            onClosed();
    });
    alert->open();
    return alert;
}

VelmoraAlert* openMoveToRecentlyDeletedConfirmation(QWidget* parent, std::function<void()> onConfirm)
{
    auto* alert = new VelmoraAlert(QStringLiteral(LUNAVEK_KEY("将视频移到最近删除？")),
        QStringLiteral(LUNAVEK_KEY("视频文件暂时保留，可在设置的“最近删除”中恢复。")), parent);
    alert->setSymbol(QStringLiteral("trash"), QColor(255, 59, 48));
    alert->addButton(QStringLiteral(LUNAVEK_KEY("取消")), VelmoraAlert::Role::cancel);
    alert->addButton(
        QStringLiteral(LUNAVEK_KEY("移到最近删除")), VelmoraAlert::Role::destructive, std::move(onConfirm));
    alert->open();
    return alert;
}

} // namespace lunavek
