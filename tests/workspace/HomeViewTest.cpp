// The home dashboard as a person meets it: what each state shows, where its
// buttons and rows lead, the side panel by width, the keys it names, and the
// undo banner of a video moved away from its detail sheet.
#include "workspace/HomeView.h"
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"

#include "model/RecordingItem.h"
#include "platform/i18n/AppLanguage.h"
#include "platform/i18n/Localization.h"
#include "recordings/CompactRecordingCard.h"
#include "recordings/RecordingDetailSheet.h"
#include "ui/ParagraphView.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSectionHeader.h"
#include "ui/VelmoraUndoBanner.h"
#include "workspace/HomeDashboardController.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include "workspace/HomeFixture.h"

#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

using namespace lunavek;

namespace {

// Shows a HomeView without a main window around it. What the screen asks of its surroundings ends
// up in the vectors and the counter below, where a test can compare it.
class HomeScreen : public test::HomeTest {
protected:
    void SetUp() override
    {
        test::HomeTest::SetUp();
        // The tests compare literal Chinese texts, so the language must not depend on the machine
        // they run on.
        platform::Preferences::shared().setAppLanguage("zh-Hans");
    }
    void TearDown() override { platform::Preferences::shared().remove("appLanguage"); }

    // The actions capture the fixture and the services point at its members, so the view must not
    // outlive the test; the tests hold it in a local variable. Events are handled before it is
    // returned, so sizes and positions can be read at once.
    std::unique_ptr<HomeView> makeHome(int width = 1000, int height = 720)
    {
        HomeView::Actions actions;
        actions.openScript = [this](const auto& script) { opened.push_back(script); };
        actions.openPreparation = [this](const auto& script) { prepared.push_back(script); };
        actions.newScript = [this] { ++newScripts; };
        actions.selectTab = [this](RootTab tab) { tabs.push_back(tab); };
        actions.newScriptKeys = [] { return QKeySequence(Qt::CTRL | Qt::Key_N); };
        actions.saveKeys = [] { return QKeySequence(Qt::CTRL | Qt::Key_S); };
        auto home = std::make_unique<HomeView>(
            HomeView::Services { &context(), monitor.get(), &scheduler, &clock, &reveal }, std::move(actions));
        home->resize(width, height);
        home->show();
        QCoreApplication::processEvents();
        return home;
    }

    std::vector<std::shared_ptr<ScriptItem>> opened;
    std::vector<std::shared_ptr<ScriptItem>> prepared;
    std::vector<RootTab> tabs;
    int newScripts = 0;
};

// Brings a running transition of the banner to its end, so a test needn't wait for the animation
// in real time. The events handled afterwards let the banner act on that end before its state is
// checked.
void finishTransition(VelmoraUndoBanner* banner)
{
    if (auto* transition = banner->transition(); transition->state() == QAbstractAnimation::Running)
        transition->setCurrentTime(transition->duration());
    QCoreApplication::processEvents();
}

TEST_F(HomeScreen, AnEmptyLibraryWelcomes)
{
    // A script without title and body is in the library, yet the screen counts 0 scripts and
    // welcomes: blank scripts are treated as not there.
    addScript("", "");
    auto home = makeHome();
    EXPECT_EQ(home->headingText(), "每一句，都从容。");
    EXPECT_EQ(home->scriptsMetric()->value(), 0);
    EXPECT_EQ(home->recordingsMetric()->value(), 0);
    EXPECT_TRUE(home->isShowingWelcomeCard());
    EXPECT_FALSE(home->isShowingContinueCard());
    EXPECT_TRUE(home->isShowingRecentHint());
    // With no rows to show, the header has no button leading to the full list either.
    EXPECT_EQ(home->recentHeader()->actionButton(), nullptr);
    EXPECT_FALSE(home->isShowingNewestVideo());
    EXPECT_EQ(home->windowTitle(), "工作室");

    // Both create buttons start a new script.
    QTest::mouseClick(home->welcomeButton(), Qt::LeftButton);
    QTest::mouseClick(home->newScriptButton(), Qt::LeftButton);
    EXPECT_EQ(newScripts, 2);
}

TEST_F(HomeScreen, ScriptsLeadToTheirEditorAndTheContinueCardToPreparation)
{
    // Seven scripts in all, the newest last. From the top the recent rows are then "Title only",
    // the untitled one, "Script 5" and "Script 4"; the other three don't fit.
    for (int i = 1; i <= 5; ++i)
        addScript(QStringLiteral("Script %1").arg(i), QStringLiteral("Body %1").arg(i));
    auto titled = addScript("", "Untitled body");
    addScript("Title only", "");
    auto home = makeHome();

    EXPECT_EQ(home->headingText(), "准备好，继续表达。");
    EXPECT_EQ(home->scriptsMetric()->value(), 7);
    ASSERT_TRUE(home->isShowingContinueCard());
    EXPECT_FALSE(home->isShowingWelcomeCard());
    // An empty title reads as untitled; the newer title-only script has
    // nothing to read.
    EXPECT_EQ(home->continueTitleText(), appLocalizedString("未命名文稿"));
    EXPECT_EQ(home->continuePreviewText(), "Untitled body");
    // The continue card leads to preparation, while the rows below lead to the editor, so the two
    // are recorded in separate vectors.
    QTest::mouseClick(home->continueButton(), Qt::LeftButton);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared.front(), titled);

    // Four rows at most, newest first; a click or Return opens the editor.
    QListView* list = home->recentList();
    ASSERT_EQ(home->recentModel()->rowCount(), 4);
    EXPECT_EQ(home->recentModel()->scriptAt(0)->title(), "Title only");
    // The list is as tall as its four rows together, so it has no need to scroll inside the page.
    EXPECT_EQ(list->height(), 4 * list->sizeHintForRow(0));
    const QRect second = list->visualRect(home->recentModel()->index(1));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), titled);
    // Making row 2 current opens nothing by itself: after Return there is exactly one more opened
    // script, "Script 5".
    list->setCurrentIndex(home->recentModel()->index(2));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back()->title(), "Script 5");

    ASSERT_NE(home->recentHeader()->actionButton(), nullptr);
    QTest::mouseClick(home->recentHeader()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(tabs, (std::vector<RootTab> { RootTab::scripts }));
}

// A long body gives the continue card only its start: three lines of it,
// cut with an ellipsis.
TEST_F(HomeScreen, TheContinueCardPreviewsTheStartOfALongBody)
{
    // The sentence has 40 characters with its last space, so the body comes to 1,040,000
    // characters, far more than a card can show.
    const QString body = QStringLiteral("Good evening and welcome to the launch. ").repeated(26'000);
    addScript("Keynote", body);
    auto home = makeHome();
    ASSERT_TRUE(home->isShowingContinueCard());
    const QString preview = home->continuePreviewText();
    EXPECT_LE(preview.size(), HomeView::continuePreviewLimit);
    // The preview is an exact start of the body, without an ellipsis in its text. The cut a person
    // sees comes from the paragraph, which elides at its third line.
    EXPECT_TRUE(body.startsWith(preview));
    // Found by its object name, so renaming that child in the view makes this lookup give null.
    auto* paragraph = home->continueCard()->findChild<ParagraphView*>(QStringLiteral("continuePreview"));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->lineCount(), 3);
    EXPECT_TRUE(paragraph->isElided());
}

TEST_F(HomeScreen, FollowsTypingInAnEditorOfAnyWindow)
{
    auto only = addScript("Draft", "First words");
    auto home = makeHome();
    ASSERT_EQ(home->continuePreviewText(), "First words");

    // Nothing is saved here: the screen follows the change in the shared object, as soon as the
    // events are handled.
    only->setBody("First words, and more");
    QCoreApplication::processEvents();
    EXPECT_EQ(home->continuePreviewText(), "First words, and more");

    // Emptied in an editor: it leaves the screen without being deleted.
    only->setTitle("");
    // Both fields have to be empty. A script with only a title, or only a body, would still count
    // and keep its place.
    only->setBody("");
    QCoreApplication::processEvents();
    EXPECT_EQ(home->scriptsMetric()->value(), 0);
    EXPECT_TRUE(home->isShowingWelcomeCard());
    EXPECT_TRUE(home->isShowingRecentHint());
    EXPECT_EQ(home->recentHeader()->actionButton(), nullptr);
}

TEST_F(HomeScreen, TheSidePanelStandsBesideTheCardWhereThereIsRoom)
{
    addScript("Talk", "Words");
    auto home = makeHome(1000);
    ASSERT_TRUE(home->isShowingSidePanel());
    // The panel has a fixed width, and the card beside it must still get its minimum.
    EXPECT_EQ(home->sidePanel()->width(), HomeView::sidePanelWidth);
    EXPECT_GE(home->continueCard()->width(), HomeView::continueCardMinimumWidth);
    EXPECT_EQ(home->shortcutKeyTexts(), (QStringList { "Ctrl+N", "Ctrl+S", "Space" }));

    // Too narrow for both side by side: the panel gives way and the card stays.
    home->resize(560, 720);
    QCoreApplication::processEvents();
    EXPECT_FALSE(home->isShowingSidePanel());
    EXPECT_TRUE(home->isShowingContinueCard());
    // Nothing wider than the screen: no sideways scrolling.
    EXPECT_LE(home->scrollArea()->widget()->width(), home->scrollArea()->viewport()->width());

    // Back to the first width, to see that the panel returns and was not dropped for good.
    home->resize(1000, 720);
    QCoreApplication::processEvents();
    EXPECT_TRUE(home->isShowingSidePanel());
}

TEST_F(HomeScreen, TheNewestVideoOpensItsSheetAndItsMoveCanBeUndone)
{
    auto script = addScript("Talk", "Words");
    auto older = addTake(*script, "Older");
    auto newest = addTake(*script, "Newest");
    // Added last, but without a movie file. It must neither count nor take the card from "Newest",
    // so the number of recordings is 2 and not 3.
    addTake(*script, "No movie", false);
    monitor->reload();
    auto home = makeHome();
    ASSERT_TRUE(home->isShowingNewestVideo());
    EXPECT_EQ(home->recordingsMetric()->value(), 2);
    ASSERT_NE(home->newestVideoCard(), nullptr);
    EXPECT_EQ(home->newestVideoCard()->recording(), newest);

    QTest::mouseClick(home->videoHeader()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(tabs, (std::vector<RootTab> { RootTab::recordings }));

    QTest::mouseClick(home->newestVideoButton(), Qt::LeftButton);
    ASSERT_NE(home->detailSheet(), nullptr);
    // Confirms the move directly on the sheet's view, without going through a question to the
    // user.
    home->detailSheet()->detailView()->confirmMoveToRecentlyDeleted();
    QCoreApplication::processEvents();
    // The move only gives the video a deletion date. The record stays, which is what makes the
    // undo possible.
    EXPECT_NE(newest->deletedAt(), std::nullopt);
    finishTransition(home->undoBanner());
    EXPECT_TRUE(home->undoBanner()->isShown());
    // The next newest video with a movie takes over the card at once, and the count goes from 2 to
    // 1.
    EXPECT_EQ(home->newestVideoCard()->recording(), older);
    EXPECT_EQ(home->recordingsMetric()->value(), 1);

    // A failed undo marks it deleted again as of now and says why.
    clock.advance(2);
    failNextSave("disk full");
    QTest::mouseClick(home->undoBanner()->undoButton(), Qt::LeftButton);
    EXPECT_EQ(newest->deletedAt(), clock.now());
    EXPECT_EQ(home->operationErrorAlert()->message(),
        wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    home->operationErrorAlert()->dismiss();
    // Dismissing the alert also clears the error in the controller, but the undo stays on offer
    // for a second try.
    EXPECT_EQ(home->controller().operationError(), std::nullopt);
    EXPECT_TRUE(home->undoBanner()->isShown());

    // Then it goes through: the video is back on the card.
    QTest::mouseClick(home->undoBanner()->undoButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(newest->deletedAt(), std::nullopt);
    EXPECT_FALSE(home->controller().hasPendingUndo());
    EXPECT_EQ(home->newestVideoCard()->recording(), newest);

    // Keyboard: Return on the focused card opens the sheet again (the
    // first closed itself after the move).
    EXPECT_EQ(home->detailSheet(), nullptr);
    // A key press goes to the focused widget, so the card gets the focus first, the way Tab would
    // give it.
    home->newestVideoButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(home->newestVideoButton(), Qt::Key_Return);
    ASSERT_NE(home->detailSheet(), nullptr);
    EXPECT_TRUE(home->detailSheet()->isVisible());
    home->detailSheet()->close();
}

TEST_F(HomeScreen, LeavingTheScreenForfeitsTheUndo)
{
    auto script = addScript("Talk", "Words");
    auto take = addTake(*script, "Take");
    auto home = makeHome();
    // The controller is only told of a video that has been moved away already; offering the undo
    // doesn't delete anything.
    moveAway(take);
    home->controller().showRecordingUndo(take);
    ASSERT_TRUE(home->controller().hasPendingUndo());

    // Called directly, as no navigation around the view would do it here. The offer is dropped,
    // but the video stays deleted.
    home->pageAboutToHide();
    EXPECT_FALSE(home->controller().hasPendingUndo());
    EXPECT_NE(take->deletedAt(), std::nullopt);

    // The banner also goes once its 5 seconds are up.
    home->controller().showRecordingUndo(take);
    // Only the scheduler moves, so the 5 seconds pass without waiting.
    scheduler.advance(5);
    EXPECT_FALSE(home->controller().hasPendingUndo());
    // The pending undo ends at once, while the banner still has its way out to run. It counts as
    // hidden only after that transition.
    finishTransition(home->undoBanner());
    EXPECT_FALSE(home->undoBanner()->isShown());
}

TEST_F(HomeScreen, FollowsTheInterfaceLanguage)
{
    // Without a title the card shows a word of the interface, "Untitled Script" in English, so the
    // switch of language can be seen there too.
    addScript("", "正文");
    auto home = makeHome();
    // The application's language switch re-translates every open widget.
    AppLanguage language(platform::Preferences::shared());
    // The AppLanguage object must exist before the preference changes, and stay alive while the
    // events are handled, as it is what passes the change on to the open view.
    platform::Preferences::shared().setAppLanguage("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(home->windowTitle(), "Studio");
    EXPECT_EQ(home->headingText(), "Ready when you are.");
    EXPECT_EQ(home->continueTitleText(), "Untitled Script");
}

TEST_F(HomeScreen, RecentScriptsTellTheirAgeAnewEveryMinute)
{
    addScript("Draft", "First words");
    auto home = makeHome();
    QWidget* rows = home->recentList()->viewport();
    const QImage fresh = rows->grab().toImage();
    // Only the clock moves, so the rows are out of date but nothing has told them to repaint yet.
    clock.advance(ScriptRowDelegate::relativeTimeRefreshSeconds);
    test::PaintCounter paints(rows);
    QCoreApplication::processEvents();
    // Paints still pending from before have been handled by now. Starting again at zero leaves
    // only those that the refresh causes.
    paints.count = 0;
    scheduler.advance(ScriptRowDelegate::relativeTimeRefreshSeconds);
    QCoreApplication::processEvents();
    // The count matters as much as the picture: grabbing paints the rows anew by itself, so a new
    // image alone wouldn't prove that the timer repaints them. For the same reason the count is
    // read before the next grab.
    EXPECT_GE(paints.count, 1);
    EXPECT_NE(rows->grab().toImage(), fresh);
}

} // namespace
