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

#include <functional>

#include <signal.h>
#include <sys/stat.h>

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
    program.start(kProgram, QStringList {});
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
TEST(LunavekStart, ASecondStartHandsOverToTheRunningCopyAndTouchesNothing)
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
    start(second, { qEnvironmentVariable("XDG_DATA_HOME"), secondConfig, std::nullopt });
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
TEST(LunavekStart, TheLibraryIsNeverOpenedByTheCopyThatHandsOver)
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
    start(second, { dataHome, test::makeTempDir("config"), std::nullopt });
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(QFileInfo::exists(dataHome + "/Lunavek/Lunavek.sqlite"));

    // With no session bus the program runs alone, as before, and opens its
    // library.
    QProcess alone;
    start(alone, { dataHome, test::makeTempDir("config"), QStringLiteral("unix:path=/nonexistent/bus") });
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dataHome + "/Lunavek/Lunavek.sqlite"); }, 30000))
        << alone.readAllStandardError().toStdString();
    EXPECT_EQ(alone.state(), QProcess::Running);
    EXPECT_EQ(activations, 1);
    ::kill(pid_t(alone.processId()), SIGTERM);
    ASSERT_TRUE(ended(alone));
    EXPECT_EQ(alone.exitCode(), 0) << alone.readAllStandardError().toStdString();
}

// Something other than a regular file where the settings file belongs (a
// named pipe, which a read would wait on for ever, or a folder) is set aside
// unread, as a broken settings file is, with one line on standard error; the
// program starts on its defaults.
TEST(LunavekStart, ASettingsFileThatIsNoRegularFileIsSetAsideAndTheProgramStarts)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build the lunavek program first";
    const std::pair<const char*, std::function<bool(const QString&)>> cases[] = {
        { "named pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; } },
        { "folder", [](const QString& path) { return QDir().mkpath(path); } },
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const QString config = test::makeTempDir("config");
        const QString settings = config + "/Lunavek.conf";
        ASSERT_TRUE(make(settings));
        const QString dataHome = test::makeTempDir("data");
        QProcess program;
        start(program, { dataHome, config, QStringLiteral("unix:path=/nonexistent/bus") });
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dataHome + "/Lunavek/Lunavek.sqlite"); }, 30000))
            << "the program never reached its library";
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!ended(program)) {
            program.kill();
            program.waitForFinished();
            FAIL() << "the program kept running";
        }
        EXPECT_EQ(program.exitCode(), 0);
        const QStringList lines
            = QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts).filter(settings);
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.front().contains("not a regular file")) << lines.front().toStdString();
        const QFileInfo aside(settings + ".unreadable");
        EXPECT_TRUE(aside.exists() && !aside.isFile()) << "what was there is kept as it was";
        EXPECT_TRUE(!QFileInfo::exists(settings) || QFileInfo(settings).isFile());
    }
}
