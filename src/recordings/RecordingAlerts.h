#pragma once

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

// Shows the movie selected in the file manager, or opens it with its
// default application; when nothing on the desktop takes it, an alert over
// parent says so and where the file lies.
void revealRecordingFile(platform::FileReveal& reveal, const QUrl& file, QWidget* parent);
void openRecordingFile(platform::FileReveal& reveal, const QUrl& file, QWidget* parent);

} // namespace lunavek
