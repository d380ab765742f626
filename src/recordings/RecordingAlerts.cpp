#include "recordings/RecordingAlerts.h"

#include "platform/i18n/Localization.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace lunavek {

QMessageBox* openSaveFailedAlert(QWidget* parent, const QString& message, std::function<void()> onClosed)
{
    auto* alert = new QMessageBox(parent);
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
    QObject::connect(alert, &QMessageBox::finished, alert, [onClosed = std::move(onClosed)] {
        if (onClosed)
            onClosed();
    });
    alert->open();
    return alert;
}

QMessageBox* openMoveToRecentlyDeletedConfirmation(QWidget* parent, std::function<void()> onConfirm)
{
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Question);
    alert->setWindowTitle(appLocalizedString("将视频移到最近删除？"));
    alert->setText(appLocalizedString("将视频移到最近删除？"));
    alert->setInformativeText(appLocalizedString("视频文件暂时保留，可在设置的“最近删除”中恢复。"));
    QPushButton* move = alert->addButton(appLocalizedString("移到最近删除"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(appLocalizedString("取消"), QMessageBox::RejectRole);
    alert->setDefaultButton(cancel);
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [move, onConfirm = std::move(onConfirm)](QAbstractButton* clicked) {
                         if (clicked == move && onConfirm)
                             onConfirm();
                     });
    alert->open();
    return alert;
}

} // namespace lunavek
