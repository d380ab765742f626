#include "app/LunavekApp.h"
#include "model/LibrarySchema.h"
#include "platform/desktop/SingleInstance.h"
#include "shell/ContentView.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <signal.h>

using namespace lunavek;

namespace {

const QString kProgram = QStringLiteral(LUNAVEK_BINARY_DIR "/src/lunavek");

// The program started on the library and settings under dataHome and
// configHome, on this test's session bus unless bus says otherwise.
struct Start {
    QString dataHome;
    QString configHome;
    std::optional<QString> bus;
};

void start(QProcess& program, const Start& how)
{
    QProcessEnvironment environment = test::childProgramEnvironment(test::makeTempDir("start"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), how.dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), how.configHome);
    if (how.bus)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *how.bus);
    program.setProcessEnvironment(environment);
    program.start(kProgram, QStringList{});
}

// Waits for the program to end, the event loop running meanwhile so that a
// copy in this process can answer it.
bool ended(QProcess& program)
{
    return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000);
}

QString scopeOf(const QString& dataHome)
{
    return QFileInfo(dataHome + QStringLiteral("/Lunavek")).canonicalFilePath();
}

} // namespace

// A second start of the program in the same desktop session, on the same
// library, brings the running copy's window to the front and ends at once
// with status 0, having opened neither the library nor the settings.
TEST(LunavekInstance, ASecondStartHandsOverToTheRunningCopyAndTouchesNothing)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build the lunavek program first";
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";

    LunavekApp running(*qApp);
    ASSERT_FALSE(running.handedOver());
    ContentView* window = running.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());

    // Its own settings folder, so that what the second start writes shows.
    const QString secondConfig = test::makeTempDir("second-config");
    QProcess second;
    start(second, {qEnvironmentVariable("XDG_DATA_HOME"), secondConfig, std::nullopt});
    ASSERT_TRUE(ended(second)) << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_FALSE(window->isMinimized()) << "the running window comes to the front";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QDir(secondConfig).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Whoever holds the library's name, the second start opens no library file:
// on a data folder without one, none appears. Another data folder is another
// library, and its copy runs on its own.
TEST(LunavekInstance, TheLibraryIsNeverOpenedByTheCopyThatHandsOver)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build the lunavek program first";
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    const QString dataHome = test::makeTempDir("data");
    QDir().mkpath(dataHome + "/Lunavek");
    auto holder = platform::SingleInstance::claim(LunavekApp::applicationId, scopeOf(dataHome));
    ASSERT_EQ(holder->role(), platform::SingleInstance::Role::primary);
    int activations = 0;
    QObject::connect(holder.get(), &platform::SingleInstance::activationRequested, [&] { ++activations; });

    QProcess second;
    start(second, {dataHome, test::makeTempDir("config"), std::nullopt});
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(QFileInfo::exists(dataHome + "/Lunavek/Lunavek.sqlite"));

    // With no session bus the program runs alone, as before, and opens its
    // library.
    QProcess alone;
    start(alone, {dataHome, test::makeTempDir("config"), QStringLiteral("unix:path=/nonexistent/bus")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dataHome + "/Lunavek/Lunavek.sqlite"); }, 30000))
        << alone.readAllStandardError().toStdString();
    EXPECT_EQ(alone.state(), QProcess::Running);
    EXPECT_EQ(activations, 1);
    ::kill(pid_t(alone.processId()), SIGTERM);
    ASSERT_TRUE(ended(alone));
    EXPECT_EQ(alone.exitCode(), 0) << alone.readAllStandardError().toStdString();
}
