#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace lunavek {

// The "保存失败" alert over parent: the message verbatim and one "取消"
// button. It opens without blocking; onClosed runs however it is closed.
QMessageBox* openSaveFailedAlert(QWidget* parent, const QString& message, std::function<void()> onClosed);

// The question before a take moves to the recently deleted area. onConfirm
// runs only for the destructive button.
QMessageBox* openMoveToRecentlyDeletedConfirmation(QWidget* parent, std::function<void()> onConfirm);

} // namespace lunavek
