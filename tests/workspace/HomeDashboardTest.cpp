// The home dashboard's logic: what counts as a script, which one the
// continue card offers, the newest video, and the undo of videos moved away
// from their detail sheet.
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "workspace/HomeDashboardController.h"

#include "workspace/HomeFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace lunavek;

namespace {

class HomeDashboard : public test::HomeTest {
protected:
    std::unique_ptr<HomeDashboardController> makeController()
    {
        return std::make_unique<HomeDashboardController>(context(), monitor.get(), scheduler, clock);
    }
};

std::vector<QString> titles(const HomeDashboardController::Scripts& scripts)
{
    std::vector<QString> out;
    for (const auto& script : scripts)
        out.push_back(script->title());
    return out;
}

TEST_F(HomeDashboard, AnEmptyLibraryOffersNothing)
{
    auto home = makeController();
    EXPECT_TRUE(home->visibleScripts().empty());
    EXPECT_EQ(home->continueScript(), nullptr);
    EXPECT_TRUE(home->recentScripts().empty());
    EXPECT_TRUE(home->availableRecordings().empty());
    EXPECT_EQ(home->newestRecording(), nullptr);
    EXPECT_FALSE(home->hasPendingUndo());
}

TEST_F(HomeDashboard, BlankScriptsNeverCountAndTheContinueCardWantsABody)
{
    // Untouched drafts (empty, or only the untitled text) are no scripts.
    addScript("", "");
    addScript("未命名文稿", "  \n ");
    addScript("Untitled Script", "");
    auto home = makeController();
    EXPECT_TRUE(home->visibleScripts().empty());
    EXPECT_EQ(home->continueScript(), nullptr);

    // Titles alone are scripts, but there is nothing to continue reading.
    addScript("Only a title", "");
    addScript("Another title", " \n");
    EXPECT_EQ(titles(home->visibleScripts()), (std::vector<QString> { "Another title", "Only a title" }));
    EXPECT_EQ(home->continueScript(), nullptr);

    // The most recently edited script with a body, past newer ones without.
    auto older = addScript("Keynote", "Good evening.");
    auto withBody = addScript("", "A body without a title.");
    addScript("Newest, no body", "");
    EXPECT_EQ(home->continueScript(), withBody);
    EXPECT_EQ(home->visibleScripts().size(), 5u);
    (void)older;
}

TEST_F(HomeDashboard, TheRecentListHoldsTheFourLatestScripts)
{
    auto home = makeController();
    for (int i = 1; i <= 6; ++i)
        addScript(QStringLiteral("Script %1").arg(i), "Body");
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(home->recentScripts()), (std::vector<QString> { "Script 6", "Script 5", "Script 4", "Script 3" }));
    addScript("", "");
    EXPECT_EQ(titles(home->recentScripts()).front(), "Script 6");
}

TEST_F(HomeDashboard, FollowsTypingInAnEditorAndSavesOfOtherContexts)
{
    auto first = addScript("First", "Hello");
    auto second = addScript("Second", "World");
    auto home = makeController();
    QSignalSpy changed(home.get(), &HomeDashboardController::scriptsChanged);
    ASSERT_EQ(home->continueScript(), second);

    // An editor (of any window: they share the main context) empties the
    // continue script, unsaved: it leaves the lists, the older one takes over.
    second->setTitle("");
    second->setBody("");
    QCoreApplication::processEvents();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(home->visibleScripts().size(), 1u);
    EXPECT_EQ(home->continueScript(), first);

    // Typing brings it back.
    second->setBody("W");
    QCoreApplication::processEvents();
    EXPECT_EQ(home->visibleScripts().size(), 2u);

    // A script another context saves shows at once.
    platform::ModelContext other(*container);
    clock.advance(600);
    other.insert(ScriptItem::make("From elsewhere", "Text", clock));
    ASSERT_TRUE(other.save().has_value());
    QCoreApplication::processEvents();
    EXPECT_EQ(home->continueScript()->title(), "From elsewhere");
}

TEST_F(HomeDashboard, TheNewestVideoIsTheNewestWhoseMovieTheMonitorLists)
{
    auto script = addScript("Talk", "Words");
    auto home = makeController();
    auto older = addTake(*script, "Older");
    auto missing = addTake(*script, "Newest, no file", false);

    // Nothing known of the folder: every live take counts.
    HomeDashboardController beforeListing(context(), nullptr, scheduler, clock);
    EXPECT_EQ(beforeListing.availableRecordings().size(), 2u);
    EXPECT_EQ(beforeListing.newestRecording(), missing);

    // Listed: the take without a movie is skipped.
    monitor->reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(home->availableRecordings().size(), 1u);
    EXPECT_EQ(home->newestRecording(), older);

    // Its movie gone too: no newest video at all.
    QSignalSpy changed(home.get(), &HomeDashboardController::recordingsChanged);
    ASSERT_TRUE(QFile::remove(older->filePath()));
    monitor->reload();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(home->newestRecording(), nullptr);
    EXPECT_TRUE(home->availableRecordings().empty());
}

TEST_F(HomeDashboard, OneUndoBringsBackEveryVideoMovedAwayWithinFiveSeconds)
{
    auto script = addScript("Talk", "Words");
    auto first = addTake(*script, "First");
    auto second = addTake(*script, "Second");
    monitor->reload();
    auto home = makeController();
    ASSERT_EQ(home->newestRecording(), second);

    moveAway(second);
    home->showRecordingUndo(second);
    // The lists follow at the next turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(home->newestRecording(), first);
    EXPECT_TRUE(home->hasPendingUndo());

    // Three seconds on, another: one offer for both, a take offered once,
    // and a fresh five seconds from the latest move.
    scheduler.advance(3);
    clock.advance(3);
    moveAway(first);
    home->showRecordingUndo(first);
    home->showRecordingUndo(first);
    EXPECT_EQ(home->pendingUndoRecordings().size(), 2u);
    scheduler.advance(4.9);
    EXPECT_TRUE(home->hasPendingUndo());

    home->undoRecordingDelete();
    QCoreApplication::processEvents();
    EXPECT_FALSE(home->hasPendingUndo());
    EXPECT_EQ(first->deletedAt(), std::nullopt);
    EXPECT_EQ(second->deletedAt(), std::nullopt);
    EXPECT_EQ(takesOnDisk(second->id()).front()->deletedAt(), std::nullopt);
    EXPECT_EQ(home->newestRecording(), second);

    // Left alone, the offer runs out 5 s after the move; the take stays away.
    moveAway(second);
    home->showRecordingUndo(second);
    scheduler.advance(5);
    EXPECT_FALSE(home->hasPendingUndo());
    EXPECT_NE(second->deletedAt(), std::nullopt);
}

TEST_F(HomeDashboard, AFailedUndoMarksTheVideosDeletedAgainAsOfNow)
{
    auto script = addScript("Talk", "Words");
    auto take = addTake(*script, "Take");
    auto home = makeController();
    moveAway(take);
    home->showRecordingUndo(take);

    scheduler.advance(2);
    clock.advance(2);
    failNextSave("disk full");
    home->undoRecordingDelete();
    EXPECT_EQ(take->deletedAt(), clock.now());
    EXPECT_EQ(home->operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    EXPECT_NE(takesOnDisk(take->id()).front()->deletedAt(), std::nullopt);
    // The offer stays until its time runs out.
    EXPECT_TRUE(home->hasPendingUndo());
    scheduler.advance(3);
    EXPECT_FALSE(home->hasPendingUndo());
    home->setOperationError(std::nullopt);
    EXPECT_EQ(home->operationError(), std::nullopt);
}

TEST_F(HomeDashboard, UndoOfAVideoDeletedForGoodElsewhereLeavesItGone)
{
    auto script = addScript("Talk", "Words");
    auto kept = addTake(*script, "Kept");
    auto gone = addTake(*script, "Gone");
    auto home = makeController();
    moveAway(kept);
    home->showRecordingUndo(kept);
    moveAway(gone);
    home->showRecordingUndo(gone);

    // Another window empties the recently deleted area of one of them.
    deleteForGoodElsewhere(gone);
    QCoreApplication::processEvents();

    home->undoRecordingDelete();
    EXPECT_FALSE(home->hasPendingUndo());
    EXPECT_EQ(home->operationError(), std::nullopt);
    EXPECT_TRUE(takesOnDisk(gone->id()).empty());
    ASSERT_EQ(takesOnDisk(kept->id()).size(), 1u);
    EXPECT_EQ(takesOnDisk(kept->id()).front()->deletedAt(), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(home->newestRecording(), kept);

    // The only take offered gone for good: undo has nothing to write, and
    // still takes the banner away.
    moveAway(kept);
    home->showRecordingUndo(kept);
    deleteForGoodElsewhere(kept);
    QCoreApplication::processEvents();
    home->undoRecordingDelete();
    EXPECT_FALSE(home->hasPendingUndo());
    EXPECT_EQ(home->operationError(), std::nullopt);
    EXPECT_TRUE(takesOnDisk(kept->id()).empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(home->newestRecording(), nullptr);
}

} // namespace
