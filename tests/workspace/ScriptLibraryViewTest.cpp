/*
 * Operates a shown ScriptLibraryView with keys, wheel turns, menu actions and clicks, then checks
 * its rows, focus, current script, scroll position, undo banner and empty states. The view works
 * on the fixture's context, scheduler, clock and preferences, so tests add scripts to the store
 * and move time by hand. Scripts opened in the view come back through a callback into the opened
 * list. Deletions and undos reach the list by way of the event loop, so processEvents() comes
 * before the rows are checked.
 */
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include "ui/VelmoraEmptyState.h"
#include "ui/VelmoraUndoBanner.h"
#include "workspace/WorkspaceFixture.h"

#include "support/QtPrinters.h"
#include "support/WheelNotches.h"

#include <QTest>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

using namespace lunavek;

namespace {

class ScriptLibraryViewTest : public test::WorkspaceTest {
public:
    // The tests compare Chinese interface texts, so the language is fixed before the rest of the
    // fixture is set up.
    void SetUp() override
    {
        platform::Preferences::shared().setAppLanguage("zh-Hans");
        test::WorkspaceTest::SetUp();
    }
    // The shared preferences outlive a single test, so the key is removed to keep the language
    // from leaking into later ones.
    void TearDown() override { platform::Preferences::shared().remove("appLanguage"); }

    // Returns a view whose window is active, which keyboard focus depends on. The view holds
    // pointers to fixture members and its callback captures the fixture, so it must not outlive
    // the test body.
    std::unique_ptr<ScriptLibraryView> show()
    {
        ScriptLibraryView::Actions actions;
        actions.openScript = [this](const std::shared_ptr<ScriptItem>& script) { opened.push_back(script); };
        auto view = std::make_unique<ScriptLibraryView>(
            ScriptLibraryView::Services { &context(), &scheduler, &clock, preferences.get() }, std::move(actions));
        view->resize(700, 560);
        view->show();
        view->activateWindow();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    // Scripts the view asked to open, in the order of the requests.
    std::vector<std::shared_ptr<ScriptItem>> opened;
};

} // namespace

TEST_F(ScriptLibraryViewTest, KeyboardFindsOpensAndDeletesScripts)
{
    auto older = addScript("Alpha", "first");
    auto newer = addScript("Bravo", "second");
    auto view = show();
    ASSERT_EQ(view->model().rowCount(), 2);

    // Type in the search, go down into the result and open it with Return.
    view->searchField()->setFocus();
    // The row count is checked with no processEvents() in between, so the list has to follow the
    // typing directly.
    QTest::keyClicks(view->searchField(), "alp");
    ASSERT_EQ(view->model().rowCount(), 1);
    // Down must both hand over the focus and make the result current, because the Return that
    // follows opens the current row.
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_TRUE(view->listView()->hasFocus());
    QTest::keyClick(view->listView(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), older);

    // Delete moves the current script away, with the undo banner.
    QTest::keyClick(view->listView(), Qt::Key_Delete);
    EXPECT_TRUE(older->deletedAt());
    QCoreApplication::processEvents();
    // "Bravo" is still in the library but does not match "alp", so the page reports an empty
    // search and not an empty library.
    EXPECT_TRUE(view->isShowingSearchUnavailable());
    EXPECT_EQ(view->searchUnavailableTitle(), "没有“alp”的结果");
    EXPECT_TRUE(view->undoBanner()->isShown());
    view->undoBanner()->undoButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(older->deletedAt());
    // One row and not two: the search text is still there and goes on filtering after the undo.
    EXPECT_EQ(view->model().rowCount(), 1);
    EXPECT_FALSE(view->undoBanner()->isShown());
    Q_UNUSED(newer);
}

TEST_F(ScriptLibraryViewTest, TheContextMenuMovesAScriptAndLeavingTheScreenEndsTheOffer)
{
    auto script = addScript("Alpha", "first");
    auto view = show();
    // Locals are destroyed in reverse order, so the menu goes before the view; if it is the view's
    // child, it is not deleted a second time.
    std::unique_ptr<QMenu> menu(view->buildContextMenu(script, view.get()));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "移到最近删除");
    menu->actions().front()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->deletedAt());
    EXPECT_TRUE(view->isShowingEmptyState()) << "the only script went: nothing left to list";
    EXPECT_TRUE(view->controller().hasPendingUndo());
    // Hiding the page withdraws the undo offer without carrying it out.
    view->hide();
    EXPECT_FALSE(view->controller().hasPendingUndo());
    EXPECT_TRUE(script->deletedAt()) << "the script stays in Recently Deleted";
}

TEST_F(ScriptLibraryViewTest, TheSortMenuReordersAndRemembersTheChoice)
{
    addScript("Bravo", "x");
    addScript("alpha", "x");
    addScript("Charlie", "x");
    auto view = show();
    EXPECT_EQ(view->model().scriptAt(0)->title(), "Charlie");
    EXPECT_TRUE(view->sortByDateAction()->isChecked());
    // "Charlie" is current at row 0. By title the rows are alpha, Bravo, Charlie, so it has to be
    // current at row 2 afterwards.
    view->listView()->setCurrentIndex(view->model().index(0));
    view->sortByTitleAction()->trigger();
    EXPECT_TRUE(preferences->scriptSortByTitle());
    EXPECT_EQ(view->model().scriptAt(0)->title(), "alpha");
    EXPECT_EQ(view->listView()->currentIndex().row(), 2) << "the current script keeps being current";

    // A second view over the same preferences, opened while the first still exists, has to start
    // with the stored choice.
    auto again = show();
    EXPECT_TRUE(again->sortByTitleAction()->isChecked());
    EXPECT_EQ(again->model().scriptAt(0)->title(), "alpha");
}

TEST_F(ScriptLibraryViewTest, RowsTellTheirAgeAnewEveryMinuteWhileShown)
{
    addScript("Alpha", "first");
    auto view = show();
    QWidget* rows = view->listView()->viewport();
    QCoreApplication::processEvents();
    const QImage fresh = rows->grab().toImage();
    // Created after the grab because grabbing paints the widget too. For the same reason the count
    // is read before the second grab.
    test::PaintCounter paints(rows);

    // Time passes with the screen open and nothing touched: the rows are
    // painted again, now a minute older.
    clock.advance(ScriptRowDelegate::relativeTimeRefreshSeconds);
    // Both have to advance: the clock makes the rows older, and the scheduler fires the refresh
    // that repaints them.
    scheduler.advance(ScriptRowDelegate::relativeTimeRefreshSeconds);
    QCoreApplication::processEvents();
    EXPECT_GE(paints.count, 1);
    EXPECT_NE(rows->grab().toImage(), fresh) << "the detail line tells the new age";

    // Hidden, the screen keeps no timer for it.
    const int timers = scheduler.pendingCount();
    view->hide();
    EXPECT_EQ(scheduler.pendingCount(), timers - 1);
    view->show();
    EXPECT_EQ(scheduler.pendingCount(), timers);
}

TEST_F(ScriptLibraryViewTest, DeleteMovesOnToTheNeighbourLikeAFileManager)
{
    // Newest first: Echo, Delta, Charlie, Bravo, Alpha.
    struct Case {
        // The row that is current before the first Delete, the two titles that two presses remove,
        // and the title that is current afterwards.
        int current;
        QStringList deleted;
        QString currentAfter;
    };
    // From row 1, Delta goes and Charlie moves up into row 1; Charlie goes and Bravo takes its
    // place. From row 4, Alpha has nothing below it, so the current row steps up to Bravo and then
    // to Charlie.
    const std::vector<Case> cases = {
        { 1, { "Delta", "Charlie" }, "Bravo" },
        { 0, { "Echo", "Delta" }, "Charlie" },
        { 3, { "Bravo", "Alpha" }, "Charlie" },
        { 4, { "Alpha", "Bravo" }, "Charlie" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        std::vector<std::shared_ptr<ScriptItem>> scripts;
        for (const char* title : { "Alpha", "Bravo", "Charlie", "Delta", "Echo" })
            scripts.push_back(addScript(title, "text"));
        auto view = show();
        QListView* list = view->listView();
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(view->model().index(c.current));
        QTest::keyClick(list, Qt::Key_Delete);
        // Lets the list drop the row and settle on the neighbour before the next press, which acts
        // on the current script.
        QCoreApplication::processEvents();
        QTest::keyClick(list, Qt::Key_Delete);
        QCoreApplication::processEvents();
        QStringList deleted;
        for (const auto& script : scripts)
            if (script->deletedAt())
                deleted << script->title();
        QStringList expected = c.deleted;
        // The scripts were added in alphabetical order, so the titles collected above are sorted
        // already; the expected ones, listed in order of deletion, have to be sorted to match.
        expected.sort();
        EXPECT_EQ(deleted, expected);
        ASSERT_TRUE(list->currentIndex().isValid());
        EXPECT_EQ(view->model().scriptAt(list->currentIndex().row())->title(), c.currentAfter);

        // The undo brings both back; the current script stays current.
        view->undoBanner()->undoButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->model().rowCount(), 5);
        ASSERT_TRUE(list->currentIndex().isValid());
        EXPECT_EQ(view->model().scriptAt(list->currentIndex().row())->title(), c.currentAfter);
        // All cases run in one test on one store, so it is emptied here; otherwise the next case
        // would start with more than five scripts.
        for (const auto& script : scripts)
            context().remove(script);
        ASSERT_TRUE(context().save().has_value());
    }
}

TEST_F(ScriptLibraryViewTest, ANewSearchShowsItsResultsFromTheTop)
{
    // 600 scripts; every tenth mentions the keynote.
    for (int i = 0; i < 600; ++i) {
        // Gives every script its own time, so "Script 599" is the newest and the order has no
        // ties.
        clock.advance(60);
        context().insert(ScriptItem::make(QStringLiteral("Script %1").arg(i, 3, 10, QLatin1Char('0')),
            i % 10 == 3 ? "the keynote" : "a talk", clock));
    }
    // One save for all 600 inserts.
    ASSERT_TRUE(context().save().has_value());
    auto view = show();
    QListView* list = view->listView();
    ASSERT_EQ(view->model().rowCount(), 600);

    // Read down the list with the wheel, then search.
    test::turnWheel(list->viewport(), list->viewport()->rect().center(), -30);
    // The list has to be away from the top first, or finding it at 0 after the search would prove
    // nothing.
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    view->searchField()->setFocus();
    QTest::keyClicks(view->searchField(), "keynote");
    QCoreApplication::processEvents();
    ASSERT_EQ(view->model().rowCount(), 60);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->indexAt(QPoint(list->viewport()->width() / 2, 10)).row(), 0) << "the first match at the top";
    // Matches are the numbers ending in 3, from 003 to 593, which makes 60 with 593 the newest.
    EXPECT_EQ(view->model().scriptAt(0)->title(), "Script 593");

    // Scrolled down the results, a changed search starts again at the top;
    // a space more is the same search and leaves the list where it is.
    test::turnWheel(list->viewport(), list->viewport()->rect().center(), -5);
    const int offset = list->verticalScrollBar()->value();
    ASSERT_GT(offset, 0);
    QTest::keyClick(view->searchField(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), offset);
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    // The first Backspace removes the space and the second the "e". "keynot" still finds the same
    // 60 scripts, so the jump to the top comes from the changed text and not from changed rows.
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->model().rowCount(), 60);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST_F(ScriptLibraryViewTest, TheEmptyLibraryIsCentredFromTheStart)
{
    for (const QSize size : { QSize(1200, 700), QSize(700, 560) }) {
        SCOPED_TRACE(size.width());
        // Built here and not through show(), so that the size is set before the window first
        // appears and the layout is checked without a later resize.
        ScriptLibraryView view(ScriptLibraryView::Services { &context(), &scheduler, &clock, preferences.get() }, {});
        view.resize(size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(view.isShowingEmptyState());
        const QWidget* empty = view.emptyState();
        // The empty state's rectangle in the view's own coordinates, whatever widgets lie between
        // the two.
        const QRect shown(empty->mapTo(&view, QPoint(0, 0)), empty->size());
        // One pixel of tolerance, because QRect::center() rounds to whole pixels.
        EXPECT_NEAR(shown.center().x(), view.rect().center().x(), 1) << "in the middle of the page";
        EXPECT_GT(shown.top(), view.searchField()->mapTo(&view, QPoint(0, view.searchField()->height())).y())
            << "below the header";
    }
}
