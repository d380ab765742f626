/*
 * Tests the recording library from its controller, which filters the takes, finds those without a
 * movie and keeps the undo offer, up to the screen with its list, search field, bars and alerts.
 * Two kinds of news reach the screen: a reload of the monitor tells which files exist, and changes
 * to the takes come through the context. Either may take effect on a later event turn, so many
 * checks run processEvents first. The undo offer is timed by the fixture's scheduler, which the
 * tests advance by hand, so it runs out without real waiting.
 */
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingDetailView.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingFileSize.h"
#include "recordings/RecordingLibraryController.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/RecordingListModel.h"
#include "recordings/RecordingListView.h"
#include "shell/PlaceholderPage.h"
#include "ui/RootTab.h"
#include "ui/VelmoraEmptyState.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraUndoBanner.h"

#include "recordings/RecordingsFixture.h"
#include "support/FakeFileReveal.h"
#include "support/QtPrinters.h"
#include "support/SqliteProbe.h"
#include "support/WheelNotches.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <unistd.h>

using namespace lunavek;

namespace {

// Adds to the shared recordings fixture a screen that is on show and a note of the tab it asked
// for. Tests that need no screen build a RecordingLibraryController from the same context,
// monitor, scheduler and clock.
class RecordingLibrary : public test::RecordingsTest {
public:
    // The screen is shown and given an event turn, because the tests ask it about visibility and
    // geometry and send it keys and clicks. Its tab callback writes to the fixture, so the view
    // must be gone before the fixture is; the returned unique_ptr, held inside the test body, sees
    // to that.
    std::unique_ptr<RecordingLibraryView> makeView()
    {
        auto view = std::make_unique<RecordingLibraryView>(
            RecordingLibraryView::Services { &context(), monitor.get(), &scheduler, &clock, &reveal },
            [this](RootTab tab) { selectedTab = tab; });
        view->resize(900, 640);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well.
    QStringList titles(const RecordingLibraryController::Recordings& list)
    {
        QStringList out;
        for (const auto& r : list)
            out << r->title();
        return out;
    }

    // Makes a movie vanish and lets the screen know: the folder is read again by hand instead of
    // waiting for its event, and the event turn delivers what the reload has queued. ASSERT_TRUE
    // needs a function returning void, and when it fails it leaves this helper only, not the test
    // that called it.
    void removeFile(const std::shared_ptr<RecordingItem>& take)
    {
        ASSERT_TRUE(QFile::remove(take->filePath()));
        monitor->reload();
        QCoreApplication::processEvents();
    }

    test::FakeFileReveal reveal;
    // Empty until the screen asks for a tab.
    std::optional<RootTab> selectedTab;
};

} // namespace

TEST_F(RecordingLibrary, ListsAvailableTakesNewestFirstAndSearchesTitles)
{
    addTake("Café rehearsal");
    addTake("Keynote draft");
    addTake("第一次排练");
    monitor->reload();
    RecordingLibraryController library(context(), monitor.get(), scheduler, clock);
    EXPECT_EQ(titles(library.visibleRecordings()), QStringList({ "第一次排练", "Keynote draft", "Café rehearsal" }));

    // Spaces around the search are dropped, so one made of spaces alone filters nothing and lists
    // all three. Case and accents do not count either: "cafe" finds "Café". The same controller
    // serves all the cases, so each search must fully replace the one before it.
    const struct {
        const char* search;
        QStringList expected;
    } cases[] = {
        { "   ", { "第一次排练", "Keynote draft", "Café rehearsal" } },
        { " cafe ", { "Café rehearsal" } },
        { "KEYNOTE", { "Keynote draft" } },
        { "排练", { "第一次排练" } },
        { "nothing", {} },
    };
    for (const auto& c : cases) {
        library.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(titles(library.visibleRecordings()), c.expected) << c.search;
    }
}

TEST_F(RecordingLibrary, SearchThatMatchesNothingIsNotTheEmptyState)
{
    addTake("Keynote");
    monitor->reload();
    auto view = makeView();
    // The library does hold a take, so the screen has to say that the search found nothing, not
    // that there are no recordings. A search of spaces then brings the row back.
    view->searchField()->setText("zebra");
    EXPECT_TRUE(view->isShowingSearchUnavailable());
    EXPECT_FALSE(view->isShowingEmptyState());
    view->searchField()->setText("   ");
    EXPECT_EQ(view->rowCount(), 1);
    EXPECT_FALSE(view->isShowingSearchUnavailable());
}

TEST_F(RecordingLibrary, SearchAndTitlesShowAsTypedNeverAsMarkup)
{
    addTake("<font color=red size=7>BIG</font><img src=\"/etc/passwd\">");
    monitor->reload();
    auto view = makeView();
    const auto expectPlain = [&](const char* when) {
        // Counts the labels that were really looked at. Without it the check would also pass when
        // no visible label contains the typed text.
        int quoted = 0;
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->isVisibleTo(view.get()) && label->text().contains(QLatin1Char('<'))) {
                ++quoted;
                // A QLabel left at Qt::AutoText guesses the format from the text and would draw
                // such tags as formatting.
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << when << ": " << label->text().toStdString();
            }
        }
        EXPECT_GE(quoted, 1) << when;
    };
    // The list draws its titles as plain text, as typed.
    EXPECT_EQ(view->rowTitles(), QStringList({ "<font color=red size=7>BIG</font><img src=\"/etc/passwd\">" }));
    view->searchField()->setText("<font color=red size=7>zebra</font>");
    ASSERT_TRUE(view->isShowingSearchUnavailable());
    expectPlain("the search notice");
}

TEST_F(RecordingLibrary, EmptyLibraryLeadsToTheScripts)
{
    auto view = makeView();
    ASSERT_TRUE(view->isShowingEmptyState());
    EXPECT_EQ(view->emptyStateTitle(), appLocalizedString("还没有录制"));
    EXPECT_FALSE(view->isShowingMissingBar());
    // The way out of an empty library is the tab callback: the button has to ask for the scripts
    // tab, where a recording can begin.
    view->emptyState()->actionButton()->click();
    EXPECT_EQ(selectedTab, RootTab::scripts);
}

TEST_F(RecordingLibrary, MissingMoviesAreCountedAndCanBeMovedAwayWithOneUndo)
{
    auto a = addTake("A");
    auto b = addTake("B");
    auto c = addTake("C");
    monitor->reload();
    auto view = makeView();
    auto& library = view->controller();

    // Nothing known yet (no listing): everything listed, nothing missing.
    RecordingLibraryController unknown(context(), nullptr, scheduler, clock);
    // The file goes after both controllers exist. The one without a monitor has no listing to
    // judge by and keeps all three takes, while the screen's controller drops B from the list and
    // counts it as missing.
    removeFile(b);
    EXPECT_EQ(unknown.visibleRecordings().size(), 3u);
    EXPECT_TRUE(unknown.missingRecordings().empty());

    EXPECT_EQ(titles(library.visibleRecordings()), QStringList({ "C", "A" }));
    EXPECT_TRUE(view->isShowingMissingBar());
    EXPECT_EQ(view->missingBarText(), appLocalizedString("%lld 个视频文件已在文件管理器中移除", { "1" }));

    // The movie comes back: so does the take.
    QFile(b->filePath()).open(QIODevice::WriteOnly);
    // Opening for writing created an empty file, and the temporary QFile closed it again at once.
    // An empty file is enough for the take to be listed.
    monitor->reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rowCount(), 3);
    EXPECT_FALSE(view->isShowingMissingBar());

    for (const auto& take : { a, b, c })
        removeFile(take);
    // With every movie gone the list has no rows, though the library still holds three takes. The
    // title therefore speaks of removed files and not of a library without recordings.
    ASSERT_TRUE(view->isShowingEmptyState());
    EXPECT_EQ(view->emptyStateTitle(), appLocalizedString("视频文件已移除"));
    EXPECT_EQ(view->missingBarText(), appLocalizedString("%lld 个视频文件已在文件管理器中移除", { "3" }));

    view->removeStaleButton()->click();
    QCoreApplication::processEvents(); // the live query reports once per turn
    for (const auto& take : { a, b, c })
        EXPECT_EQ(take->deletedAt(), clock.now());
    // One click moved all three, and they form one offer, so a single undo has to bring back every
    // one of them.
    EXPECT_EQ(library.pendingUndoRecordings().size(), 3u);
    EXPECT_TRUE(view->undoBanner()->isShown());
    // No take is left outside the recently deleted area, so the title is now that of a library
    // without recordings.
    EXPECT_EQ(view->emptyStateTitle(), appLocalizedString("还没有录制"));
    view->undoBanner()->undoButton()->click();
    for (const auto& take : { a, b, c })
        EXPECT_EQ(take->deletedAt(), std::nullopt);
    EXPECT_FALSE(view->undoBanner()->isShown());
}

TEST_F(RecordingLibrary, MissingBarShowsAsSoonAsTheFolderLosesAMovie)
{
    auto a = addTake("A");
    auto b = addTake("B");
    monitor->reload();
    auto view = makeView();
    ASSERT_FALSE(view->isShowingMissingBar());
    // Deleted outside the program while the screen is on show: the folder's
    // own event reloads the monitor, and that one reload shows the bar.
    for (const auto& [take, count] : { std::pair { a, 1 }, { b, 2 } }) {
        QSignalSpy reloads(monitor.get(), &RecordingFileMonitor::revisionChanged);
        ASSERT_TRUE(QFile::remove(take->filePath()));
        // The wait runs the event loop until the signal comes or 5 seconds have passed, which is
        // what lets the folder's event arrive. Unlike removeFile, nothing here reloads the monitor
        // by hand.
        ASSERT_TRUE(reloads.wait(5000));
        EXPECT_TRUE(view->isShowingMissingBar()) << count;
        EXPECT_EQ(view->missingBarText(),
            appLocalizedString("%lld 个视频文件已在文件管理器中移除", { QString::number(count) }));
        // Alone at the bottom, the bar reaches the screen's bottom edge.
        EXPECT_EQ(view->missingBar()->mapTo(view.get(), QPoint(0, view->missingBar()->height())).y(), view->height());
    }
}

TEST_F(RecordingLibrary, MissingBarKeepsItsHeightWhenTheUndoBannerLeaves)
{
    auto stale = addTake("Stale");
    auto a = addTake("A");
    auto b = addTake("B");
    removeFile(stale);
    auto view = makeView();
    ASSERT_TRUE(view->isShowingMissingBar());
    const int barHeight = view->missingBar()->height();
    // This parent makes room for both the bar and the banner. It has to grow while the banner is
    // in and return to exactly the bar's height afterwards, or a gap would stay at the bottom of
    // the screen.
    QWidget* inset = view->missingBar()->parentWidget();
    ASSERT_EQ(inset->height(), barHeight);
    const auto leaveBy = [&](const std::function<void()>& leave) {
        // Jumps the entrance to its last frame, so the height is taken with the banner fully in
        // and without real time passing. The transition is asked for again after leave, when it is
        // the exit that has to be finished.
        view->undoBanner()->transition()->setCurrentTime(view->undoBanner()->transition()->duration());
        ASSERT_GT(inset->height(), barHeight);
        leave();
        // The banner's exit runs to its end.
        auto* exit = view->undoBanner()->transition();
        exit->setCurrentTime(exit->duration());
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->undoBanner()->isHidden());
        EXPECT_EQ(inset->height(), barHeight);
        EXPECT_EQ(inset->mapTo(view.get(), QPoint(0, inset->height())).y(), view->height());
    };
    view->controller().moveToRecentlyDeleted(a);
    // Both ways for the banner to go are tried: here the offer runs out, and for the second take
    // the undo button is clicked.
    leaveBy([&] { scheduler.advance(RecordingLibraryController::kUndoSeconds); });
    view->controller().moveToRecentlyDeleted(b);
    leaveBy([&] { view->undoBanner()->undoButton()->click(); });
}

TEST_F(RecordingLibrary, TitleSitsWhereEveryRootPageHasIt)
{
    auto view = makeView();
    PlaceholderPage other(QStringLiteral("首页"));
    // Both pages need the same size and an event turn before positions are compared, since each
    // one lays out its title within its own width.
    other.resize(view->size());
    other.show();
    QCoreApplication::processEvents();
    auto* otherTitle = other.findChild<QLabel*>();
    ASSERT_NE(otherTitle, nullptr);
    EXPECT_EQ(view->titleLabel()->mapTo(view.get(), QPoint()), otherTitle->mapTo(&other, QPoint()));
    EXPECT_EQ(view->titleLabel()->font(), otherTitle->font());
}

TEST_F(RecordingLibrary, OnlyPlayableFilesCountAndADamagedStoreListsEachTakeOnce)
{
    auto real = addTake("Real");
    auto folder = addTake("A folder");
    auto loop = addTake("A loop");
    // Both names stay in the folder but neither stands for a movie: one becomes a directory, the
    // other a link to itself that can never be followed to a file. The name being there must not
    // be enough, so both takes count as missing and have a size of 0.
    QFile::remove(folder->filePath());
    QDir().mkpath(folder->filePath());
    QFile::remove(loop->filePath());
    ASSERT_EQ(::symlink(loop->filePath().toLocal8Bit().constData(), loop->filePath().toLocal8Bit().constData()), 0);
    monitor->reload();
    RecordingLibraryController library(context(), monitor.get(), scheduler, clock);
    EXPECT_EQ(titles(library.visibleRecordings()), QStringList({ "Real" }));
    EXPECT_EQ(titles(library.missingRecordings()), QStringList({ "A loop", "A folder" }));
    EXPECT_EQ(fileSizeAt(folder->filePath()), 0);
    EXPECT_EQ(fileSizeAt(loop->filePath()), 0);

    // A damaged store holds the one take twice: it is listed once, also
    // after the folder changes.
    ASSERT_TRUE(
        test::sqliteExecute(libraryPath, "INSERT INTO RecordingItem SELECT * FROM RecordingItem WHERE title = 'Real'"));
    // The row was doubled directly in the database, past the context that is already open, so the
    // library is opened again to read it. The table now has four rows for three takes, and the
    // controller has to report three.
    auto reopened = openLibrary(libraryPath, &scheduler);
    ASSERT_TRUE(reopened.has_value());
    // Declared after the reopened library, whose context it uses, so that the view is destroyed
    // first.
    RecordingLibraryView view({ &(*reopened)->mainContext(), monitor.get(), &scheduler, &clock, &reveal }, {});
    view.show();
    EXPECT_EQ(view.controller().recordings().size(), 3u);
    EXPECT_EQ(titles(view.controller().visibleRecordings()), QStringList({ "Real" }));
    monitor->reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.rowCount(), 1);
}

TEST_F(RecordingLibrary, UndoCoversEveryMoveOfTheLastFiveSeconds)
{
    auto a = addTake("A");
    auto b = addTake("B");
    monitor->reload();
    RecordingLibraryController library(context(), monitor.get(), scheduler, clock);

    // In seconds: A is moved at 0 and B at 3, which carries the offer on to 8, so it still stands
    // at 6. Offering A again at 6 renews it to 11 without listing A twice. At 10.9 it is still
    // there, and at 11.1 it is gone.
    library.moveToRecentlyDeleted(a);
    scheduler.advance(3);
    library.moveToRecentlyDeleted(b);
    EXPECT_EQ(library.pendingUndoRecordings().size(), 2u);
    // The second move renewed the 5 seconds.
    scheduler.advance(3);
    EXPECT_TRUE(library.hasPendingUndo());
    // A take offered again is listed once.
    library.showUndo({ a });
    EXPECT_EQ(library.pendingUndoRecordings().size(), 2u);
    scheduler.advance(4.9);
    EXPECT_TRUE(library.hasPendingUndo());
    scheduler.advance(0.2);
    EXPECT_FALSE(library.hasPendingUndo());
    // The takes stay in the recently deleted area.
    EXPECT_NE(a->deletedAt(), std::nullopt);
    EXPECT_NE(b->deletedAt(), std::nullopt);

    // A null take is ignored and must not start an offer.
    library.moveToRecentlyDeleted(nullptr);
    EXPECT_FALSE(library.hasPendingUndo());
}

TEST_F(RecordingLibrary, FailedSavesPutTheTakesBackAndSayWhy)
{
    auto a = addTake("A");
    auto b = addTake("B");
    monitor->reload();
    auto view = makeView();
    auto& library = view->controller();

    // Only the next save fails. The take has to lose its deletion date again and no undo may be
    // offered, as there is nothing to take back; the reason goes to the controller's error, which
    // the screen shows in its alert.
    failNextSave("disk full");
    library.moveToRecentlyDeleted(a);
    EXPECT_EQ(a->deletedAt(), std::nullopt);
    EXPECT_FALSE(library.hasPendingUndo());
    EXPECT_EQ(library.operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    ASSERT_NE(view->operationErrorAlert()->alert(), nullptr);
    EXPECT_EQ(view->operationErrorAlert()->alert()->informativeText(), library.operationError());
    // Dismissing the alert also clears the error in the controller, so the later check on
    // operationError sees the failure of the undo and not this one.
    view->operationErrorAlert()->dismiss();
    EXPECT_EQ(library.operationError(), std::nullopt);

    library.moveToRecentlyDeleted(a);
    library.moveToRecentlyDeleted(b);
    // Moves the clock on from the time of the two moves, so that a new deletion date can be told
    // from the old one. When the undo cannot be saved, both takes get the time of the failure, 2
    // seconds later, and stay in the offer.
    clock.advance(2);
    failNextSave("disk full");
    library.undoMove();
    // Deleted again as of the failure; the offer runs out on its own.
    EXPECT_EQ(a->deletedAt(), clock.now());
    EXPECT_EQ(b->deletedAt(), clock.now());
    EXPECT_EQ(library.pendingUndoRecordings().size(), 2u);
    EXPECT_EQ(library.operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    scheduler.advance(5);
    EXPECT_FALSE(library.hasPendingUndo());
}

TEST_F(RecordingLibrary, DeletingByOffsetUsesTheFilteredList)
{
    addTake("alpha one");
    auto beta = addTake("beta");
    auto alphaTwo = addTake("alpha two");
    monitor->reload();
    RecordingLibraryController library(context(), monitor.get(), scheduler, clock);
    library.setSearch("alpha");
    // The search leaves "alpha two" at 0 and "alpha one" at 1. Offset 0 moves the first, and 7
    // lies past the end and is skipped without stopping the rest. The vector is spelled out to
    // choose the overload that takes offsets.
    library.moveToRecentlyDeleted(std::vector<int> { 0, 7 });
    EXPECT_NE(alphaTwo->deletedAt(), std::nullopt);
    EXPECT_EQ(beta->deletedAt(), std::nullopt);
    EXPECT_EQ(library.pendingUndoRecordings().size(), 1u);
    library.dismissUndo();
    // The old offer was dismissed first, so a pending undo here could only come from this call.
    // With no valid offset there is nothing to move and nothing to offer.
    library.moveToRecentlyDeleted(std::vector<int> { 5 });
    EXPECT_FALSE(library.hasPendingUndo());
}

TEST_F(RecordingLibrary, RowsOpenRenameRevealAndDelete)
{
    auto a = addTake("A");
    auto b = addTake("");
    monitor->reload();
    auto view = makeView();
    ASSERT_EQ(view->rowCount(), 2);
    // The take without a title is newer and comes first, under a wording made for the list; its
    // stored title stays empty.
    EXPECT_EQ(view->rowTitles(), QStringList({ appLocalizedString("未命名视频"), "A" }));
    RecordingListView* list = view->listView();
    const QModelIndex first = view->listModel()->index(0);
    const QModelIndex second = view->listModel()->index(1);

    // The reveal item is there only while the movie is.
    std::unique_ptr<QMenu> menu(view->buildContextMenu(1, nullptr));
    // Row 1 is A, with its movie still in place. Rename comes first in the menu and reveal second,
    // which the triggers by position rely on. The menu has no parent, so the unique_ptr owns it.
    ASSERT_EQ(menu->actions().size(), 4);
    menu->actions()[1]->trigger();
    EXPECT_EQ(reveal.revealed, QList<QUrl> { a->fileURL() });
    QFile::remove(a->filePath());
    // The monitor has not been reloaded since the file went, so the menu has to look at the disk
    // itself while it is being built.
    menu.reset(view->buildContextMenu(1, nullptr));
    EXPECT_EQ(menu->actions().size(), 3);

    menu->actions().front()->trigger();
    ASSERT_NE(view->renameSheet(), nullptr);
    EXPECT_EQ(view->renameSheet()->titleField()->text(), "A");
    view->renameSheet()->reject();
    // The keys act on the list's current row, so the list needs both the focus and a current index
    // before F2 is sent.
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(first);
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_NE(view->renameSheet(), nullptr);
    // The field starts from the stored title, which is empty, and not from the wording the list
    // shows in its place.
    EXPECT_EQ(view->renameSheet()->titleField()->text(), "");
    view->renameSheet()->reject();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    ASSERT_NE(view->detailSheet(), nullptr);
    EXPECT_EQ(view->detailSheet()->detailView()->recording(), a);
    view->detailSheet()->reject();

    // Delete on the keyboard's row: the list's delete action.
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(first);
    QTest::keyClick(list, Qt::Key_Delete);
    // Row 0 is the take without a title, so the key must have moved b and not the take that was
    // just open in the sheet.
    EXPECT_NE(b->deletedAt(), std::nullopt);
    EXPECT_TRUE(view->undoBanner()->isShown());

    // Leaving the screen forfeits the undo; the take stays deleted.
    view->hide();
    EXPECT_FALSE(view->controller().hasPendingUndo());
    EXPECT_NE(b->deletedAt(), std::nullopt);
}

TEST_F(RecordingLibrary, NoRowLooksChosenAfterTheListChangesUnderTheMouse)
{
    auto stale = addTake("Stale");
    auto a = addTake("A");
    auto b = addTake("B");
    removeFile(stale);
    auto view = makeView();
    RecordingListView* list = view->listView();
    // Gathers every row the list would draw as chosen. What counts is the look and not the current
    // index, which may well stay set while nothing is highlighted.
    const auto highlighted = [&] {
        QList<int> rows;
        for (int row = 0; row < view->rowCount(); ++row)
            if (list->isHighlighted(view->listModel()->index(row)))
                rows << row;
        return rows;
    };
    // The user clicks the move in the context menu, then undo, then the
    // clean-up, all with the mouse: no row is left looking chosen.
    list->setFocus(Qt::MouseFocusReason);
    std::unique_ptr<QMenu> menu(view->buildContextMenu(0, nullptr));
    // The move to the recently deleted area is the last entry in the menu.
    menu->actions().last()->trigger();
    QCoreApplication::processEvents();
    view->undoBanner()->undoButton()->click();
    QCoreApplication::processEvents();
    // Guards the next check: in a list without rows nothing could be highlighted anyway.
    ASSERT_EQ(view->rowCount(), 2);
    EXPECT_TRUE(highlighted().isEmpty()) << "after undo";
    list->setFocus(Qt::MouseFocusReason);
    view->removeStaleButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(highlighted().isEmpty()) << "after removing stale entries";
    // With the keyboard, the keyboard's row shows.
    list->setFocus(Qt::TabFocusReason);
    // After focus by Tab and a key press exactly one row must be marked, or the user could not see
    // which take Delete or F2 would act on.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(highlighted().size(), 1);
}

TEST_F(RecordingLibrary, AFolderEventTouchesOnlyTheRowsWhoseFilesChanged)
{
    std::vector<std::shared_ptr<RecordingItem>> takes;
    for (int i = 0; i < 6; ++i)
        takes.push_back(addTake(QStringLiteral("Take %1").arg(i)));
    monitor->reload();
    auto view = makeView();
    RecordingListModel* model = view->listModel();
    ASSERT_EQ(model->rowCount(), 6);
    // The spies are never cleared, so each count covers all the steps up to that point. Exactly
    // one dataChanged at the rename thus also says that the movie's leaving and coming back sent
    // none.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    // An unrelated file: nothing changes at all.
    QFile(RecordingItem::recordingsDirectory() + "/notes.txt").open(QIODevice::WriteOnly);
    monitor->reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.size() + removed.size() + inserted.size() + changed.size(), 0);

    // One movie goes and comes back: one row leaves and returns in place.
    const QByteArray bytes = "not really a movie";
    QFile::remove(takes[2]->filePath());
    monitor->reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(removed.size(), 1);
    // rowsRemoved and rowsInserted carry the parent, the first row and the last row, so position 1
    // is the first row touched.
    EXPECT_EQ(removed.front().at(1).toInt(), 3); // newest first: take 2 is the fourth row
    QFile back(takes[2]->filePath());
    back.open(QIODevice::WriteOnly);
    back.write(bytes);
    // Closed before the reload, so that the bytes are in the file and no longer in QFile's buffer
    // when the folder is read.
    back.close();
    monitor->reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 3);

    // A rename reports that one row changed.
    takes[4]->setTitle("Renamed");
    ASSERT_TRUE(context().save().has_value());
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.size(), 1);
    // Take 4 is the second newest, hence row 1. The first argument of dataChanged is the top left
    // index of the changed range.
    EXPECT_EQ(changed.front().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(view->rowTitles().at(1), "Renamed");
    // A reset would make an attached view drop its current row and selection, so the whole
    // sequence has to do without one.
    EXPECT_EQ(resets.size(), 0);

    // Searching narrows the same model.
    view->searchField()->setText("renamed");
    EXPECT_EQ(view->rowTitles(), QStringList({ "Renamed" }));
    view->searchField()->clear();
    EXPECT_EQ(view->rowCount(), 6);
}

TEST_F(RecordingLibrary, DeleteMovesOnToTheNeighbourAndTheUndoLeavesTheCurrentTake)
{
    // Newest first: Echo, Delta, Charlie, Bravo, Alpha.
    const struct {
        int current;
        QStringList deleted;
        QString currentAfter;
    } cases[] = {
        { 1, { "Charlie", "Delta" }, "Bravo" },
        { 3, { "Alpha", "Bravo" }, "Charlie" },
    };
    // In the first case Delta goes, Charlie moves up into its place and goes next, and Bravo
    // becomes current. In the second Bravo goes, then Alpha; with nothing below Alpha the current
    // row steps up to Charlie.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        std::vector<std::shared_ptr<RecordingItem>> takes;
        for (const char* title : { "Alpha", "Bravo", "Charlie", "Delta", "Echo" })
            takes.push_back(addTake(title));
        monitor->reload();
        auto view = makeView();
        RecordingListView* list = view->listView();
        ASSERT_EQ(view->rowTitles(), QStringList({ "Echo", "Delta", "Charlie", "Bravo", "Alpha" }));
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(c.current, 0));
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(list, Qt::Key_Delete);
            QCoreApplication::processEvents();
        }
        // Gathered in the order the takes were added and not the order they were deleted, so
        // Charlie comes before Delta although Delta went first.
        QStringList deleted;
        for (const auto& take : takes)
            if (take->deletedAt())
                deleted << take->title();
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(view->rowTitles().value(list->currentIndex().row()), c.currentAfter);

        // The current row has to follow its take and not its number: in the first case Delta and
        // Charlie return above Bravo, which goes from row 1 to row 3 and must still be current.
        view->undoBanner()->undoButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->rowCount(), 5);
        EXPECT_EQ(view->rowTitles().value(list->currentIndex().row()), c.currentAfter);
        // The view goes first, so that it does not show takes that are being removed from the
        // context. The clean-up is needed because the undo brought all five back: the next round
        // would add five more and find ten titles where it expects five.
        view.reset();
        for (const auto& take : takes)
            context().remove(take);
        ASSERT_TRUE(context().save().has_value());
    }
}

TEST_F(RecordingLibrary, ANewSearchShowsItsResultsFromTheTop)
{
    // Every fourth take from number 1 on is a Keynote: 1, 5 and so on up to 37, which makes 10 of
    // the 40. The newest is first, so "Keynote 37" has to head the results.
    for (int i = 0; i < 40; ++i)
        addTake(QStringLiteral("%1 %2").arg(i % 4 == 1 ? "Keynote" : "Rehearsal").arg(i, 2, 10, QLatin1Char('0')));
    monitor->reload();
    auto view = makeView();
    RecordingListView* list = view->listView();
    ASSERT_EQ(view->rowCount(), 40);

    test::turnWheel(list->viewport(), list->viewport()->rect().center(), -20);
    // The list must really have left the top, or finding the scroll bar at 0 after the search
    // would prove nothing.
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    view->searchField()->setFocus();
    // Typed key by key, so the list is narrowed through several partial searches and has to end at
    // the top after the last of them.
    QTest::keyClicks(view->searchField(), "keynote");
    QCoreApplication::processEvents();
    ASSERT_EQ(view->rowCount(), 10);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->indexAt(QPoint(list->viewport()->width() / 2, 10)).row(), 0) << "the first match at the top";
    EXPECT_EQ(view->rowTitles().value(0), "Keynote 37");
}
