#pragma once

class QMenu;
class QUrl;
class QWidget;

namespace lunavek {

namespace platform {
class FileReveal;
}

// What a screen offers to do with a take's movie: the recording detail, and
// the prompter session's completion screen and failure panel.

// Shows the movie selected in the file manager, or opens it with its
// default application; when nothing on the desktop takes it, an alert over
// parent says so and where the file lies.
void revealRecordingFile(platform::FileReveal& reveal, const QUrl& file, QWidget* parent);
void openRecordingFile(platform::FileReveal& reveal, const QUrl& file, QWidget* parent);

// Linux has no share sheet: the share menu under anchor hands the movie over
// by the clipboard (as a file that file managers and chat programs paste) or
// to the application that opens movies. The menu is at least as wide as the
// anchor and deletes itself when closed.
QMenu* popUpRecordingShareMenu(QWidget* anchor, platform::FileReveal& reveal, const QUrl& file);

} // namespace lunavek
