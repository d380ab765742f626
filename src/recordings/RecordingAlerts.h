#pragma once

#include "ui/RecordingFileActions.h"

#include <QString>

#include <functional>

class QMessageBox;
class QUrl;
class QWidget;

namespace lunavek {

class VelmoraAlert;

namespace platform {
class FileReveal;
}

// The "保存失败" alert over parent: the message verbatim and one "取消"
// button. It opens without blocking; onClosed runs however it is closed.
QMessageBox* openSaveFailedAlert(QWidget* parent, const QString& message, std::function<void()> onClosed);

// The question before a take moves to the recently deleted area. onConfirm
// runs only for the destructive button.
VelmoraAlert* openMoveToRecentlyDeletedConfirmation(QWidget* parent, std::function<void()> onConfirm);

} // namespace lunavek
