#include "platform/desktop/SystemServices.h"

#include "platform/desktop/SystemSettingsLauncher.h"

#include <QDir>
#include <QFileInfo>

namespace lunavek {

namespace {
platform::SystemSettingsLauncher* g_launcher = nullptr;
}

void openPrivacySettings()
{
    openPrivacySettings(g_launcher ? *g_launcher : platform::DesktopSettingsLauncher::shared());
}

void openPrivacySettings(platform::SystemSettingsLauncher& launcher)
{
    // Nothing to report: without a settings program the user has nowhere
    // else to be sent.
    launcher.openPrivacySettings();
}

void setSystemSettingsLauncher(platform::SystemSettingsLauncher* launcher)
{
    g_launcher = launcher;
}

qint64 directorySize(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    qint64 total = 0;
    // Symbolic links are not followed, so a link cannot make the walk loop
    // or count a file outside the folder.
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            total += directorySize(entry.filePath());
        else
            total += qMax<qint64>(0, entry.size());
    }
    return total;
}

} // namespace lunavek
