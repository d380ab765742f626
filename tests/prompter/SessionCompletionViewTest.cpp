/*
 * Checks the screen that a prompter session puts up when it ends. Most of the tests go through one
 * helper, which opens a hosted session, installs the screen on its view, reads, finishes and, in
 * record mode, lets the fake camera hand over a stored take. The tests then look at the parts
 * shown, press them, and follow the effect into the fakes, the model's phase or the count of
 * dismissals. One test builds the screen directly on the model instead, to get a recorded session
 * that has no movie. Time and camera events come from the fixture, so a test must settle it before
 * it looks at the phase that follows.
 */
#include "prompter/SessionCompletionView.h"

#include "model/RecordingItem.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/PrompterStage.h"
#include "prompter/SessionChromeStyle.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingPlaybackView.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include "prompter/HostedSession.h"
#include "support/FakeFileReveal.h"

#include <QFile>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace lunavek;
using lunavek::test::HostedSession;
using lunavek::test::InterfaceLanguageGuard;

namespace {

const QString kScript = QStringLiteral("第一句。第二句。第三句。");

// A take the session can store: a file in the recordings folder.
FinalizedRecording takeInRecordings()
{
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. A failure here is recorded and the helper still carries on.
    EXPECT_TRUE(RecordingItem::createRecordingsDirectory());
    // A fresh UUID in each name keeps two takes of one test apart, so comparing urls tells which
    // take a player shows.
    const QString path = RecordingItem::recordingsDirectory() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is filler, not a decodable movie; its 4096 bytes agree with the size given in
    // the returned record.
    file.write(QByteArray(4096, 'm'));
    return { QUrl::fromLocalFile(path), 3.0, 4096 };
}

struct Completion : HostedSession {
    test::FakeFileReveal reveal;
    RecordingFileMonitor files { RecordingItem::recordingsDirectory() };
    FinalizedRecording take;

    // A session that ends: prompt-only at once, record mode once its take
    // is stored.
    SessionCompletionView* finish(bool recordVideo, QSize size = { 1024, 700 })
    {
        // The session must be open first, because the installer needs its view, and the installer
        // must run before the session ends, because the end is what brings the screen up.
        open(kScript, recordVideo, false, size);
        installCompletionScreen(*view, { &reveal, &files });
        read();
        model().finishSession();
        if (recordVideo) {
            // The file is written before the camera reports it, so the url the session receives
            // already names a file on disk. The copy kept in the fixture lets a test compare that
            // url later.
            take = takeInRecordings();
            f.fakes.camera->finishTake(take);
        }
        // Lets the pending work of the ending run out; the completed phase is checked only after
        // that.
        f.settle();
        EXPECT_EQ(model().phase(), VantoPhase::completed);
        return screen();
    }

    // The screen is searched for on each call and not remembered, since a session that starts
    // again ends with a new one. The result is null when the page holds no screen.
    SessionCompletionView* screen() const { return view->completionPage()->findChild<SessionCompletionView*>(); }
};

bool shown(QWidget* widget)
{
    // Parts that a session does not need are null, not hidden, so the pointer is tested first.
    // Visibility in Qt also requires visible ancestors, so a part on a hidden screen does not
    // count as shown.
    return widget && widget->isVisible();
}

} // namespace

TEST(SessionCompletionView, APromptOnlySessionShowsTheCheckmarkTitleAndTwoButtonsOnly)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    Completion c;
    SessionCompletionView* screen = c.finish(false);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(c.view->stage()->isVisible());
    EXPECT_TRUE(shown(screen->checkmark()));
    EXPECT_EQ(screen->title()->text(), QStringLiteral("本次提词完成"));
    EXPECT_EQ(screen->badge(), nullptr);
    EXPECT_EQ(screen->player(), nullptr);
    EXPECT_EQ(screen->savedVideoActions(), nullptr);
    EXPECT_EQ(screen->anotherTakeButton()->text(), QStringLiteral("再来一条"));
    EXPECT_EQ(screen->returnButton()->text(), QStringLiteral("返回文稿"));
    EXPECT_TRUE(shown(screen->anotherTakeButton()));
    EXPECT_TRUE(shown(screen->returnButton()));
    // Nothing else: the column holds exactly these four.
    int visibleParts = 0;
    // Only direct children are counted, so widgets nested inside a part add nothing. A hidden
    // child adds 0 and a visible one 1, which makes the sum the number of parts on view.
    for (QWidget* part : screen->column()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        visibleParts += part->isVisible();
    EXPECT_EQ(visibleParts, 4);

    QTest::mouseClick(screen->returnButton(), Qt::LeftButton);
    EXPECT_EQ(c.f.dismissals, 1);
}

TEST(SessionCompletionView, ARecordedTakeShowsTheBadgeThePlayerAndTwoEqualActionsOnTheMovie)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    Completion c;
    SessionCompletionView* screen = c.finish(true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title()->text(), QStringLiteral("录制已完成"));
    ASSERT_TRUE(shown(screen->badge()));
    EXPECT_EQ(screen->badge()->text(), QStringLiteral("已保存到 Lunavek 视频库"));
    EXPECT_TRUE(screen->badge()->hasSymbol());

    ASSERT_TRUE(shown(screen->player()));
    EXPECT_EQ(screen->player()->request().url, c.take.url);
    EXPECT_EQ(screen->player()->height(), SessionCompletionView::playerHeight);
    // The width is a whole number of pixels, so the ratio can miss 16:9 slightly; the tolerance
    // absorbs that.
    EXPECT_NEAR(double(screen->player()->width()) / screen->player()->height(), 16.0 / 9, 0.01);

    ASSERT_TRUE(shown(screen->savedVideoActions()));
    QPushButton* share = screen->shareButton();
    QPushButton* reveal = screen->revealButton();
    EXPECT_EQ(share->width(), reveal->width());
    EXPECT_EQ(share->y(), reveal->y());
    EXPECT_GE(share->height(), 44);
    EXPECT_GE(reveal->height(), 44);
    EXPECT_EQ(reveal->text(), QStringLiteral("在文件管理器中显示"));
    EXPECT_EQ(screen->shareButton()->titleKey(), QStringLiteral("分享视频"));

    QTest::mouseClick(reveal, Qt::LeftButton);
    EXPECT_EQ(c.reveal.revealed, QList<QUrl> { c.take.url });
    QTest::mouseClick(share, Qt::LeftButton);
    // The menu is looked up only after the click that opens it. Its first action is triggered
    // directly, with no need to hit a row on the screen, and must end as a copy of the take's url.
    auto* menu = share->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->actions().isEmpty());
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(c.reveal.copied, QList<QUrl> { c.take.url });

    // The player follows the recordings folder.
    const int before = screen->player()->request().revision;
    c.files.reload();
    // Exactly one more, so the check fails both when the reload is missed and when one reload is
    // handled twice.
    EXPECT_EQ(screen->player()->request().revision, before + 1);

    // In a wide window the column keeps to 560 plus its paddings.
    EXPECT_LE(screen->column()->width(), SessionCompletionView::columnMaxWidth + 40);
    // With the default window of 1024 the column must reach its limit of 560 + 40 = 600, not
    // merely stay below it.
    EXPECT_EQ(screen->column()->width(), SessionCompletionView::columnMaxWidth + 40);
}

TEST(SessionCompletionView, ARecordedSessionWithoutAMovieShowsTitleAndBadgeButNoPlayerOrActions)
{
    HostedSession s;
    s.open(kScript, true);
    s.read();
    // The session is still reading and no take was handed over, which is the state this test
    // needs: record mode without a saved movie.
    ASSERT_FALSE(s.model().camera().savedMovie());
    test::FakeFileReveal reveal;
    // The fake is declared before the screen and so is destroyed after it, which keeps the address
    // passed here valid for the screen's whole life. No folder monitor is given.
    SessionCompletionView screen(s.model(), { &reveal, nullptr });
    screen.resize(800, 600);
    screen.show();
    EXPECT_TRUE(shown(screen.badge()));
    EXPECT_EQ(screen.player(), nullptr);
    EXPECT_EQ(screen.savedVideoActions(), nullptr);
    EXPECT_TRUE(shown(screen.anotherTakeButton()));
}

TEST(SessionCompletionView, AnotherTakeLeavesTheScreenAtOnceAndTheNextEndGetsAFreshOne)
{
    Completion c;
    // A QPointer turns null when its object is destroyed, so the later checks can tell a deleted
    // screen from one that is only hidden.
    QPointer<SessionCompletionView> first = c.finish(true);
    ASSERT_TRUE(first);
    QPointer<RecordingPlaybackView> player = first->player();
    QTest::mouseClick(first->anotherTakeButton(), Qt::LeftButton);
    // The next take's task starts on the next turn of the event loop, with
    // no time passing.
    QCoreApplication::processEvents();
    EXPECT_NE(c.model().phase(), VantoPhase::completed);
    EXPECT_TRUE(c.view->stage()->isVisible());
    EXPECT_FALSE(first->isVisible());
    c.f.settle();
    // Deferred deletions are not carried out by processEvents, so they are sent by hand. A null
    // receiver means those of all objects in this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(player); // the player went with it
    EXPECT_EQ(c.view->completionPage()->findChild<SessionCompletionView*>(), nullptr);

    // The same session starts again and ends with a screen of its own.
    c.f.fakes.camera->writeFirstFrame();
    c.f.settle();
    ASSERT_EQ(c.model().phase(), VantoPhase::reading);
    c.model().finishSession();
    const FinalizedRecording second = takeInRecordings();
    c.f.fakes.camera->finishTake(second);
    c.f.settle();
    ASSERT_EQ(c.model().phase(), VantoPhase::completed);
    SessionCompletionView* next = c.screen();
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->player());
    // The second take has its own UUID, so this match shows that the new screen did not keep the
    // first movie.
    EXPECT_EQ(next->player()->request().url, second.url);
}

TEST(SessionCompletionView, TheColumnIsCentredInATallWindowAndScrollsInAShortOne)
{
    Completion tall;
    SessionCompletionView* screen = tall.finish(false, { 1024, 900 });
    ASSERT_TRUE(screen);
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // A maximum of 0 means that the content fits and there is nothing to scroll.
    EXPECT_EQ(bar->maximum(), 0);
    const QRect checkmark = screen->checkmark()->geometry();
    const QRect last = screen->returnButton()->geometry();
    const int above = checkmark.top();
    // QRect::bottom() is top + height - 1, so this gap comes out one pixel larger than the real
    // one: in a column 900 high, a button ending at row 599 gives 301 where 300 rows are free. The
    // tolerance of 3 covers this and odd heights.
    const int below = screen->column()->height() - last.bottom();
    EXPECT_NEAR(above, below, 3);
    // Equal gaps alone would also be found in a column that had shrunk to its content; a large gap
    // shows that the column fills the window.
    EXPECT_GT(above, 200);

    Completion shortWindow;
    screen = shortWindow.finish(true, { 820, 420 });
    ASSERT_TRUE(screen);
    bar = screen->scrollArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    // Everything is reachable: the last button lies within the scrolled column.
    EXPECT_LE(screen->returnButton()->geometry().bottom(), screen->column()->height());
}

namespace {

// A key as the keyboard gives it: to the widget with the focus.
void type(int key, Qt::KeyboardModifiers modifiers = {})
{
    // The target is looked up for each key, so a run of Tabs follows the focus as it moves. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Whether the button's edge is drawn in the focus ring's colour.
bool showsFocusRing(QWidget* button)
{
    const QImage image = button->grab().toImage();
    // One pixel in from the left edge and halfway down, which keeps the sample clear of the
    // corners.
    const QColor edge = image.pixelColor(1, image.height() / 2);
    const QColor ring = chromeColors::focusRing();
    // The differences of the three channels are added, which allows for blending at the edge: 10 +
    // 12 + 15 = 37 still counts as the ring, 20 + 10 + 10 = 40 does not.
    return std::abs(edge.red() - ring.red()) + std::abs(edge.green() - ring.green())
        + std::abs(edge.blue() - ring.blue())
        < 40;
}

} // namespace

TEST(SessionCompletionView, TabMovesRoundTheButtonsWithARingReturnTakesAnotherAndSpacePressesTheFocusedOne)
{
    Completion c;
    QPointer<SessionCompletionView> screen = c.finish(true);
    ASSERT_TRUE(screen);
    // Qt reports a focus widget only in an active window, and the key helper depends on one.
    ASSERT_TRUE(c.view->window()->isActiveWindow() || QTest::qWaitForWindowActive(c.view->window()));
    EXPECT_EQ(QApplication::focusWidget(), c.view);
    EXPECT_FALSE(showsFocusRing(screen->anotherTakeButton()));

    // Tab goes down the screen and comes round; Shift+Tab goes back.
    std::vector<QWidget*> order;
    // Collects the widgets in Tab order until the first one comes up again. The limit of 12 ends
    // the loop should the focus never come round.
    for (int i = 0; i < 12; ++i) {
        type(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && screen->isAncestorOf(focused));
        if (!order.empty() && focused == order.front())
            break;
        order.push_back(focused);
    }
    // A widget that was never reached gets the index std::ssize(order), one past the last. That is
    // why the return button is first checked to be below the size.
    const auto at = [&](QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    ASSERT_LT(at(screen->returnButton()), std::ssize(order));
    EXPECT_LT(at(screen->shareButton()), at(screen->revealButton()));
    EXPECT_LT(at(screen->revealButton()), at(screen->anotherTakeButton()));
    EXPECT_EQ(at(screen->returnButton()), std::ssize(order) - 1);
    // The loop stopped with the focus back on the first widget, so one step backwards must land on
    // the last.
    type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), screen->returnButton());
    for (QPushButton* button : { screen->revealButton(), screen->anotherTakeButton(), screen->returnButton() }) {
        // The focus is given with the reason a real Tab press would carry, as the ring is meant
        // for keyboard use.
        button->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(showsFocusRing(button)) << button->objectName().toStdString();
    }

    // Return takes another take from wherever the focus is; the keys come
    // back to the session, where Space pauses again.
    type(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NE(c.model().phase(), VantoPhase::completed);
    // The loop above left the focus on the return button. No dismissal therefore shows that Return
    // did not press the focused button but took the default action.
    EXPECT_EQ(c.f.dismissals, 0);
    EXPECT_EQ(QApplication::focusWidget(), c.view);
    c.f.fakes.camera->writeFirstFrame();
    c.f.settle();
    ASSERT_EQ(c.model().phase(), VantoPhase::reading);
    type(Qt::Key_Space);
    EXPECT_EQ(c.model().phase(), VantoPhase::paused);
    type(Qt::Key_Space);
    EXPECT_EQ(c.model().phase(), VantoPhase::reading);

    // On the next screen Space presses the focused "返回文稿", not the default.
    c.model().finishSession();
    c.f.fakes.camera->finishTake(takeInRecordings());
    c.f.settle();
    ASSERT_EQ(c.model().phase(), VantoPhase::completed);
    screen = c.screen();
    ASSERT_TRUE(screen);
    // On a new screen the first step backwards goes straight to the last button.
    type(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), screen->returnButton());
    type(Qt::Key_Space);
    EXPECT_EQ(c.f.dismissals, 1);
}
