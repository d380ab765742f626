/*
 * Checks how softly deleted scripts and recordings are listed, brought back and deleted for good.
 * The tests make such records with the fixture's helpers, then drive a RecentlyDeletedController
 * that works on the same context. Deleting for good takes two steps, first setting the target and
 * then deletePermanently, and for a recording the movie goes before the record. Results are read
 * from the controller's lists and error, from the recordings folder, and from the library on disk,
 * since a record can look right in memory without having been saved.
 */
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "workspace/RecentlyDeletedController.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"

#include "workspace/RecentlyDeletedFixture.h"

#include "support/SqliteProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace lunavek;

namespace {

// Adds helpers that make records already deleted and saved, so a test starts where the user opens
// the list.
class RecentlyDeletedTest : public test::RecentlyDeletedFixture {
public:
    // Without a remover the controller uses its own way to delete the movie file, which acts on
    // the real folder. A test passes one to make that step fail.
    std::unique_ptr<RecentlyDeletedController> controller(RecentlyDeletedController::MovieRemover remover = {})
    {
        return std::make_unique<RecentlyDeletedController>(
            RecentlyDeletedController::Services { &context(), std::move(remover) });
    }

    // The script is added as a live one, then gets the clock's present time as its deletion date
    // and is saved again.
    std::shared_ptr<ScriptItem> deletedScript(const QString& title, double minutesLater = 1)
    {
        auto script = addScript(title, QStringLiteral("body of ") + title, minutesLater);
        script->setDeletedAt(clock.now());
        EXPECT_TRUE(context().save().has_value());
        return script;
    }

    // A take whose movie (a few bytes) lies in the recordings folder.
    std::shared_ptr<RecordingItem> deletedRecording(const QString& title, const QString& fileName, bool deleted = true)
    {
        // All takes of a test share one source script. It is made with the first take and is never
        // deleted, so it also turns up among the live scripts, where tests have to reckon with it.
        if (!m_source)
            m_source = addScript(QStringLiteral("source"), QStringLiteral("text"));
        // A minute between takes gives each its own recording date, so their order in the list is
        // definite.
        clock.advance(60);
        auto take = RecordingItem::make(*m_source, fileName, 4.0, clock);
        take->setTitle(title);
        // Set before the insert, so the record and its deletion date reach the library in a single
        // save.
        if (deleted)
            take->setDeletedAt(clock.now());
        context().insert(take);
        EXPECT_TRUE(context().save().has_value());
        const QFileInfo at(folder + QLatin1Char('/') + fileName);
        // Writes a movie only under a plain name that is still free. A folder or link a test has
        // put there is left as it is, and "../escape.mov" is not written at all. exists() follows
        // links and is false for a dangling one, hence the separate look at isSymLink().
        if (RecordingItem::isPlainFileName(fileName) && !at.exists() && !at.isSymLink()) {
            QFile movie(at.filePath());
            EXPECT_TRUE(movie.open(QIODevice::WriteOnly));
            movie.write("movie");
        }
        saves->clear();
        return take;
    }

    // Takes scripts and recordings alike and keeps their order, so a comparison checks the sorting
    // as well.
    static QStringList titles(const auto& records)
    {
        QStringList out;
        for (const auto& r : records)
            out << r->title();
        return out;
    }

    // Opens the library anew from its path and counts what was really written, apart from the
    // objects the fixture's context holds. There is no filter, so softly deleted records count
    // too.
    qsizetype storedCount(const platform::EntityDescription& entity)
    {
        auto reopened = openLibrary(path);
        EXPECT_TRUE(reopened.has_value());
        auto all = (*reopened)->mainContext().fetch(entity);
        EXPECT_TRUE(all.has_value());
        return qsizetype(all->size());
    }

    std::shared_ptr<ScriptItem> m_source;
};

} // namespace

TEST_F(RecentlyDeletedTest, ListsDeletedRecordsInEditAndRecordingOrderAndFollowsOtherScreens)
{
    addScript("live", "still here");
    auto older = deletedScript("older");
    auto newer = deletedScript("newer");
    auto firstTake = deletedRecording("first take", "a.mov");
    auto secondTake = deletedRecording("second take", "b.mov");
    deletedRecording("live take", "c.mov", false);

    auto deleted = controller();
    // The newest comes first in both lists, and neither the live script nor the live take shows
    // up.
    EXPECT_EQ(titles(deleted->scripts()), (QStringList { "newer", "older" }));
    EXPECT_EQ(titles(deleted->recordings()), (QStringList { "second take", "first take" }));
    EXPECT_FALSE(deleted->isEmpty());

    // Another screen's soft delete and undo reach the list.
    QSignalSpy changed(deleted.get(), &RecentlyDeletedController::listChanged);
    // Changed through the record itself and not through the controller, the way another screen
    // would do it.
    older->setDeletedAt(std::nullopt);
    ASSERT_TRUE(context().save().has_value());
    QCoreApplication::processEvents();
    // At least one signal: the list has to report the change, but how often is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(titles(deleted->scripts()), (QStringList { "newer" }));
}

TEST_F(RecentlyDeletedTest, RestoreBringsRecordsBackAndAFailedSaveKeepsThemDeleted)
{
    auto script = deletedScript("draft");
    auto take = deletedRecording("take", "take.mov");
    // A failed restore must put back these very dates. A fresh deletion date would show up as a
    // difference.
    const auto scriptDate = script->deletedAt();
    const auto takeDate = take->deletedAt();
    auto deleted = controller();
    // Made before anything is restored, so it also shows that a live query already open takes the
    // script in.
    ScriptQuery live(context(), liveScripts());

    failNextSave("disk I/O error");
    deleted->restoreScript(script);
    EXPECT_EQ(script->deletedAt(), scriptDate);
    ASSERT_TRUE(deleted->operationError().has_value());
    EXPECT_EQ(
        deleted->operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk I/O error" }).message);
    EXPECT_EQ(deleted->scripts().size(), 1u);
    // Cleared so that the next check for an error can only find the one from the recording.
    deleted->clearOperationError();

    failNextSave();
    deleted->restoreRecording(take);
    EXPECT_EQ(take->deletedAt(), takeDate);
    EXPECT_TRUE(deleted->operationError().has_value());
    deleted->clearOperationError();

    // The same objects go through on the second try, so the failed saves left nothing behind that
    // blocks them.
    deleted->restoreScript(script);
    deleted->restoreRecording(take);
    EXPECT_FALSE(deleted->operationError().has_value());
    EXPECT_TRUE(deleted->isEmpty());
    // "source" was written after "draft" and still comes first: restoring a script doesn't move it
    // to the top.
    EXPECT_EQ(titles(live.results()), (QStringList { "source", "draft" }));
    for (const auto& s : scriptsOnDisk())
        EXPECT_FALSE(s->deletedAt().has_value()) << s->title().toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/take.mov"));
}

TEST_F(RecentlyDeletedTest, PermanentDeletionRemovesTheMovieThenTheRecord)
{
    auto script = deletedScript("old script");
    auto take = deletedRecording("old take", "gone.mov");
    auto missing = deletedRecording("file removed by hand", "missing.mov");
    // The record stays while its file goes, as when someone tidies up the folder by hand.
    QFile::remove(folder + "/missing.mov");
    // A baseline and not a fixed number, because the source script of the takes is stored as well.
    const qsizetype scriptsBefore = storedCount(ScriptItem::entityDescription());
    auto deleted = controller();
    QSignalSpy targetChanged(deleted.get(), &RecentlyDeletedController::permanentDeleteTargetChanged);

    deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { take });
    // The kind stands in front of the upper-case id, so a script and a recording can't share a
    // target id.
    EXPECT_EQ(
        deleted->permanentDeleteTarget()->id(), "recording-" + take->id().toString(QUuid::WithoutBraces).toUpper());
    deleted->deletePermanently();
    EXPECT_FALSE(deleted->operationError().has_value());
    EXPECT_FALSE(deleted->permanentDeleteTarget().has_value());
    // One signal for setting the target and one for clearing it after the deletion went through.
    EXPECT_EQ(targetChanged.count(), 2);
    EXPECT_FALSE(QFile::exists(folder + "/gone.mov"));
    EXPECT_EQ(titles(deleted->recordings()), (QStringList { "file removed by hand" }));

    deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { missing });
    deleted->deletePermanently();
    // A movie that is already gone is no error, as the goal is reached; otherwise such a record
    // could never leave the list.
    EXPECT_FALSE(deleted->operationError().has_value());
    EXPECT_TRUE(deleted->recordings().empty());

    deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { script });
    EXPECT_EQ(
        deleted->permanentDeleteTarget()->id(), "script-" + script->id().toString(QUuid::WithoutBraces).toUpper());
    deleted->deletePermanently();
    EXPECT_TRUE(deleted->isEmpty());
    // Only the deleted script has gone; the live source script remains.
    EXPECT_EQ(storedCount(ScriptItem::entityDescription()), scriptsBefore - 1);
    EXPECT_EQ(storedCount(RecordingItem::entityDescription()), 0);
    // The window's own context let go of the records the other context deleted.
    auto fetched = context().fetch<RecordingItem>();
    ASSERT_TRUE(fetched.has_value());
    EXPECT_TRUE(fetched->empty());
}

TEST_F(RecentlyDeletedTest, ARecordRestoredInTheMeantimeIsLeftAloneWithItsMovie)
{
    auto script = deletedScript("brought back");
    auto take = deletedRecording("brought back take", "kept.mov");
    auto deleted = controller();
    // The target is chosen while the take is still deleted, so the controller has to look at its
    // state again when the deletion is confirmed.
    deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { take });
    // An undo banner (or another window) restores it before the user confirms.
    take->setDeletedAt(std::nullopt);
    ASSERT_TRUE(context().save().has_value());
    deleted->deletePermanently();
    EXPECT_FALSE(deleted->operationError().has_value());
    // Nothing was deleted, but the request counts as settled: no error, and no target left over.
    EXPECT_FALSE(deleted->permanentDeleteTarget().has_value());
    EXPECT_TRUE(QFile::exists(folder + "/kept.mov"));
    EXPECT_EQ(storedCount(RecordingItem::entityDescription()), 1);

    deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { script });
    script->setDeletedAt(std::nullopt);
    ASSERT_TRUE(context().save().has_value());
    deleted->deletePermanently();
    EXPECT_FALSE(deleted->operationError().has_value());
    // Looked up by id in what is stored, as the object in memory would be there either way.
    bool found = false;
    for (const auto& s : scriptsOnDisk())
        found = found || s->id() == script->id();
    EXPECT_TRUE(found);
}

TEST_F(RecentlyDeletedTest, FailuresKeepTheRecordAndSayWhy)
{
    auto take = deletedRecording("stubborn", "stubborn.mov");
    // The movie cannot be removed: nothing is deleted or saved.
    auto refusing = controller([](const QString&) -> platform::Expected<void> {
        // Fails without touching the file. The message reaches the user as it is, unlike an error
        // from saving, which is reworded first.
        return platform::fail(platform::ErrorKind::permission, "Permission denied");
    });
    refusing->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { take });
    refusing->deletePermanently();
    EXPECT_EQ(refusing->operationError(), std::optional<QString>("Permission denied"));
    // After a failure the target stays set, so the same request can be confirmed again. Only
    // success, or finding nothing left to delete, clears it.
    EXPECT_TRUE(refusing->permanentDeleteTarget().has_value());
    EXPECT_TRUE(QFile::exists(folder + "/stubborn.mov"));
    EXPECT_EQ(storedCount(RecordingItem::entityDescription()), 1);

    // The save fails after the movie went: the record stays in the area.
    auto deleted = controller();
    // The same take with the controller's own remover: the first attempt left the record and the
    // movie whole.
    deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { take });
    failNextSave("database is locked");
    deleted->deletePermanently();
    ASSERT_TRUE(deleted->operationError().has_value());
    EXPECT_TRUE(deleted->permanentDeleteTarget().has_value());
    // The movie can't be brought back once the save fails. The record stays listed without it, and
    // a later try can still finish, because a missing movie is no error.
    EXPECT_FALSE(QFile::exists(folder + "/stubborn.mov"));
    EXPECT_EQ(titles(deleted->recordings()), (QStringList { "stubborn" }));
    EXPECT_EQ(storedCount(RecordingItem::entityDescription()), 1);
}

TEST_F(RecentlyDeletedTest, OnlyARegularFileWithAPlainNameIsEverRemoved)
{
    // A folder standing where the movie would be, and a link to a file
    // outside the folder: both stay, with what they hold or point to.
    ASSERT_TRUE(QDir(folder).mkpath("folder.mov/inner"));
    QFile inner(folder + "/folder.mov/inner/keep.txt");
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    const QString outside = test::makeTempDir("outside") + "/precious.mov";
    QFile precious(outside);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    ASSERT_TRUE(QFile::link(outside, folder + "/link.mov"));

    // One level up from the recordings folder, where a name with "../" would lead if it were
    // simply joined to the path.
    const QString beside = QDir(folder).absoluteFilePath("../escape.mov");
    QFile escape(beside);
    ASSERT_TRUE(escape.open(QIODevice::WriteOnly));
    escape.close();

    // The helper finds these two names taken and writes no movie there, so the folder and the link
    // stay as they were set up.
    auto folderTake = deletedRecording("folder", "folder.mov");
    auto linkTake = deletedRecording("link", "link.mov");
    auto escaping = deletedRecording("escaping", "../escape.mov");
    auto deleted = controller();
    for (const auto& take : { folderTake, linkTake, escaping }) {
        deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { take });
        deleted->deletePermanently();
        // Leaving the file alone is not a failure: the record goes and no error is shown, so the
        // list can always be emptied.
        EXPECT_FALSE(deleted->operationError().has_value()) << take->title().toStdString();
    }
    EXPECT_TRUE(deleted->recordings().empty());
    EXPECT_TRUE(QFile::exists(folder + "/folder.mov/inner/keep.txt"));
    // Asks about the link itself. exists() would follow it and tell only of the file it points to.
    EXPECT_TRUE(QFileInfo(folder + "/link.mov").isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(beside));
    // This file lies beside the recordings folder, so the fixture's clean-up of that folder
    // doesn't reach it.
    QFile::remove(beside);
}

// Another copy of the program deleted the record for good while this one
// listed it. Restoring it or deleting it for good then says so and the list
// lets it go: no row that vanishes while the count of scripts rises.
TEST_F(RecentlyDeletedTest, ARecordDeletedForGoodElsewhereIsReportedAndLetGo)
{
    enum class Action { restore, deleteForGood };
    // Both ways out of the list have to cope with a vanished record, so each gets a pass with
    // records of its own.
    for (const Action action : { Action::restore, Action::deleteForGood }) {
        SCOPED_TRACE(action == Action::restore ? "restore" : "delete for good");
        auto script = deletedScript("deleted elsewhere");
        auto take = deletedRecording("take deleted elsewhere", "elsewhere.mov");
        auto deleted = controller();
        ScriptQuery live(context(), liveScripts());
        RecordingQuery liveTakes(context(), liveRecordings());
        // The source script is live in both passes, so the count is compared with its value before
        // the action and not with zero.
        const qsizetype liveBefore = live.count();
        // Deletes the row straight in the database file, behind the back of the context, which
        // goes on holding and listing the script.
        ASSERT_TRUE(test::sqliteExecute(path, "DELETE FROM ScriptItem WHERE title = 'deleted elsewhere'"));
        ASSERT_TRUE(test::sqliteExecute(path, "DELETE FROM RecordingItem WHERE title = 'take deleted elsewhere'"));

        if (action == Action::restore)
            deleted->restoreScript(script);
        else {
            deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { script });
            deleted->deletePermanently();
            EXPECT_FALSE(deleted->permanentDeleteTarget().has_value());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(deleted->operationError(),
            wordedLibraryError({ platform::ErrorKind::notFound, "no longer in the store" }).message);
        EXPECT_TRUE(deleted->scripts().empty());
        // A restore that merely cleared the date in memory would raise this count by a script that
        // no longer exists.
        EXPECT_EQ(live.count(), liveBefore);
        // The object is still held here by the test, but the context no longer treats it as a
        // stored record.
        EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::removed);
        // Without this the check after the recording could be met by the script's error.
        deleted->clearOperationError();

        if (action == Action::restore)
            deleted->restoreRecording(take);
        else {
            deleted->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { take });
            deleted->deletePermanently();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(deleted->operationError().has_value());
        EXPECT_TRUE(deleted->isEmpty());
        EXPECT_EQ(liveTakes.count(), 0);
        // The movie stays even when the take was to be deleted for good: with its record gone, the
        // controller stops before it gets to the file.
        EXPECT_TRUE(QFile::exists(folder + "/elsewhere.mov")) << "nothing of what is on disk is touched";
        deleted->clearOperationError();
        // Left in place on purpose by the controller, so it is taken away here and the next pass
        // writes its own.
        QFile::remove(folder + "/elsewhere.mov");
    }
}
