#pragma once

class QMenu;
class QUrl;
class QWidget;

namespace lunavek {

namespace platform {
class FileReveal;
}

// How a movie is shared on a desktop without a share sheet: a menu below
// the anchor button that copies the file to the clipboard (for a file
// manager or a chat program to paste) or opens it with its default
// application (an alert says so when nothing takes it). The menu deletes
// itself when closed.
QMenu* openRecordingShareMenu(platform::FileReveal& reveal, const QUrl& file, QWidget* anchor);

} // namespace lunavek
