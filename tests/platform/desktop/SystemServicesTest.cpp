/*
 * Covers three small desktop services: the permission texts shown to the user, the size of the
 * recordings folder, and the launcher for the system's privacy settings. Fake permissions,
 * temporary folders and a recording starter function take the place of real devices and programs,
 * so no settings window opens. The texts are compared in Chinese, exactly as the functions return
 * them.
 */
#include "platform/desktop/SystemServices.h"
#include "platform/desktop/LunavekPermission.h"
#include "platform/desktop/SystemSettingsLauncher.h"

#include "support/FakeDevicePermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lunavek;
using platform::DeviceAuthorization;

namespace {

// Creates missing parent folders first. The data is flushed and the file closed when f goes out of
// scope, so its size is right once the call returns.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

} // namespace

TEST(LunavekPermission, StatusTextsAndDenials)
{
    struct Case {
        DeviceAuthorization status;
        const char* text;
        bool denied;
    };
    const Case cases[] = {
        { DeviceAuthorization::notDetermined, "使用时询问", false },
        { DeviceAuthorization::restricted, "未允许", true },
        { DeviceAuthorization::denied, "未允许", true },
        { DeviceAuthorization::authorized, "已允许", false },
    };
    test::FakeDevicePermissions permissions;
    for (const Case& c : cases) {
        permissions.camera = c.status;
        permissions.microphone = c.status;
        for (LunavekPermission p : { LunavekPermission::camera, LunavekPermission::microphone }) {
            EXPECT_EQ(statusText(p, permissions), c.text) << int(c.status);
            EXPECT_EQ(isDenied(p, permissions), c.denied) << int(c.status);
        }
        // Speech keeps the same text and is never denied, whatever the camera and microphone
        // status of the row.
        EXPECT_EQ(statusText(LunavekPermission::speech, permissions), "设备端识别，无需额外授权");
        EXPECT_FALSE(isDenied(LunavekPermission::speech, permissions));
    }
}

TEST(RecordingsDirectorySize, CountsVisibleFilesInSubfoldersOnly)
{
    const QString root = test::makeTempDir("sizes");
    EXPECT_EQ(directorySize(root + "/Recordings"), 0) << "no folder";
    writeFile(root + "/Recordings/a.mov", 1000);
    writeFile(root + "/Recordings/.hidden.mov", 500);
    writeFile(root + "/Recordings/.cache/b.mov", 300);
    writeFile(root + "/Recordings/old/c.mov", 24);
    ASSERT_TRUE(QFile::link(root + "/Recordings/a.mov", root + "/Recordings/link.mov"));
    // 1000 + 24 = 1024: the hidden file, the file inside a hidden folder and the symbolic link to
    // a.mov add nothing.
    EXPECT_EQ(directorySize(root + "/Recordings"), 1024);
}

TEST(DesktopSettingsLauncher, StartsTheInstalledSettingsProgramWithFixedArguments)
{
    const QString bin = test::makeTempDir("bin");
    QStringList started;
    // Writes down the command line and reports success without starting a process.
    auto starter = [&](const QString& program, const QStringList& arguments) {
        started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return true;
    };
    // Nothing installed: nothing happens.
    platform::DesktopSettingsLauncher none({ bin }, starter, QStringLiteral("GNOME"));
    EXPECT_FALSE(none.openPrivacySettings());
    EXPECT_TRUE(started.isEmpty());

    // Both programs are installed as empty executable files, so from here on the choice depends on
    // the desktop name alone.
    for (const char* name : { "gnome-control-center", "budgie-control-center" }) {
        writeFile(bin + "/" + name, 0);
        QFile::setPermissions(bin + "/" + name, QFile::ReadOwner | QFile::ExeOwner);
    }
    platform::DesktopSettingsLauncher budgie({ bin }, starter, QStringLiteral("Budgie:GNOME"));
    EXPECT_TRUE(budgie.openPrivacySettings());
    platform::DesktopSettingsLauncher unknown({ bin }, starter, QStringLiteral("XFCE"));
    EXPECT_TRUE(unknown.openPrivacySettings());
    // "Budgie:GNOME" names both desktops and gets the Budgie program; the unlisted "XFCE" falls
    // back to the GNOME one. Both are started with the single argument "camera".
    EXPECT_EQ(started.join("\n").toStdString(),
        QStringList({ bin + "/budgie-control-center camera", bin + "/gnome-control-center camera" })
            .join("\n")
            .toStdString());
}
