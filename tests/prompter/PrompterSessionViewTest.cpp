/*
 * Drives a real session view inside a host window, over faked camera, speech and time, and checks
 * what reaches the stage, the model and the window around it. A test opens a session with open(),
 * starts it with appear(), sends it mouse, key or wheel events, and moves time by hand with
 * f.advance(), so that animations and timers end at known moments. Whatever has to shape the
 * start, such as preferences or a held camera step, is set before the session is opened. In record
 * mode a test writes a first camera frame before it expects the reading phase. After open() the
 * model is reached through the view.
 */
#include "prompter/PrompterSessionView.h"
#include "platform/settings/Preferences.h"
#include "prompter/PrompterStage.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraDarkAppearance.h"

#include "support/PrompterSessionFixture.h"

#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// Builds a script long enough for the rows a test wants to reach. With 2 it gives "Sentence number
// 0 is here. Sentence number 1 is here."; with 0 the result is an empty script.
QString numberedScript(int lines)
{
    QStringList sentences;
    for (int i = 0; i < lines; ++i)
        sentences << QStringLiteral("Sentence number %1 is here.").arg(i);
    return sentences.join(QLatin1Char(' '));
}

// The window around the session: notes the keys that travel on to it.
class Host : public QWidget {
public:
    // Key codes in order of arrival. Modifiers are not kept, so Ctrl+Up is noted as a plain
    // Key_Up.
    QList<int> keys;

protected:
    // The QWidget handler, which would ignore the event, is left out on purpose: the key ends here
    // and counts as taken.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// An empty bar or overlay that has nothing but a preferred height, so a test knows exactly what
// the view should measure: a Piece of 150 is expected to come back as a bottomControlsHeight() of
// 150.
class Piece : public QWidget {
public:
    explicit Piece(int height) : m_height(height) { }
    QSize sizeHint() const override { return { 300, m_height }; }

private:
    int m_height;
};

// Holds one session for each test. The fixture builds the model, open() hands it to the view, and
// TearDown() waits until it is really destroyed.
class SessionViewTest : public ::testing::Test {
protected:
    // Has to run before view, model() or stage() are used, and once per test: view is null until
    // then, and a second call would lose the first view.
    void open(const QString& body, bool recordVideo = false, bool voiceFollowing = false)
    {
        f.setScript(body, recordVideo, voiceFollowing);
        f.build();
        // Taken before the model is moved into the view; from then on f.model is no longer the way
        // to it.
        watch = f.model.get();
        view = new PrompterSessionView(
            std::move(f.model), PrompterSessionView::Environment { &f.scheduler, &f.clock }, &host);
        // The host has no layout, so the view gets its size by hand. That also lets a test resize
        // the view alone later on.
        host.resize(1280, 800);
        view->setGeometry(host.rect());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // settle() runs the work that the start has queued. A prompt-only session without a countdown
    // is reading when this returns; one that waits for the camera or the countdown is not.
    void appear()
    {
        view->appear();
        f.settle();
    }

    // Deletes the view while the host, scheduler and clock still exist, then gives queued work up
    // to 50 rounds to let go of the model. watch turns null when the model is destroyed, which
    // ends the loop early. If no session was opened, both steps do nothing.
    void TearDown() override
    {
        delete view;
        for (int i = 0; i < 50 && watch; ++i) {
            f.settle();
            // Deferred deletes are asked for by type, because no event loop is running here that
            // would carry them out by itself.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    PrompterSessionModel& model() { return view->model(); }
    PrompterStage& stage() { return *view->stage(); }

    // Worked out anew on each call, in the stage's own coordinates, which is what mouseClick()
    // expects.
    QPoint rowCentre(int row) { return stage().rowRectOnStage(row).center().toPoint(); }
    void tapRow(int row) { QTest::mouseClick(&stage(), Qt::LeftButton, {}, rowCentre(row)); }
    // Goes straight to the view whether or not it has the focus, which is why the tests check
    // hasFocus() separately.
    void press(int key) { QTest::keyClick(view, Qt::Key(key)); }

    // A wheel event at a point of the stage as the window delivers it: to
    // the widget under the pointer first, then up to its parents while none
    // takes it.
    void wheel(QPoint at, QPoint pixels, QPoint angle = {})
    {
        // The global point stays the same on the whole way up; the local one is worked out again
        // for each widget.
        const QPoint global = stage().mapToGlobal(at);
        QWidget* target = stage().childAt(at);
        if (!target)
            target = &stage();
        // A new event is made for each widget. It starts out accepted and QWidget's own handler
        // ignores it, so isAccepted() afterwards tells whether this widget took the scroll. The
        // way up ends at the window or at a widget that lets no mouse events through.
        for (QWidget* w = target; w; w = w->parentWidget()) {
            const QPointF local = w->mapFromGlobal(QPointF(global));
            QWheelEvent event(
                local, QPointF(global), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &event);
            if (event.isAccepted() || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
                break;
        }
    }

    // Declared before host and so destroyed after it: the view inside the host works with the
    // scheduler and the clock that live in here.
    test::PrompterSessionFixture f;
    Host host;
    // A child of host, but deleted by TearDown() while host is still alive, so host has no child
    // left to delete.
    PrompterSessionView* view = nullptr;
    QPointer<PrompterSessionModel> watch;
};

} // namespace

// Row positions travel from the stage to the model, the scroll offset and the display settings
// from the model to the stage. Both directions are compared here.
TEST_F(SessionViewTest, TheStageFollowsTheSessionAndReportsEveryRow)
{
    open(numberedScript(12));
    appear();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(stage().textColumn().lines(), model().cachedLines());
    // Equal sizes mean that no line is left without a position; the loop below then compares the
    // values row by row.
    EXPECT_EQ(model().linePositions().size(), model().lineCount());
    EXPECT_TRUE(model().hasInitialTextLayout());
    for (int i = 0; i < model().lineCount(); ++i)
        EXPECT_EQ(model().linePositions().top(i), stage().textColumn().rowTop(i));

    // Ticks move the text without animation.
    f.advance(3);
    // The distance depends on the reading speed, so any movement will do. What has to be exact is
    // that the drawn offset equals the model's, with nothing lagging behind.
    EXPECT_GT(model().scrollOffset(), 0);
    EXPECT_DOUBLE_EQ(stage().presentedScrollOffset(), model().scrollOffset());
    EXPECT_EQ(stage().textColumn().currentLine(), model().currentLine());

    // No settle() follows: both settings have to reach the stage within the setter call.
    model().setPrompterMirrored(true);
    model().setGuideEnabled(false);
    EXPECT_TRUE(stage().isMirrored());
    EXPECT_FALSE(stage().isGuideEnabled());
}

// The model jumps at once while the drawn text follows, so the two offsets are checked separately:
// at the tap, halfway and at the end.
TEST_F(SessionViewTest, ATapOnARowJumpsThereAnimatedAndAlsoShowsTheTopBar)
{
    open(numberedScript(12), true);
    Piece bar(60);
    view->setTopBar(&bar);
    appear();
    f.fakes.camera->writeFirstFrame();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    // Gives the bar time to go away after reading has begun; the tap below must find it hidden to
    // prove that it brings it back.
    f.advance(0.3);
    EXPECT_TRUE(bar.isHidden());

    const double before = stage().presentedScrollOffset();
    tapRow(4);
    EXPECT_EQ(model().currentLine(), 4);
    // The position is optional, and reading it relies on row 4 having been measured, which the
    // twelve sentences provide for.
    const double target = *model().linePositions().top(4);
    EXPECT_DOUBLE_EQ(model().scrollOffset(), target);
    // The drawn text is on its way and gets there in 0.22 s.
    EXPECT_DOUBLE_EQ(stage().presentedScrollOffset(), before);
    // Half of the 0.22 s, so the drawn offset lies strictly between its two ends. The next 0.15 s
    // make 0.26 s in all, past the end of the animation.
    f.advance(0.11);
    EXPECT_GT(stage().presentedScrollOffset(), before);
    EXPECT_LT(stage().presentedScrollOffset(), model().scrollOffset());
    f.advance(0.15);
    EXPECT_DOUBLE_EQ(stage().presentedScrollOffset(), model().scrollOffset());
    EXPECT_TRUE(model().showRecordingTopControls());
    EXPECT_FALSE(bar.isHidden());
    // The bar lives on the test's stack, so it is taken back out of the view's widget tree before
    // it goes out of scope.
    bar.setParent(nullptr);
}

// Times in the remarks below count from the first tap. The second tap at 2 s starts the three
// seconds again, so the bar goes at 5 s and not at 3 s.
TEST_F(SessionViewTest, TheTopBarHidesThreeSecondsAfterTheLastTap)
{
    open(numberedScript(6), true);
    Piece bar(60);
    view->setTopBar(&bar);
    appear();
    f.fakes.camera->writeFirstFrame();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    // The middle of the text area is clear of the bar, so the click reaches the text and not a
    // control.
    const QPoint inText = stage().layoutGeometry().textArea.center().toPoint();

    QTest::mouseClick(&stage(), Qt::LeftButton, {}, inText);
    f.advance(0.2);
    EXPECT_FALSE(bar.isHidden());
    f.advance(1.8); // 2 s
    QTest::mouseClick(&stage(), Qt::LeftButton, {}, inText);
    f.advance(2.9); // 4.9 s
    EXPECT_TRUE(model().topControlsVisible());
    EXPECT_FALSE(bar.isHidden());
    f.advance(0.15); // 5.05 s: hiding
    EXPECT_FALSE(model().topControlsVisible());
    // The model's flag drops first and the widget is hidden only after a short transition, hence
    // the extra 0.2 s before isHidden() is asked.
    f.advance(0.2);
    EXPECT_TRUE(bar.isHidden());

    // While paused the bar is up anyway and a tap arms nothing.
    press(Qt::Key_Space);
    ASSERT_EQ(model().phase(), VantoPhase::paused);
    EXPECT_FALSE(bar.isHidden());
    QTest::mouseClick(&stage(), Qt::LeftButton, {}, inText);
    EXPECT_FALSE(model().topControlsHideTask().isRunning());
    // Longer than the three seconds, so a hide started by the tap would have shown by now.
    f.advance(4);
    EXPECT_FALSE(bar.isHidden());
    bar.setParent(nullptr);
}

// Hiding the bar during reading belongs to record mode. Without video it stays up, so the tap must
// neither set the flag nor start the hide task; 4 s of waiting would reveal one.
TEST_F(SessionViewTest, InPromptOnlyModeATapShowsAndHidesNothing)
{
    open(numberedScript(6));
    Piece bar(60);
    view->setTopBar(&bar);
    appear();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    QTest::mouseClick(&stage(), Qt::LeftButton, {}, stage().layoutGeometry().textArea.center().toPoint());
    EXPECT_FALSE(model().showRecordingTopControls());
    EXPECT_FALSE(model().topControlsHideTask().isRunning());
    f.advance(4);
    EXPECT_FALSE(bar.isHidden());
    bar.setParent(nullptr);
}

TEST_F(SessionViewTest, KeysGoToTheSessionAndIgnoredOnesTravelOn)
{
    // Set before open(), so that the session finds the countdown switched on when it starts.
    f.preferences->setCountdownEnabled(true);
    open(numberedScript(6));
    appear();
    ASSERT_EQ(model().phase(), VantoPhase::countdown);
    // The countdown has no use for either key, so both reach the host, in the order they were
    // pressed.
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    EXPECT_EQ(host.keys, (QList<int> { Qt::Key_Space, Qt::Key_Down }));
    f.advance(3.2);
    ASSERT_EQ(model().phase(), VantoPhase::reading);

    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(model().currentLine(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(model().currentLine(), 1);
    press(Qt::Key_Space);
    EXPECT_EQ(model().phase(), VantoPhase::paused);
    // A held Space does not toggle on every repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(view, &repeat);
    // The repeat is taken although it changes nothing; ignored, it would travel on to the window
    // like a key the session does not know.
    EXPECT_TRUE(repeat.isAccepted());
    EXPECT_EQ(model().phase(), VantoPhase::paused);
    press(Qt::Key_Space);
    EXPECT_EQ(model().phase(), VantoPhase::reading);
    // Other keys and shortcuts are the window's.
    host.keys.clear();
    press(Qt::Key_A);
    // With Ctrl held, Up is a shortcut and not a step back: the line stays at 1 and the host notes
    // the key.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(host.keys.contains(Qt::Key_A));
    EXPECT_EQ(host.keys.last(), Qt::Key_Up);
    EXPECT_EQ(model().currentLine(), 1);
}

// The session gets typed keys only while the view has the focus. A button that kept it after a
// click would answer the next Space itself instead of letting it pause the reading.
TEST_F(SessionViewTest, ControlsOnTheStageNeverKeepTheFocus)
{
    open(numberedScript(6));
    Piece bar(60);
    auto* early = new QPushButton(QStringLiteral("early"), &bar);
    view->setTopBar(&bar);
    // Placing the bar takes the focus policy away from the buttons that are already in it.
    EXPECT_EQ(early->focusPolicy(), Qt::NoFocus);
    // One added after the bar was placed, and one that asks for the focus.
    auto* late = new QPushButton(QStringLiteral("late"), &bar);
    late->setFocusPolicy(Qt::StrongFocus);
    late->move(100, 0);
    late->show();
    appear();
    ASSERT_TRUE(view->hasFocus());
    // Tried both ways, by a direct request and by a click, since StrongFocus allows either.
    late->setFocus();
    EXPECT_TRUE(view->hasFocus());
    QTest::mouseClick(late, Qt::LeftButton);
    EXPECT_TRUE(view->hasFocus());
    press(Qt::Key_Space);
    EXPECT_EQ(model().phase(), VantoPhase::paused);
    bar.setParent(nullptr);
}

// Keeps the alert's own order, so comparing with actionTitles() checks the sequence of the buttons
// as well as their wording.
QStringList buttonTitles(const VelmoraAlert& alert)
{
    QStringList titles;
    for (const QPushButton* button : alert.buttons())
        titles << button->text();
    return titles;
}

// What the model offers at the moment of the call; phase and language both change it, so it is
// asked for again after either has changed.
QStringList actionTitles(const std::vector<ExitAlertAction>& actions)
{
    QStringList titles;
    for (const ExitAlertAction& action : actions)
        titles << action.title;
    return titles;
}

TEST_F(SessionViewTest, EscapeOpensTheEndSessionAlertAndFocusComesBack)
{
    open(numberedScript(6), true);
    Piece bar(60);
    view->setTopBar(&bar);
    appear();
    f.fakes.camera->writeFirstFrame();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    f.advance(0.3);
    ASSERT_TRUE(bar.isHidden());

    // With the bar hidden the alert brings it along.
    press(Qt::Key_Escape);
    // Null while no alert is open, so the pointer also tells whether Escape has opened one.
    VelmoraAlert* alert = view->exitAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowTitle(), PrompterSessionModel::exitAlertTitle());
    EXPECT_EQ(alert->title(), PrompterSessionModel::exitAlertTitle());
    EXPECT_EQ(alert->message(), model().exitAlertMessage());
    // The bar comes back through a transition too, so it is looked at after a moment and not
    // straight after the key.
    f.advance(0.3);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(buttonTitles(*alert), actionTitles(model().exitAlertActions()));
    // The end button is the ordinary one (Return), "继续提词" the cancel one.
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttonRole(alert->buttons()[0]), VelmoraAlert::Role::normal);
    EXPECT_TRUE(alert->buttons()[0]->isDefault());
    EXPECT_EQ(alert->buttonRole(alert->buttons()[1]), VelmoraAlert::Role::cancel);

    // The auto-hide waits while the alert is open.
    f.advance(4);
    // 4 s is more than the three-second hide, so a timer that kept running under the alert would
    // have taken the bar away.
    EXPECT_FALSE(bar.isHidden());

    // Escape on the alert is its cancel button: reading goes on.
    QTest::keyClick(alert, Qt::Key_Escape);
    f.settle();
    // Once this is null the alert has been closed, and the local pointer must not be used any
    // more. The focus comes back through the window system in real time, which the fixture's clock
    // does not move, so that check waits.
    EXPECT_EQ(view->exitAlert(), nullptr);
    EXPECT_FALSE(model().showExitConfirmation());
    EXPECT_EQ(model().phase(), VantoPhase::reading);
    // The window comes back to the front, the session with the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }, 30000));
    bar.setParent(nullptr);
}

// One session serves both rounds: it is opened in the first only, while the alert is opened and
// closed again in each, so the second round meets an alert built in English.
TEST_F(SessionViewTest, TheAlertIsDarkOnAnyDesktopAndFitsItsTextsInBothLanguages)
{
    for (const char* language : { "zh-Hans", "en" }) {
        SCOPED_TRACE(language);
        test::InterfaceLanguageGuard guard(QString::fromLatin1(language));
        if (!view)
            open(numberedScript(6), true);
        appear();
        press(Qt::Key_Escape);
        VelmoraAlert* alert = view->exitAlert();
        ASSERT_TRUE(alert);
        // Widths and heights are compared below, and they are settled only once the window has
        // been laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        EXPECT_EQ(appearanceOf(alert->palette()), VelmoraAppearance::dark);
        EXPECT_EQ(appearanceFor(alert), VelmoraAppearance::dark);
        // The style sheet carries colours of its own, so a dark palette alone would not prove a
        // dark surface.
        EXPECT_TRUE(alert->styleSheet().contains(VelmoraPalette::surface().resolve(VelmoraAppearance::dark).name()));
        // Its title, message and buttons read light on it.
        for (const QLabel* label : alert->findChildren<QLabel*>())
            EXPECT_GT(label->palette().color(label->foregroundRole()).lightness(), 160) << label->text().toStdString();
        // Lightness runs from 0 to 255, so more than 160 is well on the light side.
        EXPECT_GT(alert->button(VelmoraAlert::Role::cancel)->palette().color(QPalette::ButtonText).lightness(), 160);
        // Every button shows its whole title, side by side inside the alert.
        int buttonsWidth = 0;
        for (const QPushButton* button : alert->buttons()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_TRUE(alert->rect().contains(button->geometry())) << button->text().toStdString();
            buttonsWidth += button->width();
        }
        // Compares the total: buttons that each fit alone could still be too wide to stand next to
        // each other.
        EXPECT_LT(buttonsWidth, alert->width());
        // heightForWidth() is the height the text needs when wrapped at the label's present width;
        // a lower label would cut off its last lines.
        for (const QLabel* label : alert->findChildren<QLabel*>())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        QTest::keyClick(alert, Qt::Key_Escape);
        f.settle();
        // The next round relies on this, since its Escape has to open a new alert.
        ASSERT_EQ(view->exitAlert(), nullptr);
    }
}

// The alert is not closed and opened again; the same object has to replace its title, message and
// buttons.
TEST_F(SessionViewTest, TheAlertFollowsALanguageSwitchWhileItIsOpen)
{
    test::InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    open(numberedScript(6));
    appear();
    press(Qt::Key_Escape);
    VelmoraAlert* alert = view->exitAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("结束本次提词？"));
    EXPECT_EQ(buttonTitles(*alert), (QStringList { QStringLiteral("结束提词"), QStringLiteral("继续提词") }));

    // The setting changes first and the event follows, so that the new language is already in
    // force when the alert reads its texts again.
    platform::Preferences::shared().setAppLanguage(QStringLiteral("en"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(alert, &change);
    EXPECT_EQ(alert->title(), PrompterSessionModel::exitAlertTitle());
    // Without this, the comparison above would also pass if the alert and the model had both
    // stayed Chinese.
    EXPECT_NE(alert->title(), QStringLiteral("结束本次提词？"));
    EXPECT_EQ(alert->message(), model().exitAlertMessage());
    EXPECT_EQ(buttonTitles(*alert), actionTitles(model().exitAlertActions()));
    EXPECT_FALSE(buttonTitles(*alert).contains(QStringLiteral("继续提词")));
}

TEST_F(SessionViewTest, TheAlertsButtonsFollowThePhase)
{
    open(numberedScript(6), true);
    appear();
    f.fakes.camera->writeFirstFrame();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    press(Qt::Key_Escape);
    VelmoraAlert* alert = view->exitAlert();
    ASSERT_TRUE(alert);
    // The take fails behind the open alert, which has to stay up and offer what suits the failed
    // phase.
    f.fakes.camera->failTake(QStringLiteral("the camera went away"));
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::failed);
    // The same pointer as before: the alert is updated in place and not replaced by a second one.
    ASSERT_EQ(view->exitAlert(), alert);
    EXPECT_EQ(buttonTitles(*alert), actionTitles(model().exitAlertActions()));
    // Its end button now leaves the session.
    QPushButton* leave = alert->button(VelmoraAlert::Role::normal);
    // Looked up after the failure, because the buttons of the reading phase need not be there any
    // more.
    ASSERT_TRUE(leave);
    leave->click();
    f.settle();
    EXPECT_EQ(f.dismissals, 1);
}

// Without video the end button dismisses the session at once, whereas finishSession() leads to the
// completed phase first.
TEST_F(SessionViewTest, EndingFromTheAlertInPromptOnlyModeCloses)
{
    open(numberedScript(6));
    appear();
    press(Qt::Key_Escape);
    VelmoraAlert* alert = view->exitAlert();
    ASSERT_TRUE(alert);
    // Return answers with the end button.
    QTest::keyClick(alert, Qt::Key_Return);
    f.settle();
    EXPECT_EQ(f.dismissals, 1);
}

TEST_F(SessionViewTest, EndingFromTheAlertGivesTheKeysBackToTheWindowTheSessionLeft)
{
    open(numberedScript(6));
    appear();
    press(Qt::Key_Escape);
    VelmoraAlert* alert = view->exitAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    // The alert has to be the active window before it closes; otherwise finding the host active at
    // the end would prove nothing.
    alert->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == alert; }, 30000));
    // The session is taken off the window as it ends.
    view->hide();
    QTest::keyClick(alert, Qt::Key_Return);
    f.settle();
    EXPECT_EQ(f.dismissals, 1);
    // A hidden view cannot take the focus, so the active window is checked instead. Activation
    // happens in real time, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &host; }, 30000));
}

// A jump leaves an anchor line for the next layout to hold on to. If it stayed behind, a much
// later resize would pull the text back to that row.
TEST_F(SessionViewTest, AJumpLeavesNoStaleAnchorForALaterResize)
{
    open(numberedScript(20));
    appear();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Down);
    f.settle();
    ASSERT_EQ(model().currentLine(), 5);
    // The relayout that followed the jump reported, although no row moved,
    // and so took the anchor.
    EXPECT_FALSE(model().pendingAnchorLine());
    const double jumped = *model().linePositions().top(5);
    EXPECT_DOUBLE_EQ(model().scrollOffset(), jumped);
    // Only the height changes, so the text wraps as before and row 5 keeps its position.
    view->resize(1280, 700);
    f.settle();
    EXPECT_DOUBLE_EQ(model().scrollOffset(), jumped);

    // A drag onwards, then a resize: the text stays where the drag left it.
    f.advance(0.3);
    const QPoint from = stage().layoutGeometry().textArea.center().toPoint();
    QTest::mousePress(&stage(), Qt::LeftButton, {}, from);
    // Moves count from the point of the press and do not add up: 60 and then 150 make a drag of
    // 150, not 210.
    QTest::mouseMove(&stage(), from - QPoint(0, 60));
    QTest::mouseMove(&stage(), from - QPoint(0, 150));
    QTest::mouseRelease(&stage(), Qt::LeftButton, {}, from - QPoint(0, 150));
    f.settle();
    const double dragged = model().scrollOffset();
    EXPECT_DOUBLE_EQ(dragged, jumped + 150);
    view->resize(1280, 760);
    f.settle();
    // An anchor left over from the jump would have brought the offset back to that of row 5.
    EXPECT_DOUBLE_EQ(model().scrollOffset(), dragged);
}

// Voice following is on, because each finished drag then restarts the recognition, and the log
// shows how many drags the model has seen.
TEST_F(SessionViewTest, TheWheelDragsTheTextAsThePointerDoesAndEndsAfterItsLastScroll)
{
    open(numberedScript(40), false, true);
    appear();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    f.settle();
    // Drops the entries that the start has written; takeLog() also empties the log, so each later
    // call shows only what is new.
    f.takeLog();
    const QPoint at = stage().layoutGeometry().textArea.center().toPoint();

    // A drag of 90 up, released.
    const double start = model().scrollOffset();
    QTest::mousePress(&stage(), Qt::LeftButton, {}, at);
    QTest::mouseMove(&stage(), at - QPoint(0, 45));
    QTest::mouseMove(&stage(), at - QPoint(0, 90));
    QTest::mouseRelease(&stage(), Qt::LeftButton, {}, at - QPoint(0, 90));
    f.settle();
    const double byDrag = model().scrollOffset() - start;
    ASSERT_DOUBLE_EQ(byDrag, 90);
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.restartRecognition") });

    // The same 90 from a touchpad, in three scrolls: the text moves with
    // each, and the drag goes on until 150 ms after the last.
    const double before = model().scrollOffset();
    for (int i = 0; i < 3; ++i) {
        // Three scrolls of 30, each 0.1 s after the one before and so within the 150 ms: they make
        // one drag of 90, not three.
        wheel(at, { 0, -30 });
        f.advance(0.1);
        EXPECT_TRUE(model().dragStartOffset());
    }
    EXPECT_DOUBLE_EQ(model().scrollOffset() - before, byDrag);
    EXPECT_TRUE(f.takeLog().isEmpty());
    // 0.1 s have passed since the last scroll, so these 0.06 s make 0.16 s, just over the limit.
    f.advance(0.06);
    EXPECT_FALSE(model().dragStartOffset());
    EXPECT_DOUBLE_EQ(model().scrollWarmup(), 0.8);
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.restartRecognition") });
    EXPECT_DOUBLE_EQ(model().scrollOffset() - before, byDrag);
    EXPECT_EQ(stage().textColumn().currentLine(), model().currentLine());

    // A wheel notch down moves on by its lines of the desktop, a notch up
    // back; and while paused the wheel still moves the text.
    const double notch = QApplication::wheelScrollLines() * PrompterStage::wheelLineDistance;
    // The notch distance is computed because wheelScrollLines() is a desktop setting: with 3 it is
    // three times wheelLineDistance. One notch is an angle of 120, negative for scrolling down.
    press(Qt::Key_Space);
    ASSERT_EQ(model().phase(), VantoPhase::paused);
    const double paused = model().scrollOffset();
    wheel(at, {}, { 0, -120 });
    EXPECT_DOUBLE_EQ(model().scrollOffset(), paused + notch);
    wheel(at, {}, { 0, 120 });
    EXPECT_DOUBLE_EQ(model().scrollOffset(), paused);
    f.advance(0.2);
    EXPECT_FALSE(model().dragStartOffset());

    // Beside the text area the wheel moves nothing.
    wheel(QPoint(at.x(), 4), { 0, -60 });
    // A height of 4 lies above the text area. The wait leaves time for a late effect before the
    // offset is compared.
    f.advance(0.2);
    EXPECT_DOUBLE_EQ(model().scrollOffset(), paused);
}

TEST_F(SessionViewTest, TheCameraShowsOnceReadyInRecordModeOnly)
{
    // Held before the session opens, so that the start stops at the camera's preparation and the
    // stage can be looked at in between.
    f.fakes.camera->prepareStep.hold();
    open(numberedScript(4), true);
    appear();
    EXPECT_FALSE(stage().isCameraShown());
    f.fakes.camera->prepareStep.release();
    f.settle();
    EXPECT_TRUE(f.fakes.camera->isReady());
    EXPECT_TRUE(stage().isCameraShown());
}

// The height of the reading overlay decides how much room the text leaves at the bottom, so it has
// to be reported while the overlay shows and taken back when it goes.
TEST_F(SessionViewTest, TheReadingOverlayIsMeasuredWhileReadingAndPaused)
{
    open(numberedScript(6), true);
    Piece reading(150);
    Piece saving(40);
    view->setReadingOverlay(&reading);
    view->setPhaseOverlay(VantoPhase::saving, &saving);
    appear();
    // The session has started but no frame has been written, so it is not reading yet and the
    // overlay stays away.
    EXPECT_TRUE(reading.isHidden());
    f.fakes.camera->writeFirstFrame();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    EXPECT_FALSE(reading.isHidden());
    EXPECT_DOUBLE_EQ(model().bottomControlsHeight(), 150);
    // The 150 of the overlay and 24 more.
    EXPECT_DOUBLE_EQ(stage().layoutGeometry().bottomReserve, 174);
    press(Qt::Key_Space);
    f.settle();
    EXPECT_DOUBLE_EQ(model().bottomControlsHeight(), 150);

    model().finishSession();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::saving);
    EXPECT_TRUE(reading.isHidden());
    EXPECT_FALSE(saving.isHidden());
    // The saving overlay is 40 high and yet 0 is reported: only the reading overlay counts. The
    // reserve is then 112, not the 24 that the sum above would give.
    EXPECT_DOUBLE_EQ(model().bottomControlsHeight(), 0);
    EXPECT_DOUBLE_EQ(stage().layoutGeometry().bottomReserve, 112);
    reading.setParent(nullptr);
    saving.setParent(nullptr);
}

TEST_F(SessionViewTest, TheCompletionScreenReplacesTheStage)
{
    open(numberedScript(4));
    QWidget screen;
    view->setCompletionScreen(&screen);
    appear();
    model().finishSession();
    f.settle();
    ASSERT_EQ(model().phase(), VantoPhase::completed);
    EXPECT_FALSE(stage().isVisible());
    EXPECT_TRUE(screen.isVisible());
    // The view keeps the focus although the stage is gone, so Escape still works and here
    // dismisses the session.
    EXPECT_TRUE(view->hasFocus());
    press(Qt::Key_Escape);
    EXPECT_EQ(f.dismissals, 1);
    screen.setParent(nullptr);
}

// A hidden window is not the end of a session. Phase and clock go on, and the elapsed time keeps
// growing once the window is back.
TEST_F(SessionViewTest, HidingTheViewEndsNothing)
{
    open(numberedScript(6));
    appear();
    ASSERT_EQ(model().phase(), VantoPhase::reading);
    host.hide();
    f.advance(1);
    EXPECT_TRUE(model().sessionActive());
    EXPECT_EQ(model().phase(), VantoPhase::reading);
    EXPECT_TRUE(model().isClockRunning());
    const double elapsed = model().elapsed();
    host.show();
    f.advance(1);
    EXPECT_GT(model().elapsed(), elapsed);
}
