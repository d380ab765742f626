/*
 * Runs ScriptLibraryController against the fixture's store and checks which scripts it lists, in
 * what order, and what moving them to Recently Deleted and undoing that does. A test fills the
 * store first, builds the controller over it and then reads displayedScripts(). After an edit or a
 * deletion the tests run processEvents() before they read the list again. The clock supplies the
 * times stamped on scripts and the scheduler runs the undo countdown; they are advanced
 * separately, so a test has to move whichever one it depends on. The last test feeds the
 * controller's list into ScriptListModel by hand.
 */
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "workspace/ScriptLibraryController.h"
#include "workspace/ScriptListModel.h"

#include "workspace/WorkspaceFixture.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>

using namespace lunavek;
using EmptyState = ScriptLibraryController::EmptyState;

namespace {

class ScriptLibraryTest : public test::WorkspaceTest {
public:
    // Every controller built here shares the fixture's context and preferences, so a second one in
    // the same test sees the sort choice stored by the first. The English default keeps title
    // order independent of the machine's locale.
    std::unique_ptr<ScriptLibraryController> library(const QLocale& locale = QLocale(QLocale::English))
    {
        return std::make_unique<ScriptLibraryController>(context(), scheduler, clock, *preferences, locale);
    }

    // Keeps the list's order and returns stored titles, so comparisons check order too and an
    // untitled script shows up as "".
    static QStringList titles(const ScriptLibraryController::Scripts& scripts)
    {
        QStringList out;
        for (const auto& s : scripts)
            out << s->title();
        return out;
    }
};

} // namespace

TEST_F(ScriptLibraryTest, SearchIgnoresCaseAccentsAndWidthInTitlesAndBodies)
{
    addScript("Morning Café", "Welcome to the show");
    addScript("第一次排练", "大家好，ＡＢＣ 演讲");
    addScript("", "Résumé of the year");
    addScript("   ", ""); // blank: never listed, never searched
    auto lib = library();
    // Expected lists are newest first, so the script added last leads. "abc" has to match the
    // full-width ＡＢＣ in a body, and "resume" finds the untitled script through its body, hence the
    // expected "".
    const struct {
        const char* query;
        QStringList found;
    } cases[] = {
        { "", { "", "第一次排练", "Morning Café" } },
        { "   ", { "", "第一次排练", "Morning Café" } },
        { "cafe", { "Morning Café" } },
        { "  CAFÉ ", { "Morning Café" } },
        { "abc", { "第一次排练" } },
        { "排练", { "第一次排练" } },
        { "resume", { "" } },
        { "WELCOME", { "Morning Café" } },
        { "未命名文稿", {} }, // the untitled text is not the stored title
        { "xyz", {} },
    };
    for (const auto& c : cases) {
        lib->setSearch(QString::fromUtf8(c.query));
        EXPECT_EQ(titles(lib->displayedScripts()), c.found) << c.query;
    }
    // The library does hold scripts here, so an empty list has to be reported as noResults and not
    // as noScripts.
    lib->setSearch("xyz");
    EXPECT_EQ(lib->emptyState(), EmptyState::noResults);
}

TEST_F(ScriptLibraryTest, SearchSeesEditsToTitlesAndBodies)
{
    auto script = addScript("Draft", "nothing yet");
    auto lib = library();
    lib->setSearch("launch");
    EXPECT_TRUE(lib->displayedScripts().empty());
    // The edit goes straight to the script; the controller is not told and the search is not set
    // again.
    script->setBody("The launch plan");
    QCoreApplication::processEvents();
    EXPECT_EQ(lib->displayedScripts().size(), 1u);
    // Moves the match from the body to the title: with the body emptied, only "Launch" can keep
    // the count at 1.
    script->setTitle("Launch");
    script->setBody("");
    QCoreApplication::processEvents();
    EXPECT_EQ(lib->displayedScripts().size(), 1u);
}

TEST_F(ScriptLibraryTest, EmptyLibraryStateWinsOverTheSearch)
{
    addScript("", "");
    // A stored title equal to the untitled text, with nothing but whitespace in the body, still
    // counts as blank, so the library stays empty.
    addScript("未命名文稿", " \n");
    auto lib = library();
    EXPECT_EQ(lib->emptyState(), EmptyState::noScripts);
    lib->setSearch("anything");
    EXPECT_EQ(lib->emptyState(), EmptyState::noScripts);
}

TEST_F(ScriptLibraryTest, DateOrderIsNewestFirstWithEqualTimesInAFixedOrder)
{
    addScript("oldest", "a");
    auto tieA = addScript("tie one", "b");
    // The 0 leaves this script and the next at the same time as "tie one", which makes a three-way
    // tie.
    auto tieB = addScript("tie two", "c", 0);
    auto tieC = addScript("tie three", "d", 0);
    addScript("newest", "e");
    auto lib = library();
    std::vector<std::shared_ptr<ScriptItem>> ties { tieA, tieB, tieC };
    // Equal times are ordered by ascending id, so the expected order is worked out from the ids
    // and not from the order of adding.
    std::sort(ties.begin(), ties.end(), [](const auto& a, const auto& b) { return a->id() < b->id(); });
    const QStringList expected { "newest", ties[0]->title(), ties[1]->title(), ties[2]->title(), "oldest" };
    EXPECT_EQ(titles(lib->displayedScripts()), expected);

    // The same order from a store read afresh.
    auto reopened = openLibrary(path);
    ASSERT_TRUE(reopened);
    // A separate preferences file, so the reopened library takes no setting from the first
    // controller.
    platform::Preferences otherPrefs(test::makeTempDir("other") + "/p.ini");
    ScriptLibraryController fresh((*reopened)->mainContext(), scheduler, clock, otherPrefs, QLocale(QLocale::English));
    EXPECT_EQ(titles(fresh.displayedScripts()), expected);
}

TEST_F(ScriptLibraryTest, TitleOrderIsNaturalAndKeepsTheDateOrderForEqualTitles)
{
    // The twins differ only in age and body. Title order has to leave them as date order had them,
    // with the newer one first.
    auto olderTwin = addScript("Talk", "older");
    addScript("Episode 10", "x");
    addScript("episode 2", "x");
    addScript("", "untitled body");
    auto newerTwin = addScript("Talk", "newer");
    addScript("Apple", "x");
    auto lib = library();
    // Must be attached before the sort changes, or the one expected signal would be missed.
    QSignalSpy stored(preferences.get(), &platform::Preferences::changed);
    lib->setSortByTitle(true);
    EXPECT_TRUE(preferences->scriptSortByTitle()) << "the choice is written at once";
    EXPECT_EQ(stored.count(), 1);
    const auto shown = lib->displayedScripts();
    // An untitled script sorts first, case is ignored, and digits compare as numbers: 2 comes
    // before 10, where plain text order would put "10" first.
    EXPECT_EQ(titles(shown), (QStringList { "", "Apple", "episode 2", "Episode 10", "Talk", "Talk" }));
    EXPECT_EQ(shown[4], newerTwin);
    EXPECT_EQ(shown[5], olderTwin);

    // The choice survives: a new library reads it back.
    EXPECT_TRUE(library()->sortByTitle());
    // Back in date order "Apple" leads because it was added last.
    lib->setSortByTitle(false);
    EXPECT_EQ(lib->displayedScripts().front()->title(), "Apple");
}

TEST_F(ScriptLibraryTest, TitleOrderFollowsTheInterfaceLanguage)
{
    addScript("上海", "x");
    addScript("北京", "x");
    addScript("广州", "x");
    // Neither date order (广州, 北京, 上海) nor code point order (上海, 北京, 广州) gives the expected list,
    // so only sorting by the locale can pass.
    auto lib = library(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    lib->setSortByTitle(true);
    // By pinyin: Běijīng, Guǎngzhōu, Shànghǎi.
    EXPECT_EQ(titles(lib->displayedScripts()), (QStringList { "北京", "广州", "上海" }));
}

TEST_F(ScriptLibraryTest, MovesWithinFiveSecondsShareOneUndoThatRestoresThemAll)
{
    auto first = addScript("First", "1");
    auto second = addScript("Second", "2");
    auto third = addScript("Third", "3");
    auto lib = library();
    // The first move starts the 5 s offer and is saved at once, which the save count shows.
    lib->moveToRecentlyDeleted(first);
    EXPECT_EQ(saves->count(), 1);
    ASSERT_TRUE(first->deletedAt());
    EXPECT_EQ(*first->deletedAt(), clock.now());
    scheduler.advance(3);
    // Indexes refer to the visible list. With "First" gone that is Third, Second, so 0 means
    // "Third".
    lib->deleteScripts({ 0, 7 }); // the newest visible one; past the end is skipped
    EXPECT_TRUE(third->deletedAt());
    EXPECT_EQ(lib->pendingUndoScripts().size(), 2u);
    lib->deleteScripts({ 5 });
    EXPECT_EQ(saves->count(), 2) << "nothing to move, nothing saved";
    // This is 7.9 s after the first move but 4.9 s after the second, so the offer is open only
    // because the second move restarted it for both.
    scheduler.advance(4.9);
    EXPECT_TRUE(lib->hasPendingUndo()) << "the second move gave the banner a fresh 5 s";
    lib->undoDelete();
    EXPECT_FALSE(lib->hasPendingUndo());
    EXPECT_FALSE(first->deletedAt());
    EXPECT_FALSE(third->deletedAt());
    QCoreApplication::processEvents();
    EXPECT_EQ(lib->displayedScripts().size(), 3u);
    // Read from the store and not from the live objects, to show that the undo was saved as well.
    for (const auto& s : scriptsOnDisk())
        EXPECT_FALSE(s->deletedAt()) << s->title().toStdString();

    lib->moveToRecentlyDeleted(second);
    scheduler.advance(5);
    EXPECT_FALSE(lib->hasPendingUndo()) << "the banner hides after 5 s";
    EXPECT_TRUE(second->deletedAt()) << "and the script stays deleted";
}

TEST_F(ScriptLibraryTest, AFailedMoveIsPutBackWithoutABanner)
{
    auto script = addScript("Keynote", "x");
    auto lib = library();
    // Has to be armed before the move, since the move saves immediately. It fails one save, so the
    // second attempt below arms it again.
    failNextSave("disk full");
    lib->moveToRecentlyDeleted(script);
    EXPECT_FALSE(script->deletedAt());
    EXPECT_FALSE(lib->hasPendingUndo());
    EXPECT_EQ(lib->operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    failNextSave("still full");
    // The same failure by way of row indexes, since deleteScripts must put scripts back just as
    // moveToRecentlyDeleted does.
    lib->deleteScripts({ 0 });
    EXPECT_FALSE(script->deletedAt());
    EXPECT_EQ(lib->operationError(), wordedLibraryError({ platform::ErrorKind::database, "still full" }).message);
    QCoreApplication::processEvents();
    EXPECT_EQ(lib->displayedScripts().size(), 1u);
}

TEST_F(ScriptLibraryTest, AFailedUndoDeletesAgainAsOfNowAndKeepsTheBanner)
{
    auto script = addScript("Keynote", "x");
    auto lib = library();
    lib->moveToRecentlyDeleted(script);
    scheduler.advance(2);
    // The clock moves along with the scheduler here; otherwise the new deletion time would equal
    // the first one and the check below would prove nothing.
    clock.advance(2);
    failNextSave("locked");
    lib->undoDelete();
    ASSERT_TRUE(script->deletedAt());
    EXPECT_EQ(*script->deletedAt(), clock.now()) << "marked deleted again as of the failed undo";
    EXPECT_EQ(lib->operationError(), wordedLibraryError({ platform::ErrorKind::database, "locked" }).message);
    EXPECT_TRUE(lib->hasPendingUndo());
    // 2 + 2.9 = 4.9 s since the move, still inside the 5 s even if the failed undo did not restart
    // them.
    scheduler.advance(2.9);
    EXPECT_TRUE(lib->hasPendingUndo());
    lib->undoDelete(); // pressed again, now it works
    EXPECT_FALSE(script->deletedAt());
    EXPECT_FALSE(lib->hasPendingUndo());
}

TEST_F(ScriptLibraryTest, TheModelKeepsTheCurrentRowThroughReordersRemovalsAndInsertions)
{
    auto a = addScript("Alpha", "1");
    auto b = addScript("Bravo", "2");
    auto c = addScript("Charlie", "3");
    auto lib = library();
    ScriptListModel model;
    model.setScripts(lib->displayedScripts());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.scriptAt(0), c);
    // Stands for a view's current row. In date order the rows are Charlie, Bravo, Alpha, so it
    // starts at row 1.
    QPersistentModelIndex current(model.index(model.rowOf(b.get())));
    // A model reset invalidates persistent indexes, so setScripts has to express changes as moves,
    // removals and insertions. The spy starts after the first fill, which is therefore not
    // counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    lib->setSortByTitle(true);
    model.setScripts(lib->displayedScripts());
    EXPECT_EQ(model.scriptAt(0), a);
    EXPECT_EQ(current.row(), 1);

    // Removing the row above shifts Bravo from 1 to 0, and the undo puts it back at 1.
    lib->moveToRecentlyDeleted(a);
    QCoreApplication::processEvents();
    model.setScripts(lib->displayedScripts());
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(current.row(), 0);
    lib->undoDelete();
    QCoreApplication::processEvents();
    model.setScripts(lib->displayedScripts());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.scriptAt(0), a);
    EXPECT_EQ(current.row(), 1);
    EXPECT_EQ(model.scriptAt(current.row()), b);
    EXPECT_EQ(resets.count(), 0);

    // The count a row shows follows the body.
    EXPECT_EQ(model.characterCount(*b), 1);
    b->setBody("two words");
    // Nine characters, the space included, and read without calling setScripts again.
    EXPECT_EQ(model.characterCount(*b), 9);
}
