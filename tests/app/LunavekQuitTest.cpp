#include "support/QtPrinters.h"
#include "support/SqliteProbe.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <utility>

#include <signal.h>

using namespace lunavek;

// Logout and shutdown (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C
// (SIGINT) end the program the way Ctrl+Q does: it leaves with status 0 and
// the script typed a moment before is in the library, whether it was typed
// into the editor of a new script or handed to the store as the program
// leaves.
TEST(LunavekQuit, TheSignalsThatEndTheProgramKeepAnUnsavedScript)
{
    const QString program = QStringLiteral(LUNAVEK_BINARY_DIR "/tests/lunavek_quit_child");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build lunavek_quit_child first";
    const std::pair<const char*, int> cases[] = {
        { "editor", SIGTERM },
        { "editor", SIGHUP },
        { "editor", SIGINT },
        { "handover", SIGTERM },
        { "handover", SIGHUP },
        { "handover", SIGINT },
    };
    for (const auto& [mode, signal] : cases) {
        const std::string name = std::string(mode) + " " + sigabbrev_np(signal);
        const QString home = test::makeTempDir("quit");
        const QString title = "Opening remarks " + QString::fromStdString(name);
        const QString body = "Good evening, and thank you for coming.";
        QProcess child;
        child.setProcessEnvironment(test::childProgramEnvironment(home));
        child.start(program, { title, body, mode });
        ASSERT_TRUE(child.waitForStarted()) << name;
        while (!child.readAllStandardOutput().contains("ready"))
            ASSERT_TRUE(child.waitForReadyRead(30000)) << name << ": " << child.readAllStandardError().toStdString();

        ASSERT_EQ(::kill(pid_t(child.processId()), signal), 0);
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished();
            FAIL() << name << ": the program kept running";
        }
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(child.exitCode(), 0) << name << ": " << child.readAllStandardError().toStdString();
        QString error;
        const auto rows = test::sqliteRows(
            home + "/data/Lunavek/Lunavek.sqlite", "SELECT title, body, deletedAt FROM ScriptItem", &error);
        EXPECT_EQ(rows, (QList<QStringList> { { title, body, "<null>" } })) << name << ": " << error.toStdString();
    }
}
