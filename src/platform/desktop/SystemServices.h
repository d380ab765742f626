#pragma once

#include <QString>

namespace lunavek {

namespace platform {
class SystemSettingsLauncher;
}

// Opens the system settings where the user allows the camera and the
// microphone. Does nothing when no settings program is installed.
void openPrivacySettings();
void openPrivacySettings(platform::SystemSettingsLauncher& launcher);
// The launcher openPrivacySettings() uses (the desktop's unless a test
// installs another).
void setSystemSettingsLauncher(platform::SystemSettingsLauncher* launcher);

// Total size in bytes of the files in folder and its sub-folders, hidden
// files and folders and symbolic links left out; 0 when there is no folder.
qint64 directorySize(const QString& folder);

} // namespace lunavek
