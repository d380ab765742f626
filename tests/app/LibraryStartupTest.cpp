/*
 * Checks how the library file is opened, both inside the test process through openLibrary() and
 * from outside by running the built program on files it must refuse. The in-process tests cover
 * the default path, the marking of an unmarked library and the wording of the failure message. The
 * outside test compares standard error, exit status and the file's bytes, so a refusal must be
 * reported and must leave the file unchanged.
 */
#include "app/LibraryStartup.h"
#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include "support/QtPrinters.h"
#include "support/SqliteProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace lunavek;

TEST(LibraryStartup, TheLibraryLivesInTheApplicationDataFolder)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Lunavek.sqlite";
    EXPECT_EQ(defaultLibraryPath(), expected);
    EXPECT_TRUE(expected.startsWith(test::testHome()));
    // Clears a file left by an earlier run, so the check below shows that openLibrary() created
    // it.
    QFile::remove(expected);
    auto library = openLibrary();
    ASSERT_TRUE(library.has_value()) << library.error().message.toStdString();
    EXPECT_EQ((*library)->path(), expected);
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_TRUE((*library)->mainContext().autosaveEnabled());
}

// The real program, started on a library file it cannot use, must say so on
// standard error and stop with a failure status without ever showing a window
// (a window would keep it running).
TEST(LibraryStartup, AnUnusableLibraryStopsTheProgramBeforeAnyWindow)
{
    const QString program = QStringLiteral(LUNAVEK_BINARY_DIR "/src/lunavek");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the lunavek program first";
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        const char* reason;
    };
    // Each case must fail for its own reason, given word for word. The second file has the default
    // application id of 0, which an old library may have too, so it is recognised by its missing
    // table; the third is refused by its id.
    const Case cases[] = {
        { "garbage",
            [](const QString& file) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("this is not a library, just some text that happens to sit where the library belongs\n");
            },
            "file is not a database" },
        { "another program's database",
            [](const QString& file) { ASSERT_TRUE(test::sqliteExecute(file, "CREATE TABLE Notes (text TEXT)")); },
            "no such table: ScriptItem" },
        { "another program's database without tables",
            [](const QString& file) {
                ASSERT_TRUE(test::sqliteExecute(file, "PRAGMA application_id = 1179472208; PRAGMA user_version = 12"));
            },
            "the file belongs to another program (application id 1179472208)" },
    };
    for (const auto& c : cases) {
        const QString home = test::makeTempDir("startup");
        const QString data = home + "/data";
        ASSERT_TRUE(QDir().mkpath(data + "/Lunavek"));
        const QString file = data + "/Lunavek/Lunavek.sqlite";
        // An ASSERT that fails inside prepare leaves only the lambda. Opening the file read-only
        // below then stops the test if nothing was written.
        c.prepare(file);
        QFile original(file);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        QProcess lunavek;
        lunavek.setProcessEnvironment(test::childProgramEnvironment(home));
        lunavek.start(program, QStringList {});
        ASSERT_TRUE(lunavek.waitForStarted()) << c.name;
        // A program still running after 30 seconds is killed and waited for before FAIL() leaves
        // the test, so no child process stays behind.
        if (!lunavek.waitForFinished(30000)) {
            lunavek.kill();
            lunavek.waitForFinished();
            FAIL() << c.name << ": the program kept running";
        }
        // Tells a deliberate stop from a crash; the exit code below means something only after a
        // normal exit.
        EXPECT_EQ(lunavek.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_NE(lunavek.exitCode(), 0) << c.name;
        const QString errors = QString::fromUtf8(lunavek.readAllStandardError());
        // Looks for the line within the output, so other messages on standard error do no harm,
        // while the closing newline rules out extra text after the reason.
        EXPECT_TRUE(errors.contains("Unable to open the Lunavek library: " + QString::fromUtf8(c.reason) + "\n"))
            << c.name << ": " << errors.toStdString();
        EXPECT_TRUE(lunavek.readAllStandardOutput().isEmpty()) << c.name;
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), before) << c.name << ": the file is left as it was";
    }
}

// A library made before libraries carried an application id opens with what
// it holds, and is marked as a Lunavek library from then on.
TEST(LibraryStartup, ALibraryWithoutAnApplicationIdOpensAndGetsIt)
{
    const QString file = test::makeTempDir("unmarked") + "/Lunavek.sqlite";
    {
        // The inner scope closes the library before another connection changes the file beneath
        // it.
        auto library = openLibrary(file);
        ASSERT_TRUE(library.has_value()) << library.error().message.toStdString();
        (*library)->mainContext().insert(ScriptItem::make("Keynote", "Welcome"));
        ASSERT_TRUE((*library)->mainContext().save());
    }
    // 0 is SQLite's default, so this puts the file back into the state of a library that was never
    // marked.
    ASSERT_TRUE(test::sqliteExecute(file, "PRAGMA application_id = 0"));
    auto library = openLibrary(file);
    ASSERT_TRUE(library.has_value()) << library.error().message.toStdString();
    EXPECT_EQ(test::sqliteRows(file, "PRAGMA application_id"),
        (QList<QStringList> { { QString::number(libraryApplicationID) } }));
    auto scripts = (*library)->mainContext().fetch<ScriptItem>(liveScripts());
    ASSERT_TRUE(scripts.has_value());
    ASSERT_EQ(scripts->size(), 1u);
    EXPECT_EQ(scripts->front()->title(), "Keynote");
}

TEST(LibraryStartup, TheFailureMessage)
{
    // The text comes from the fixed prefix and the error's message; the error kind does not appear
    // in it.
    EXPECT_EQ(libraryOpenFailureMessage({ platform::ErrorKind::database, "disk I/O error" }),
        "Unable to open the Lunavek library: disk I/O error");
}
