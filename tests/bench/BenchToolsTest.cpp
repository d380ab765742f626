/*
 * These tests run the benchmark programs as child processes and judge them by exit status, error
 * text and what they leave on disk. Each test works in a fresh temporary home, and the runner
 * points the child's temporary directory into it, so leftovers can be seen there. A test is
 * skipped when its program has not been built.
 */
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace lunavek;

namespace {

QString tool(const char* name)
{
    return QStringLiteral(LUNAVEK_BINARY_DIR "/bench/") + QString::fromUtf8(name);
}

// A status of -1 means that the tool did not start, ran out of time or crashed; a normal exit
// gives 0 to 255, so the two cannot be confused.
struct ToolRun {
    int status = -1;
    QString errors;
};

// Runs the tool to its end and returns its exit code with everything it wrote to standard error. A
// tool that does not start or finish yields the default result, with no error text.
ToolRun runTool(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = test::childProgramEnvironment(home);
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // The folder has to exist before the start, since programs expect TMPDIR to name a directory
    // that is already there.
    QDir().mkpath(home + QStringLiteral("/tmp"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // After two minutes the tool is killed and then waited for, so that the QProcess is not
    // destroyed while its child still runs.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError()) };
}

// Uses lstat, which does not follow links: a link to the null device reports S_IFLNK, not S_IFCHR.
// Returns 0 when nothing can be examined at the path.
mode_t fileType(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

} // namespace

// The benchmark writer writes only where nothing stands, or over a regular
// file it was told to overwrite; a device, a pipe, a folder or a link at
// --output is never touched.
TEST(BenchTools, TheMovieWriterReplacesOnlyARegularFileItWasToldToOverwrite)
{
    const QString program = tool("movie_writer");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the benchmarks are not built";
    const QString home = test::makeTempDir("movie-writer");
    // The list ends with --output, so the path must be the next argument appended; --overwrite can
    // only come after it.
    const QStringList take { "--seconds", "0.5", "--size", "64x48", "--output" };

    struct Case {
        const char* name;
        std::function<bool(const QString&)> place;
        mode_t type;
    };
    const Case refused[] = {
        { "character device",
            [](const QString& path) {
                // The null device's numbers: harmless even if written to.
                return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
            },
            S_IFCHR },
        { "pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
            S_IFIFO },
        { "folder", [](const QString& path) { return QDir().mkdir(path); }, S_IFDIR },
        { "link", [](const QString& path) { return QFile::link(QStringLiteral("/dev/null"), path); }, S_IFLNK },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const QString path = home + QStringLiteral("/") + QString::fromUtf8(c.name).replace(' ', '-');
        // Only the character device may fail to be set up, and its case is then passed over;
        // failure of any other kind fails the test.
        if (!c.place(path)) {
            // Making device nodes takes privileges a test run may lack.
            EXPECT_EQ(c.type, mode_t(S_IFCHR)) << "could not set up the case";
            continue;
        }
        // Refusal must not depend on the flag: permission to overwrite covers regular files only.
        for (const QStringList& overwrite : { QStringList {}, QStringList { "--overwrite" } }) {
            const ToolRun result = runTool(program, take + QStringList { path } + overwrite, home);
            EXPECT_EQ(result.status, 1) << result.errors.toStdString();
            EXPECT_TRUE(result.errors.contains("is not a regular file; it is left as it is"))
                << result.errors.toStdString();
            // A tool that removed the entry and wrote a movie in its place would leave S_IFREG
            // here.
            EXPECT_EQ(fileType(path), c.type);
        }
    }
    // The link case points at this device, so this also checks that the tool did not replace the
    // link's target.
    EXPECT_EQ(fileType(QStringLiteral("/dev/null")), mode_t(S_IFCHR));

    const QString existing = home + QStringLiteral("/existing.mov");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's notes");
    }
    // Without the flag even a regular file is refused, and reading it back below shows that its
    // contents survived.
    const ToolRun kept = runTool(program, take + QStringList { existing }, home);
    EXPECT_EQ(kept.status, 1);
    EXPECT_TRUE(kept.errors.contains("exists; pass --overwrite to replace it")) << kept.errors.toStdString();
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "someone's notes");
    }
    const ToolRun replaced = runTool(program, take + QStringList { existing, "--overwrite" }, home);
    EXPECT_EQ(replaced.status, 0) << replaced.errors.toStdString();
    // The old text is no movie, so a successful probe shows that the file really was replaced.
    EXPECT_TRUE(test::probeMovie(existing));

    const QString fresh = home + QStringLiteral("/fresh.mov");
    const ToolRun written = runTool(program, take + QStringList { fresh }, home);
    EXPECT_EQ(written.status, 0) << written.errors.toStdString();
    EXPECT_TRUE(test::probeMovie(fresh));
}

// The capture benchmark keeps its take in a temporary folder of its own and
// leaves nothing behind in the temporary directory.
TEST(BenchTools, TheCaptureBenchmarkLeavesNothingInTheTemporaryFolder)
{
    const QString program = tool("capture_take");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the benchmarks are not built";
    const QString home = test::makeTempDir("capture-take");
    const ToolRun result = runTool(program, { "1" }, home);
    ASSERT_EQ(result.status, 0) << result.errors.toStdString();
    // QDir leaves out dotfiles, and on Unix also pipes, sockets and broken links, unless Hidden
    // and System are given; with them such leftovers count too.
    EXPECT_EQ(QDir(home + "/tmp").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList {});
}
