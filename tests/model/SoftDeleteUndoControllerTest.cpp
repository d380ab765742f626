/*
 * Tests the controller that marks records deleted, saves at once and offers an undo for five
 * seconds. Moves set deletedAt from the clock and collect the records in one pending offer, whose
 * timer runs on the manual scheduler; undoing clears deletedAt and saves again. The tests compare
 * the objects in memory with what is on disk, and count signals to see when the offer changes.
 * Time passes only when a test advances it, and the clock and the scheduler are advanced
 * separately.
 */
#include "model/SoftDeleteUndoController.h"
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"

#include "model/LibraryFixture.h"

#include <QSignalSpy>

using namespace lunavek;

namespace {

class SoftDeleteUndoTest : public test::LibraryTest {
protected:
    // The base has to be set up first, because the controller and the stored scripts use its
    // context, scheduler and clock.
    void SetUp() override
    {
        test::LibraryTest::SetUp();
        undo = std::make_unique<SoftDeleteUndoController<ScriptItem>>(context(), scheduler, clock);
        first = storedScript("First", "one");
        second = storedScript("Second", "two");
        third = storedScript("Third", "three");
    }

    void failNextSave(const QString& message = QStringLiteral("disk I/O error"))
    {
        container->failNextSave({ platform::ErrorKind::database, message });
    }

    // deletedAt of each script as stored on disk, by title.
    std::map<QString, std::optional<QDateTime>> storedDeletions()
    {
        // Titles are the keys, so scripts in a test need different ones. Looking up a title that
        // is not in the map gives an empty optional, the same as a script that is not deleted.
        std::map<QString, std::optional<QDateTime>> deletions;
        for (const auto& script : scriptsOnDisk())
            deletions[script->title()] = script->deletedAt();
        return deletions;
    }

    std::unique_ptr<SoftDeleteUndoController<ScriptItem>> undo;
    std::shared_ptr<ScriptItem> first, second, third;
};

// Keeps the order of the records, so comparing the result also checks the order in which they
// joined the offer.
std::vector<QString> titles(const std::vector<std::shared_ptr<ScriptItem>>& scripts)
{
    std::vector<QString> result;
    for (const auto& s : scripts)
        result.push_back(s->title());
    return result;
}

} // namespace

TEST_F(SoftDeleteUndoTest, TheOfferCoversEveryMoveSinceItAppearedAndEndsFiveSecondsAfterTheLast)
{
    QSignalSpy offer(undo.get(), &SoftDeleteUndo::pendingUndoChanged);
    const QDateTime firstMove = clock.now();
    ASSERT_TRUE(undo->moveToRecentlyDeleted(first));
    EXPECT_EQ(first->deletedAt(), firstMove);
    EXPECT_EQ(storedDeletions()["First"], firstMove) << "saved at once";
    EXPECT_TRUE(undo->hasPendingUndo());
    EXPECT_EQ(offer.count(), 1);

    // The scheduler drives the offer's timer and the clock supplies deletedAt, so both have to
    // move.
    scheduler.advance(3);
    clock.advance(3);
    // The null entry is skipped, and first, which is already on offer, is not listed twice.
    ASSERT_TRUE(undo->moveToRecentlyDeleted({ second, first, nullptr }));
    EXPECT_EQ(second->deletedAt(), clock.now());
    EXPECT_EQ(titles(undo->pendingUndoRecords()), (std::vector<QString> { "First", "Second" })) << "joined, each once";
    EXPECT_EQ(offer.count(), 2);
    scheduler.advance(1);
    clock.advance(1);
    ASSERT_TRUE(undo->moveToRecentlyDeleted(second));
    EXPECT_EQ(offer.count(), 2) << "moving it again offers nothing new";

    // The moves came at 0, 3 and 4 s, so this is 8.9 s. The move at 3 s would have run out at 8 s,
    // which shows that repeating a move restarts the timer even though it sends no signal.
    scheduler.advance(4.9);
    EXPECT_TRUE(undo->hasPendingUndo()) << "5 s after the latest move, not the first";
    scheduler.advance(0.1);
    EXPECT_FALSE(undo->hasPendingUndo());
    EXPECT_TRUE(first->deletedAt() && second->deletedAt()) << "running out keeps them deleted";

    // A later move starts a fresh offer, and undo brings back exactly that.
    ASSERT_TRUE(undo->moveToRecentlyDeleted(third));
    // The expired offer has been emptied: first and second are still deleted but no longer count.
    EXPECT_EQ(undo->pendingCount(), 1);
    ASSERT_TRUE(undo->undoMove());
    EXPECT_FALSE(third->deletedAt());
    EXPECT_FALSE(undo->hasPendingUndo());
    EXPECT_EQ(scheduler.pendingCount(), 0) << "no timer left behind";
    // Read back from disk, so this shows that the undo was saved and not just applied in memory.
    auto stored = storedDeletions();
    EXPECT_FALSE(stored["Third"]);
    EXPECT_TRUE(stored["First"]);
    EXPECT_FALSE(undo->operationError());
}

TEST_F(SoftDeleteUndoTest, AFailedMovePutsBackWhatItChangedAndLeavesTheOfferAlone)
{
    ASSERT_TRUE(undo->moveToRecentlyDeleted(first));
    scheduler.advance(2);
    clock.advance(2);
    QSignalSpy offer(undo.get(), &SoftDeleteUndo::pendingUndoChanged);
    QSignalSpy error(undo.get(), &SoftDeleteUndo::operationErrorChanged);

    failNextSave(QStringLiteral("磁盘已满"));
    auto moved = undo->moveToRecentlyDeleted({ second, third });
    ASSERT_FALSE(moved);
    // The returned error keeps the text of the failed save for the log, while operationError
    // carries the error's message.
    EXPECT_EQ(moved.error().logText(), "磁盘已满");
    EXPECT_EQ(undo->operationError(), moved.error().message);
    EXPECT_EQ(error.count(), 1);
    EXPECT_FALSE(second->deletedAt());
    EXPECT_FALSE(third->deletedAt());
    EXPECT_EQ(titles(undo->pendingUndoRecords()), (std::vector<QString> { "First" }));
    EXPECT_EQ(offer.count(), 0);
    // Two seconds had passed before the failed move, so 2 + 3 reaches the five seconds of the
    // first move.
    scheduler.advance(3);
    EXPECT_FALSE(undo->hasPendingUndo()) << "the failed move did not prolong the offer";

    // The next save writes nothing of the failed move.
    ASSERT_TRUE(context().save());
    auto stored = storedDeletions();
    EXPECT_FALSE(stored["Second"]);
    EXPECT_FALSE(stored["Third"]);
    EXPECT_TRUE(stored["First"]);

    undo->clearOperationError();
    EXPECT_FALSE(undo->operationError());
}

TEST_F(SoftDeleteUndoTest, AFailedUndoMarksTheItemsDeletedAgainAsOfNow)
{
    ASSERT_TRUE(undo->moveToRecentlyDeleted({ first, second }));
    scheduler.advance(2);
    // Moves the clock away from the time of the first move; otherwise the old deletedAt and the
    // one set after the failure would be equal.
    clock.advance(2);
    const QDateTime failedAt = clock.now();

    failNextSave();
    auto restored = undo->undoMove();
    ASSERT_FALSE(restored);
    EXPECT_EQ(undo->operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk I/O error" }).message);
    // The original time is not put back: both records carry the time of the failed undo, two
    // seconds later than the move.
    EXPECT_EQ(first->deletedAt(), failedAt);
    EXPECT_EQ(second->deletedAt(), failedAt);
    EXPECT_TRUE(undo->hasPendingUndo()) << "the banner stays until its time runs out";
    scheduler.advance(3);
    EXPECT_FALSE(undo->hasPendingUndo());

    // The failed undo wrote nothing, so it takes this save to bring the new time to disk.
    ASSERT_TRUE(context().save());
    EXPECT_EQ(storedDeletions()["First"], failedAt);
}

TEST_F(SoftDeleteUndoTest, LeavingTheScreenWithdrawsTheOffer)
{
    ASSERT_TRUE(undo->moveToRecentlyDeleted(first));
    QSignalSpy offer(undo.get(), &SoftDeleteUndo::pendingUndoChanged);
    undo->dismissUndo();
    EXPECT_EQ(offer.count(), 1);
    EXPECT_FALSE(undo->hasPendingUndo());
    EXPECT_TRUE(first->deletedAt());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    // With an empty offer undoMove succeeds and changes nothing, so first stays deleted.
    ASSERT_TRUE(undo->undoMove()) << "nothing left to undo";
    EXPECT_TRUE(first->deletedAt());
    undo->dismissUndo();
    EXPECT_EQ(offer.count(), 1) << "nothing more to withdraw";
}

TEST_F(SoftDeleteUndoTest, RecordingsUseTheSameController)
{
    auto take = RecordingItem::make(*first, QStringLiteral("take.mov"), 3.0, clock);
    // The recording is inserted and saved first, so that the move works on a stored record as it
    // does for scripts.
    context().insert(take);
    ASSERT_TRUE(context().save());
    SoftDeleteUndoController<RecordingItem> recordings(context(), scheduler, clock);
    ASSERT_TRUE(recordings.moveToRecentlyDeleted(take));
    EXPECT_EQ(take->deletedAt(), clock.now());
    ASSERT_TRUE(recordings.undoMove());
    EXPECT_FALSE(take->deletedAt());
}

TEST_F(SoftDeleteUndoTest, RecordsMovedElsewhereJoinTheOfferWithAFreshFiveSeconds)
{
    ASSERT_TRUE(undo->moveToRecentlyDeleted(first));
    scheduler.advance(4);
    second->setDeletedAt(clock.now()); // as a detail screen moves its own record
    ASSERT_TRUE(context().save());
    QSignalSpy offer(undo.get(), &SoftDeleteUndo::pendingUndoChanged);
    // offerUndo only adds records to the offer. The caller has already set deletedAt and saved, as
    // the lines above do.
    undo->offerUndo({ second, nullptr });
    EXPECT_EQ(offer.count(), 1);
    EXPECT_EQ(titles(undo->pendingUndoRecords()), (std::vector<QString> { "First", "Second" }));
    // This is 8.9 s after the first move, past its own five seconds, so first is still on offer
    // only because second restarted the timer.
    scheduler.advance(4.9);
    EXPECT_TRUE(undo->hasPendingUndo());
    ASSERT_TRUE(undo->undoMove());
    EXPECT_FALSE(first->deletedAt());
    EXPECT_FALSE(second->deletedAt());
}
