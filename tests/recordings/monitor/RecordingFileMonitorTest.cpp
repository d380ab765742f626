/*
 * Checks how the monitor lists a recordings folder, follows changes to it and filters takes by the
 * files it knows. The tests change real files, then run the event loop until the monitor signals a
 * new revision, and compare names, revision and watched folder. Two tests pass in a listing
 * function of their own or use the default one to tell an unreadable folder from a missing one.
 * What the monitor knows has two empty forms: no listing yet, and a listing without names.
 */
#include "recordings/RecordingFileMonitor.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lunavek;

namespace {

// Creates the file or appends to it, and does not cut off what is there, so repeated calls make a
// file grow.
void touch(const QString& path, const QByteArray& data = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(data);
}

// Keeps "nothing known" apart from "known to be empty": the first gives "(none)", the second an
// empty string. The names are sorted because a QSet has no fixed order.
std::string names(const RecordingFileMonitor& monitor)
{
    if (!monitor.fileNames())
        return "(none)";
    QStringList list = monitor.fileNames()->values();
    list.sort();
    return list.join(QLatin1Char(',')).toStdString();
}

// Waits (on the folder's events, not on a clock) until the monitor has
// reloaded and nothing more is queued.
bool waitForReload(RecordingFileMonitor& monitor)
{
    // The spy may be set up after the change on disk: the monitor handles folder events in the
    // event loop, which next runs inside wait().
    QSignalSpy spy(&monitor, &RecordingFileMonitor::revisionChanged);
    if (!spy.wait(10000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Counts through /proc, so it needs Linux. A descriptor opened for the listing itself can be part
// of the number, so compare two counts and do not read one alone. QDir::System brings in entries
// that lead to no ordinary file, such as pipes and sockets.
int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// A name is all availableRecordings needs from an element, so the tests can do without stored
// recordings.
struct Take {
    QString name;
    QString fileName() const { return name; }
};

} // namespace

TEST(ListFolderNames, VisibleEntriesAndTheTwoErrors)
{
    const QString root = test::makeTempDir("list");
    touch(root + "/a.mov");
    touch(root + "/notes.txt");
    touch(root + "/.hidden.mov");
    QDir().mkpath(root + "/folder");
    touch(root + "/folder/inner.mov");
    // Only what leads to a regular file counts: a folder named like a movie,
    // a link that loops or leads nowhere is no movie anyone can play.
    QDir().mkpath(root + "/X.mov");
    // A link that points to itself.
    ASSERT_EQ(
        ::symlink((root + "/loop.mov").toLocal8Bit().constData(), (root + "/loop.mov").toLocal8Bit().constData()), 0);
    ASSERT_EQ(
        ::symlink((root + "/gone").toLocal8Bit().constData(), (root + "/dangling.mov").toLocal8Bit().constData()), 0);
    // This link does lead to a regular file, so it is listed, under the link's own name.
    ASSERT_EQ(
        ::symlink((root + "/a.mov").toLocal8Bit().constData(), (root + "/linked.mov").toLocal8Bit().constData()), 0);
    const auto listing = listFolderNames(root);
    ASSERT_TRUE(listing);
    EXPECT_EQ(*listing, (QSet<QString> { "a.mov", "notes.txt", "linked.mov" }));

    EXPECT_EQ(listFolderNames(root + "/absent").error(), FolderListingError::missing);
    EXPECT_EQ(listFolderNames(root + "/a.mov").error(), FolderListingError::missing) << "a file is no folder";
    // Root may read a folder whatever its permissions say, so this check would fail when run as
    // root.
    if (::geteuid() != 0) {
        QDir().mkpath(root + "/locked");
        QFile::setPermissions(root + "/locked", QFileDevice::Permissions());
        EXPECT_EQ(listFolderNames(root + "/locked").error(), FolderListingError::unreadable);
        // The rights are given back so that the folder can be read and cleared away afterwards.
        QFile::setPermissions(root + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(RecordingFileMonitor, AMissingFolderIsWatchedFromAboveUntilItAppears)
{
    const QString support = test::makeTempDir("support");
    const QString recordings = support + "/Recordings";
    RecordingFileMonitor monitor(recordings);
    // The constructor does the first listing, which counts as revision 1.
    EXPECT_EQ(monitor.revision(), 1);
    // A missing folder is a known state, namely no movies, and so reads as empty and not as
    // "(none)".
    EXPECT_EQ(names(monitor), "");
    EXPECT_EQ(monitor.watchedDirectory(), support);

    ASSERT_TRUE(QDir().mkpath(recordings));
    ASSERT_TRUE(waitForReload(monitor));
    // The watch must have moved down before the next file is made, since a change inside the
    // folder is not seen from its parent.
    EXPECT_EQ(monitor.watchedDirectory(), recordings);
    touch(recordings + "/take.mov");
    ASSERT_TRUE(waitForReload(monitor));
    EXPECT_EQ(names(monitor), "take.mov");

    // The whole folder goes: every movie is missing and the watch moves up.
    ASSERT_TRUE(QDir(recordings).removeRecursively());
    ASSERT_TRUE(waitForReload(monitor));
    EXPECT_EQ(names(monitor), "");
    EXPECT_EQ(monitor.watchedDirectory(), support);
}

TEST(RecordingFileMonitor, ReloadsOnAddRemoveAndRenameButNotOnWritesIntoAFile)
{
    const QString recordings = test::makeTempDir("Recordings");
    RecordingFileMonitor monitor(recordings);

    touch(recordings + "/a.mov");
    ASSERT_TRUE(waitForReload(monitor));
    EXPECT_EQ(names(monitor), "a.mov");

    ASSERT_TRUE(QFile::rename(recordings + "/a.mov", recordings + "/b.mov"));
    ASSERT_TRUE(waitForReload(monitor));
    EXPECT_EQ(names(monitor), "b.mov");

    ASSERT_TRUE(QFile::remove(recordings + "/b.mov"));
    ASSERT_TRUE(waitForReload(monitor));
    EXPECT_EQ(names(monitor), "");

    // A movie being written: its frames land inside the file, which is no
    // change of the folder. A later real change shows that no reload came
    // before it (events arrive in order).
    touch(recordings + "/growing.mov");
    ASSERT_TRUE(waitForReload(monitor));
    // Read after the wait has emptied the queue, so the creation of the file is already counted.
    const int before = monitor.revision();
    for (int i = 0; i < 20; ++i)
        touch(recordings + "/growing.mov", QByteArray(4096, 'f'));
    touch(recordings + "/sentinel");
    ASSERT_TRUE(waitForReload(monitor));
    // One more, for the sentinel. Had the 20 appended blocks caused reloads, the number would be
    // higher.
    EXPECT_EQ(monitor.revision(), before + 1);
    EXPECT_EQ(names(monitor), "growing.mov,sentinel");
}

TEST(RecordingFileMonitor, EveryReloadCountsAndKeepsOneDescriptor)
{
    const QString recordings = test::makeTempDir("Recordings");
    const int descriptorsBefore = openDescriptors();
    {
        RecordingFileMonitor monitor(recordings);
        const int withMonitor = openDescriptors();
        EXPECT_LE(withMonitor - descriptorsBefore, 1);
        for (int i = 0; i < 50; ++i)
            monitor.reload();
        // One listing from the constructor and 50 by hand make 51.
        EXPECT_EQ(monitor.revision(), 51) << "a reload that changes nothing still counts";
        EXPECT_EQ(openDescriptors(), withMonitor);
        // No event loop runs between this change and the end of the block, so the monitor dies
        // with the event still unread.
        touch(recordings + "/late.mov");
    }
    // The monitor is gone before its event is handled: nothing happens.
    QCoreApplication::processEvents();
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

TEST(RecordingFileMonitor, UnreadableFolderKeepsWhatWasKnown)
{
    const QString recordings = test::makeTempDir("Recordings");
    touch(recordings + "/a.mov");
    bool readable = false;
    // The function holds a reference to the flag, so the test can switch the folder between
    // readable and unreadable while the monitor lives.
    RecordingFileMonitor monitor(
        recordings, [&](const QString& folder) -> std::expected<QSet<QString>, FolderListingError> {
            if (!readable)
                return std::unexpected(FolderListingError::unreadable);
            return listFolderNames(folder);
        });
    EXPECT_EQ(names(monitor), "(none)") << "nothing known yet";
    const QList<Take> takes { { "gone.mov" }, { "a.mov" } };
    EXPECT_EQ(monitor.availableRecordings(takes).size(), 2) << "nothing hidden while nothing is known";

    readable = true;
    monitor.reload();
    EXPECT_EQ(names(monitor), "a.mov");
    readable = false;
    monitor.reload();
    EXPECT_EQ(names(monitor), "a.mov");
    // One listing at the start, one that succeeded and one that failed: a failed reload counts
    // too, although the names stay.
    EXPECT_EQ(monitor.revision(), 3);
}

TEST(RecordingFileMonitor, AvailableRecordingsFollowsWhatIsKnown)
{
    const QString recordings = test::makeTempDir("Recordings");
    const QList<Take> takes { { "b.mov" }, { "A.mov" }, { "a.mov" }, { "c.mov" } };
    auto fileNames = [](const QList<Take>& list) {
        QStringList out;
        for (const Take& t : list)
            out << t.name;
        return out.join(QLatin1Char(',')).toStdString();
    };
    touch(recordings + "/a.mov");
    touch(recordings + "/c.mov");
    RecordingFileMonitor monitor(recordings);
    EXPECT_EQ(fileNames(monitor.availableRecordings(takes)), "a.mov,c.mov") << "order kept, case counts";
    EXPECT_TRUE(monitor.availableRecordings(QList<Take> {}).isEmpty());

    // Unlike an unreadable folder, an absent one hides every take.
    RecordingFileMonitor nowhere(recordings + "/absent");
    EXPECT_TRUE(nowhere.availableRecordings(takes).isEmpty()) << "no folder, no movie";
}
