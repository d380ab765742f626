// The session's chrome on the stage, driven with real clicks and keys, and
// grabbed to PNG (build/grabs/chrome/) in both interface languages: each
// phase overlay, the failure panel in its three forms, the reading overlay
// in both modes and the speech panel at silence and while speaking.

#include "model/RecordingItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/PrompterStage.h"
#include "prompter/SessionChrome.h"
#include "prompter/SessionChromeStyle.h"
#include "prompter/SessionControlBar.h"
#include "prompter/SessionFailurePanel.h"
#include "prompter/SessionPhaseOverlays.h"
#include "prompter/SessionReadingOverlay.h"
#include "prompter/SessionTopBar.h"
#include "ui/LevelBar.h"
#include "ui/ParagraphView.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"

#include "prompter/StageFixtures.h"
#include "support/FakeDevicePermissions.h"
#include "support/FakeFileReveal.h"
#include "support/PrompterSessionFixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace lunavek {
namespace {

// LUNAVEK_BINARY_DIR has to be a string literal, since it is joined to the suffix at compile time.
const QString kGrabDir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/chrome");

// A session view with its chrome over fakes, at the window's smallest size.
struct ChromeSession {
    // The fixture comes first so that it is destroyed last: the view gets pointers to its
    // scheduler and clock, and the chrome gets pointers to the two fakes below it. A member the
    // view points to must stay declared above the view.
    test::PrompterSessionFixture f;
    test::FakeDevicePermissions permissions;
    test::FakeFileReveal reveal;
    // Raised by the callback that show() hands to the chrome. That callback captures this, so a
    // session has to stay where it was constructed.
    int settingsOpened = 0;
    std::unique_ptr<PrompterSessionView> view;

    // Only prepares the script. The model and the view are made in show(), so a test can still
    // refuse a permission, enable the countdown or hold a fake's step between the two calls and
    // have the session start under those conditions.
    ChromeSession(const QString& body, bool record, bool voice)
    {
        installIconThemeFallback();
        f.setScript(body, record, voice);
        // Saving here leaves the store without pending changes. Tests that look at hasChanges()
        // after a click rely on that: without the save it would be true before anything was
        // clicked.
        if (f.library) {
            f.library->mainContext().insert(f.script);
            EXPECT_TRUE(f.library->mainContext().save());
        }
    }

    // Takes the view down first and then waits for the model to go, because the model may outlive
    // the view while its asynchronous work ends, and the fakes it uses are members of this struct.
    // If show() was never called there is no view and nothing to wait for.
    ~ChromeSession()
    {
        if (!view)
            return;
        // A QPointer turns null by itself when its object is destroyed, so the loop can end early.
        // It has to be taken before the reset, while the view can still be asked for its model.
        QPointer<PrompterSessionModel> watch(&view->model());
        view.reset();
        for (int i = 0; i < 50 && watch; ++i) {
            test::PrompterSessionFixture::settle();
            // Processing events by hand does not run a deleteLater() posted at an outer level, so
            // deferred deletes are sent explicitly. Without this the loop could use up its 50
            // rounds with the model still alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Builds the model, moves it into a new view, installs the chrome and starts the session. The
    // fixture's own model pointer is spent afterwards, so tests use the returned reference or
    // model(), both valid while the view lives. Call it once per session, after all preparation.
    PrompterSessionModel& show(QSize size = { 820, 580 })
    {
        f.build();
        view = std::make_unique<PrompterSessionView>(
            std::move(f.model), PrompterSessionView::Environment { &f.scheduler, &f.clock });
        installSessionChrome(*view, { &permissions, &reveal, [this] { ++settingsOpened; } });
        view->resize(size);
        view->show();
        // Clicks, focus checks and visibility checks need a window that is really on screen, so
        // the session is started only once it has been exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->appear();
        // Gives the work begun by appear() a chance to run, so that tests can check the phase
        // straight after show().
        f.settle();
        return view->model();
    }

    PrompterSessionModel& model() const { return view->model(); }
    PrompterStage* stage() const { return view->stage(); }
    // Searches the whole widget tree below the view and returns the first match, or null when
    // there is none. For a type that occurs several times, such as a label, search from the piece
    // that holds it instead.
    template <class T> T* piece() const { return view->findChild<T*>(); }
    SessionControlBar* bar() const { return piece<SessionControlBar>(); }

    // Lets pending changes reach the widgets, lays the stage out at once, then lets whatever the
    // layout set off finish. Tests call it before reading geometry or the lines of a paragraph,
    // which would otherwise be those of the previous state.
    void settle()
    {
        f.settle();
        stage()->relayoutNow();
        f.settle();
    }

    // Saves the view as name-language.png, so "paused" in English becomes paused-en.png and the
    // two languages do not overwrite each other. It also moves the fake time on by 0.3, which
    // counts for tests that go on with the same session.
    void grab(const QString& name)
    {
        // Long enough for the top bar to slide in.
        f.advance(0.3);
        settle();
        // Saving a pixmap does not create missing folders, and mkpath() succeeds when the folder
        // is already there.
        QDir().mkpath(kGrabDir);
        const QString file = kGrabDir + QLatin1Char('/') + name + QLatin1Char('-')
            + platform::Preferences::shared().appLanguage() + QStringLiteral(".png");
        EXPECT_TRUE(view->grab().save(file)) << file.toStdString();
    }
};

// A paragraph is given at least the height its text needs at its width.
void expectWhole(const ParagraphView* paragraph)
{
    // An ASSERT leaves only this helper, not the test that called it, and is allowed here because
    // the helper returns void. A paragraph of width 0 has not been laid out, so its height would
    // prove nothing.
    ASSERT_GT(paragraph->width(), 0);
    EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width())) << paragraph->text().toStdString();
    EXPECT_GE(paragraph->lineCount(), 1);
}

// Makes a real file in the recordings folder and returns the record a camera would deliver for it.
// The file name is a fresh UUID, so takes from several tests do not collide, and the size in the
// record equals the 2048 bytes written.
FinalizedRecording movieInRecordings()
{
    EXPECT_TRUE(RecordingItem::createRecordingsDirectory());
    const QString path = RecordingItem::recordingsDirectory() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when the QFile goes out of scope on return, so it is complete
    // by the time the caller passes the take on.
    file.write(QByteArray(2048, 'm'));
    return { QUrl::fromLocalFile(path), 8.0, 2048 };
}

// Everything except "en" gets the Chinese script, so a further entry in kLanguages would be run
// with Chinese text until it has a case here.
QString scriptFor(const QString& language)
{
    return language == QLatin1String("en") ? test::englishScript() : test::chineseScript();
}

// The loops over this list build a new session for each entry, under a language guard of its own.
const std::vector<QString> kLanguages { QStringLiteral("zh-Hans"), QStringLiteral("en") };

// Focus is what decides here: the click goes to the button, but the key goes to whichever widget
// has the focus afterwards, as it would from a keyboard. If the button took the focus, the check
// for the view would fail.
TEST(SessionChromeView, TheControlBarNeverTakesTheFocusSoSpaceStillPauses)
{
    ChromeSession s(QStringLiteral("一。二。三。"), false, false);
    PrompterSessionModel& m = s.show();
    ASSERT_EQ(m.phase(), VantoPhase::reading);
    SessionControlBar* bar = s.bar();
    ASSERT_TRUE(bar && bar->isVisible());
    QTest::mouseClick(bar->playPauseButton(), Qt::LeftButton);
    EXPECT_EQ(m.phase(), VantoPhase::paused);
    EXPECT_EQ(bar->playPauseButton()->faceSymbol(), QStringLiteral("play.fill"));
    EXPECT_EQ(QApplication::focusWidget(), s.view.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(m.phase(), VantoPhase::reading);
    EXPECT_EQ(bar->playPauseButton()->faceSymbol(), QStringLiteral("pause.fill"));

    // The search is recursive and also finds hidden buttons, so those of overlays not on screen at
    // the moment are held to the same rule.
    for (QAbstractButton* button : s.view->findChildren<QAbstractButton*>())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->metaObject()->className();

    // The paused overlay's button resumes; "完成" ends the take at once.
    QTest::mouseClick(bar->playPauseButton(), Qt::LeftButton);
    // The overlay is looked up after the second pause, and its visibility is checked first, so
    // that the click lands on a button the user could see.
    auto* paused = s.piece<SessionPausedOverlay>();
    ASSERT_TRUE(paused && paused->isVisible());
    QTest::mouseClick(paused->resumeButton(), Qt::LeftButton);
    EXPECT_EQ(m.phase(), VantoPhase::reading);
    QTest::mouseClick(bar->finishButton(), Qt::LeftButton);
    EXPECT_NE(m.phase(), VantoPhase::reading);
}

// What reaches the stage's text from the pointer.
struct StageInput {
    // Counts from the moment it is constructed, so make it right before the input under test. Taps
    // beside a row, taps on a row and drags are separate signals of the stage, and a count of 0
    // means that none of them fired.
    explicit StageInput(PrompterStage* stage)
        : taps(stage, &PrompterStage::stageTapped), rows(stage, &PrompterStage::rowTapped),
          drags(stage, &PrompterStage::dragChanged)
    {
    }
    int count() const { return int(taps.count() + rows.count() + drags.count()); }
    QSignalSpy taps;
    QSignalSpy rows;
    QSignalSpy drags;
};

// A click, then a drag of 120 up, on a piece of the chrome: neither reaches
// the text, which stays where it was.
void expectKeepsThePointer(ChromeSession& s, QWidget* content, const char* what)
{
    // Names the piece in every failure message below, since one test runs this helper over many
    // pieces.
    SCOPED_TRACE(what);
    ASSERT_TRUE(content && content->isVisible());
    s.settle();
    // Read after settling, so that a difference at the end can only come from the pointer input in
    // between.
    const int line = s.model().currentLine();
    const double offset = s.model().scrollOffset();
    StageInput input(s.stage());
    const QPoint centre = content->rect().center();
    // The events are sent to the piece itself. Qt hands a mouse event that a widget ignores on to
    // its parent, so a piece that did not accept it would let it climb towards the stage, where
    // the spies would hear it.
    QTest::mouseClick(content, Qt::LeftButton, {}, centre);
    QTest::mousePress(content, Qt::LeftButton, {}, centre);
    QTest::mouseMove(content, centre - QPoint(0, 40));
    // Both moves are measured from the centre, not from each other, so the drag covers 120 in all
    // and not 160.
    QTest::mouseMove(content, centre - QPoint(0, 120));
    QTest::mouseRelease(content, Qt::LeftButton, {}, centre - QPoint(0, 120));
    s.settle();
    EXPECT_EQ(input.count(), 0);
    EXPECT_EQ(s.model().currentLine(), line);
    EXPECT_DOUBLE_EQ(s.model().scrollOffset(), offset);
}

// Returns the first label below the piece with that symbol, or null, which the caller has to
// check.
SessionLabel* labelWithSymbol(QWidget* piece, const QString& symbol)
{
    for (SessionLabel* label : piece->findChildren<SessionLabel*>())
        if (label->symbol() == symbol)
            return label;
    return nullptr;
}

// Three sessions cover the overlays that stand in front of the text: paused, reading with voice,
// and countdown followed by failure. The first also proves the opposite case, that the stage does
// react right beside the overlay, so a stage deaf to all input could not pass.
TEST(SessionChromeView, ThePiecesInFrontOfTheTextKeepTheirClicksAndDragsAndTheStageAroundThemTakesIts)
{
    QString body;
    for (int i = 0; i < 30; ++i)
        body += QStringLiteral("Line number %1 of the talk. ").arg(i);
    {
        // Paused on line 6: the symbol and "已暂停" do nothing, the button
        // resumes, and beside them a tap still jumps to the row under it.
        ChromeSession s(body, false, false);
        PrompterSessionModel& m = s.show();
        // The session is paused first, so the line moves only with the six Down keys, from 0 to 6.
        QTest::keyClick(s.view.get(), Qt::Key_Space);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(s.view.get(), Qt::Key_Down);
        s.f.advance(0.3);
        ASSERT_EQ(m.phase(), VantoPhase::paused);
        ASSERT_EQ(m.currentLine(), 6);
        auto* paused = s.piece<SessionPausedOverlay>();
        ASSERT_TRUE(paused && paused->isVisible());
        SessionLabel* symbol = labelWithSymbol(paused, QStringLiteral("pause.circle.fill"));
        ASSERT_TRUE(symbol);
        // The symbol stands over the rows, so a click that got through would move.
        const QPoint symbolOnStage = symbol->mapTo(s.stage(), symbol->rect().center());
        // These three checks keep the next step meaningful. The symbol must lie over the text and
        // over a row, and that row must not be row 6: a click that slipped through to the current
        // row would leave the line unchanged and go unnoticed.
        ASSERT_TRUE(s.stage()->layoutGeometry().textArea.contains(symbolOnStage));
        ASSERT_GE(s.stage()->rowAtStagePoint(symbolOnStage), 0);
        ASSERT_NE(s.stage()->rowAtStagePoint(symbolOnStage), 6);
        expectKeepsThePointer(s, symbol, "pause symbol");
        // This test sets no interface language, so the title is looked for in both. If neither is
        // found the pointer stays null and the helper's first check reports it.
        SessionLabel* title = nullptr;
        for (SessionLabel* label : paused->findChildren<SessionLabel*>())
            if (label->text() == QStringLiteral("已暂停") || label->text() == QStringLiteral("Paused"))
                title = label;
        expectKeepsThePointer(s, title, "paused title");
        EXPECT_EQ(m.phase(), VantoPhase::paused);

        // At the height of the symbol, but 30 in from the left edge of the text, to the side of
        // the centred overlay.
        const QPoint beside(s.stage()->layoutGeometry().textArea.left() + 30, symbolOnStage.y());
        const int row = s.stage()->rowAtStagePoint(beside);
        ASSERT_GE(row, 0);
        // QTest delivers to the widget it is given without asking what lies on top. childAt()
        // finds the widget a real pointer would hit at that point, and the position is then mapped
        // into that widget's coordinates.
        QTest::mouseClick(
            s.stage()->childAt(beside), Qt::LeftButton, {}, s.stage()->childAt(beside)->mapFrom(s.stage(), beside));
        EXPECT_EQ(m.currentLine(), row);
        // Time for the jump's scrolling to end. The offset read next is the base for the drag and
        // must no longer be moving.
        s.f.advance(0.3);
        const double before = m.scrollOffset();
        QWidget* under = s.stage()->childAt(beside);
        const QPoint local = under->mapFrom(s.stage(), beside);
        QTest::mousePress(under, Qt::LeftButton, {}, local);
        QTest::mouseMove(under, local - QPoint(0, 50));
        QTest::mouseRelease(under, Qt::LeftButton, {}, local - QPoint(0, 50));
        // Dragging up moves the text on by the same distance: from an offset of 200, a drag of 50
        // up gives 250.
        EXPECT_DOUBLE_EQ(m.scrollOffset(), before + 50);

        QTest::mouseClick(paused->resumeButton(), Qt::LeftButton);
        EXPECT_EQ(m.phase(), VantoPhase::reading);
    }
    {
        // Reading with voice following: the speech panel, what it
        // recognised and the control bar's panel.
        ChromeSession s(body, false, true);
        s.show();
        // The recognised line is hidden until the pipeline is ready and there is a transcript, and
        // the helper insists on a visible piece, so both are set before it is called.
        s.f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::ready);
        s.f.fakes.speech->setTranscript(QStringLiteral("line number one of the talk"));
        auto* overlay = s.piece<SessionReadingOverlay>();
        expectKeepsThePointer(s, overlay->speechStatusPanel()->findChild<SessionPanel*>(), "speech panel");
        expectKeepsThePointer(s, overlay->speechStatusLine(), "speech status");
        expectKeepsThePointer(s, overlay->recognizedTextLine(), "recognised text");
        expectKeepsThePointer(s, s.bar()->findChild<SessionPanel*>(), "control bar");
    }
    {
        // The countdown's number and hint, and the failure panel: the stage
        // hears of none of their clicks.
        ChromeSession s(body, false, false);
        // Has to be set before show(), because the session decides at its start whether to count
        // down.
        s.f.preferences->setCountdownEnabled(true);
        PrompterSessionModel& m = s.show();
        ASSERT_EQ(m.phase(), VantoPhase::countdown);
        auto* countdown = s.piece<SessionCountdownOverlay>();
        expectKeepsThePointer(s, countdown->number(), "countdown number");
        expectKeepsThePointer(s, countdown->hint(), "countdown hint");
        s.f.advance(3.2);
        // Called directly on the model to bring up the failure panel. It serves prompt-only
        // sessions as well, where no take is being recorded.
        m.handleCameraFailure(QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。"));
        auto* panel = s.piece<SessionFailurePanel>();
        expectKeepsThePointer(s, panel->message(), "failure message");
    }
}

// The spoken text is far longer than the two lines it may take, so it has to be cut. The cut is
// made at the front: the caption stays, an ellipsis follows, and the last words said remain
// readable.
TEST(SessionChromeView, TheRecognisedLineShowsWhatWasSaidLast)
{
    for (const QString& language : kLanguages) {
        test::InterfaceLanguageGuard guard(language);
        ChromeSession s(scriptFor(language), false, true);
        s.show();
        s.f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::ready);
        const QString said = QStringLiteral(
            "good evening and thank you all for coming out tonight three years ago this corner lot was gravel "
            "and broken glass today it feeds forty families and it is run entirely by volunteers we started with "
            "six raised beds and a borrowed hose now we have a tool library a seed exchange and a saturday class "
            "for kids none of that happened because of one person next month");
        s.f.fakes.speech->setTranscript(said);
        s.settle();
        const ParagraphView* line = s.piece<SessionReadingOverlay>()->recognizedTextLine();
        ASSERT_TRUE(line->isVisible());
        EXPECT_EQ(line->lineCount(), 2);
        // Filling the placeholder with an empty string leaves just the caption in the current
        // language, so the check needs no text of its own per language.
        const QString caption = appLocalizedString(QStringLiteral("已识别：%@"), { QString() });
        EXPECT_TRUE(line->shownText().startsWith(caption + QChar(0x2026))) << line->shownText().toStdString();
        EXPECT_TRUE(line->shownText().endsWith(QStringLiteral("next month"))) << line->shownText().toStdString();
    }
}

// A key as the keyboard gives it: to the widget with the focus.
void typeKey(int key, Qt::KeyboardModifiers modifiers = {})
{
    // There is no focus widget while no window of the application is active. The check then fails
    // here instead of a key being sent to null.
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Runs twice with a new session each time, because Return leaves the failure and Space does not.
// Both runs walk the focus round the panel first and end on the same button.
TEST(SessionChromeView, TheFailurePanelWorksFromTheKeyboardAndReadingKeepsItsSpace)
{
    // Prompt-only with the microphone refused: fixed speed (the default),
    // the system settings and back to the preview.
    for (const bool byReturn : { true, false }) {
        SCOPED_TRACE(byReturn ? "Return" : "Space");
        ChromeSession s(QStringLiteral("一。二。三。四。"), false, true);
        // The system settings button is offered only while the microphone is refused, and it has
        // to be there as the second of the three stops.
        s.permissions.microphone = platform::DeviceAuthorization::denied;
        PrompterSessionModel& m = s.show();
        // Focus exists only in an active window, and exposure alone does not guarantee that the
        // window is active.
        ASSERT_TRUE(QApplication::activeWindow() || QTest::qWaitForWindowActive(s.view.get()));
        m.handleCameraFailure(QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。"));
        s.settle();
        ASSERT_EQ(m.phase(), VantoPhase::failed);
        auto* panel = s.piece<SessionFailurePanel>();
        ASSERT_TRUE(panel->isVisible() && panel->systemSettingsButton()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), s.view.get());

        // The expected Tab order. The focus starts on the view itself, so the first Tab must reach
        // the first entry, and a fourth must come round to it again.
        const std::vector<QWidget*> ways { panel->fixedSpeedButton(), panel->systemSettingsButton(),
            panel->returnButton() };
        for (QWidget* way : ways) {
            typeKey(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), way);
        }
        typeKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ways.front()) << "round again";
        // Backwards from the first button wraps to the last, and one step further back reaches the
        // middle one: positions 0, 2, 1.
        typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), ways.back());
        // The bordered buttons ring their focus.
        const QImage ring = panel->returnButton()->grab().toImage();
        // Samples one pixel in from the left edge at half height, where the ring runs straight and
        // the rounded corners do not interfere.
        EXPECT_EQ(ring.pixelColor(1, ring.height() / 2).rgb(), chromeColors::focusRing().rgb());
        typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
        // Both branches start with the focus on the settings button. That is what tells them
        // apart: if Return merely pressed the focused button, settingsOpened would become 1 and
        // the phase would stay failed.
        ASSERT_EQ(QApplication::focusWidget(), panel->systemSettingsButton());

        if (byReturn) {
            // Return takes the way on, whichever button has the focus.
            typeKey(Qt::Key_Return);
            EXPECT_EQ(s.settingsOpened, 0);
            ASSERT_EQ(m.phase(), VantoPhase::reading);
            EXPECT_EQ(QApplication::focusWidget(), s.view.get());
            // Reading again, Space pauses and resumes wherever the pointer is.
            QTest::mouseMove(s.bar()->finishButton());
            typeKey(Qt::Key_Space);
            EXPECT_EQ(m.phase(), VantoPhase::paused);
            typeKey(Qt::Key_Space);
            EXPECT_EQ(m.phase(), VantoPhase::reading);
            // The buttons accept focus only for the failure. Once reading goes on they must refuse
            // it again, or Space could end up on a hidden button instead of pausing.
            for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
                EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        } else {
            // Space presses the focused button.
            typeKey(Qt::Key_Space);
            EXPECT_EQ(s.settingsOpened, 1);
            EXPECT_EQ(m.phase(), VantoPhase::failed);
        }
    }
}

// The same two buttons have two meanings: with voice following they change the text size by 2, at
// fixed speed they change the speed by 5.
TEST(SessionChromeView, TheStepButtonsChangeSpeedOrSizeWithoutSavingTheStore)
{
    test::InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    ChromeSession s(QStringLiteral("Hello there. Good night."), false, true);
    PrompterSessionModel& m = s.show();
    SessionControlBar* bar = s.bar();
    ASSERT_FALSE(m.usesFixedSpeed());
    EXPECT_EQ(bar->decreaseButton()->faceText(), QStringLiteral("A−"));
    EXPECT_EQ(bar->increaseButton()->accessibleName(), QStringLiteral("放大文字"));
    const double size = m.fontSize();
    QTest::mouseClick(bar->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m.fontSize(), size + 2);
    // The new size reaches the script object at once, while the store still has unsaved changes.
    // Since the constructor saved everything, hasChanges() would be false here if the click had
    // saved too.
    EXPECT_EQ(s.f.script->fontSize(), size + 2);
    ASSERT_TRUE(s.f.library);
    EXPECT_TRUE(s.f.library->mainContext().hasChanges());

    // A fall-back switches faces, names and effect at once.
    m.toggleFollowMode();
    EXPECT_EQ(bar->decreaseButton()->faceSymbol(), QStringLiteral("minus"));
    EXPECT_EQ(bar->decreaseButton()->accessibleName(), QStringLiteral("降低滚动速度"));
    const double speed = m.speed();
    QTest::mouseClick(bar->decreaseButton(), Qt::LeftButton);
    EXPECT_EQ(m.speed(), speed - 5);
    // The label follows the click at once: from a speed of 44 one press gives 39, shown as "匀速 39
    // pt/s".
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("匀速 %1 pt/s").arg(speed - 5));
    EXPECT_TRUE(s.f.library->mainContext().hasChanges());
}

// Compares zeros with ones, as 1 is the digit most often narrower than the others. If the widths
// differed, a running time or count would shift sideways as its digits change. The fonts are taken
// from the live labels, so a label that sets its own font is caught as well.
TEST(SessionChromeView, TimesAndCountersKeepTheirWidth)
{
    ChromeSession s(QStringLiteral("一。二。"), false, false);
    s.show();
    const QFont fonts[] = { s.piece<SessionStatusLines>()->firstLine()->font(), s.bar()->lineCounter()->font(),
        s.piece<SessionCountdownOverlay>()->number()->font() };
    for (const QFont& font : fonts) {
        const QFontMetricsF metrics(font);
        EXPECT_EQ(
            metrics.horizontalAdvance(QStringLiteral("00:00")), metrics.horizontalAdvance(QStringLiteral("11:11")))
            << font.family().toStdString();
    }
}

TEST(SessionChromeView, EverySymbolOfTheChromeIsInTheTable)
{
    // No ChromeSession is made here, and its constructor is what otherwise installs the fallback.
    installIconThemeFallback();
    // The list is kept by hand, so a symbol added to the chrome has to be added here too. Each
    // must have a theme icon name and also give a pixmap that can be drawn.
    for (const char* symbol : { "xmark", "slider.horizontal.3", "pause.circle.fill", "record.circle.fill",
             "arrow.down.circle", "video", "exclamationmark.triangle", "square.and.arrow.up", "gear", "mic.fill",
             "arrow.counterclockwise", "minus", "plus", "play.fill", "pause.fill" }) {
        EXPECT_FALSE(freedesktopIconName(QString::fromLatin1(symbol)).isEmpty()) << symbol;
        EXPECT_FALSE(symbolPixmap(QString::fromLatin1(symbol), 18, Qt::white).isNull()) << symbol;
    }
}

TEST(SessionChromeView, AFontWithUnequalDigitsGetsTabularOnes)
{
    // The symbol font's "digits" differ in width, as proportional figures do.
    QFont proportional(QStringLiteral("D050000L"));
    proportional.setPixelSize(14);
    const QFontMetricsF before(proportional);
    // Guards the premise. If the font is not installed, Qt substitutes another whose digits may
    // already be equal, and the test would then pass without proving anything.
    ASSERT_NE(before.horizontalAdvance(QStringLiteral("00:00")), before.horizontalAdvance(QStringLiteral("11:11")));
    const QFont tabular = monospacedDigitFont(proportional);
    const QFontMetricsF after(tabular);
    EXPECT_EQ(after.horizontalAdvance(QStringLiteral("00:00")), after.horizontalAdvance(QStringLiteral("11:11")));
    // The conversion must not alter the size, or a label would change height along with its
    // digits.
    EXPECT_EQ(tabular.pixelSize(), 14);
}

// Which buttons show depends on the mode, on whether a take is waiting and on the permissions.
// Each block sets up one combination and checks the hidden buttons as well as the visible ones.
TEST(SessionChromeView, TheFailurePanelOffersTheWaysOfItsMode)
{
    test::InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // Prompt-only: fixed speed and back; the settings only while the
    // microphone that voice following needs is refused.
    {
        ChromeSession s(QStringLiteral("一。二。"), false, true);
        PrompterSessionModel& m = s.show();
        // Holds a placeholder and markup on purpose. The message must come out character for
        // character, neither filled in as a format nor read as rich text.
        const QString raw = QStringLiteral("麦克风 %1 <b>不可用</b>");
        m.handleCameraFailure(raw);
        s.settle();
        auto* panel = s.piece<SessionFailurePanel>();
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_EQ(panel->message()->text(), raw);
        expectWhole(panel->message());
        EXPECT_TRUE(panel->fixedSpeedButton()->isVisible());
        EXPECT_TRUE(panel->returnButton()->isVisible());
        EXPECT_FALSE(panel->retrySaveButton()->isVisible());
        EXPECT_FALSE(panel->discardButton()->isVisible());
        EXPECT_FALSE(panel->systemSettingsButton()->isVisible());
        s.permissions.microphone = platform::DeviceAuthorization::denied;
        // The permission changes while the panel is already up, so the panel is told to read it
        // again.
        panel->sync();
        ASSERT_TRUE(panel->systemSettingsButton()->isVisible());
        QTest::mouseClick(panel->systemSettingsButton(), Qt::LeftButton);
        EXPECT_EQ(s.settingsOpened, 1);
        QTest::mouseClick(panel->fixedSpeedButton(), Qt::LeftButton);
        EXPECT_EQ(m.phase(), VantoPhase::reading);
        EXPECT_TRUE(m.usesFixedSpeed());
    }
    // Record mode with a take waiting: retry, share and discard.
    {
        ChromeSession s(QStringLiteral("一。二。"), true, false);
        PrompterSessionModel& m = s.show();
        // The session needs a first written frame before it is finished, so that there is a take
        // to wait for.
        s.f.fakes.camera->writeFirstFrame();
        s.settle();
        m.finishSession();
        // Has to be set up before the take is delivered, because delivering it leads to the save.
        // Just the one save fails, which is why the retry further down succeeds and completes the
        // session.
        s.f.library->failNextSave(platform::Error { platform::ErrorKind::database, QStringLiteral("disk full") });
        const FinalizedRecording take = movieInRecordings();
        s.f.fakes.camera->finishTake(take);
        s.settle();
        ASSERT_EQ(m.phase(), VantoPhase::failed);
        auto* panel = s.piece<SessionFailurePanel>();
        EXPECT_TRUE(panel->retrySaveButton()->isVisible());
        EXPECT_TRUE(panel->shareButton()->isVisible());
        EXPECT_TRUE(panel->discardButton()->isVisible());
        EXPECT_FALSE(panel->returnButton()->isVisible());
        EXPECT_FALSE(panel->fixedSpeedButton()->isVisible());
        QTest::mouseClick(panel->shareButton(), Qt::LeftButton);
        // The menu is created as a child of the share button and found there after the click. Its
        // first action copies the address of the take, which the fake records.
        auto* menu = panel->shareButton()->findChild<QMenu*>();
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 2);
        menu->actions().at(0)->trigger();
        EXPECT_EQ(s.reveal.copied, QList<QUrl> { take.url });
        // An open popup grabs the mouse, so it is closed before the next button is clicked.
        menu->close();
        QTest::mouseClick(panel->retrySaveButton(), Qt::LeftButton);
        EXPECT_EQ(m.phase(), VantoPhase::completed);
    }
    // Record mode without a take: the note and back, nothing to go on with.
    {
        ChromeSession s(QStringLiteral("一。二。"), true, false);
        // Held before show(), so that the preparation is still under way when the session appears
        // and can then be made to fail.
        s.f.fakes.camera->prepareStep.hold();
        PrompterSessionModel& m = s.show();
        s.f.fakes.camera->prepareStep.fail(
            platform::Error { platform::ErrorKind::unavailable, QStringLiteral("busy") });
        s.settle();
        ASSERT_EQ(m.phase(), VantoPhase::failed);
        auto* panel = s.piece<SessionFailurePanel>();
        EXPECT_TRUE(panel->notStartedNote()->isVisible());
        EXPECT_FALSE(panel->fixedSpeedButton()->isVisible());
        EXPECT_FALSE(panel->retrySaveButton()->isVisible());
        EXPECT_FALSE(panel->systemSettingsButton()->isVisible());
        // Restricted counts as refused just as denied does. Before this the failure alone, with
        // the camera not refused, did not offer the settings.
        s.permissions.camera = platform::DeviceAuthorization::restricted;
        panel->sync();
        EXPECT_TRUE(panel->systemSettingsButton()->isVisible());
        QTest::mouseClick(panel->returnButton(), Qt::LeftButton);
        EXPECT_EQ(s.f.dismissals, 1);
    }
}

// Follows one session through its states in order: listening without text, recognising, paused,
// resumed, fallen back to fixed speed, and retried. Each step starts from what the one before it
// left.
TEST(SessionChromeView, TheReadingOverlayFollowsVoiceFollowingAndItsFallback)
{
    test::InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    ChromeSession s(QStringLiteral("Hello there. Good night."), false, true);
    PrompterSessionModel& m = s.show();
    auto* overlay = s.piece<SessionReadingOverlay>();
    ASSERT_TRUE(overlay && overlay->isVisible());
    EXPECT_TRUE(overlay->speechStatusPanel()->isVisible());
    EXPECT_FALSE(overlay->recognizedTextLine()->isVisible());
    EXPECT_FALSE(overlay->fallbackNotice()->isVisible());
    s.f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::ready);
    s.f.fakes.speech->setAudioActivity({ 0.4, true, true });
    // The tags have to appear as typed, since recognised speech is plain text and not markup.
    s.f.fakes.speech->setTranscript(QStringLiteral("hello <i>there</i>"));
    EXPECT_EQ(overlay->speechStatusLine()->text(), QStringLiteral("正在识别朗读内容"));
    EXPECT_EQ(overlay->microphoneLevel()->level(), 0.4);
    EXPECT_EQ(overlay->microphoneSymbol()->color(), chromeColors::mint());
    EXPECT_TRUE(overlay->recognizedTextLine()->isVisible());
    EXPECT_EQ(overlay->recognizedTextLine()->text(), QStringLiteral("已识别：hello <i>there</i>"));
    EXPECT_EQ(overlay->recognizedTextLine()->lineLimit(), 2);

    m.pause();
    EXPECT_FALSE(overlay->speechStatusPanel()->isVisible());
    m.resume();
    // A recogniser failure falls back with its message and a retry; a long
    // message wraps and shows whole.
    s.f.fakes.speech->setFailureMessage(QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。").repeated(3));
    s.settle();
    ASSERT_TRUE(m.useFixedFallback());
    EXPECT_TRUE(overlay->fallbackNotice()->isVisible());
    expectWhole(overlay->fallbackText());
    EXPECT_GE(overlay->fallbackText()->lineCount(), 2);
    EXPECT_TRUE(overlay->retryButton()->isVisible());
    EXPECT_FALSE(overlay->speechStatusPanel()->isVisible());

    // The retry button is drawn as the chrome draws its buttons: a light
    // translucent fill with rounded corners, no stock grey frame.
    SessionBorderedButton* retry = overlay->retryButton();
    // shownTitle() is what the button really draws, so equality means that the title was not
    // shortened to fit.
    EXPECT_EQ(retry->shownTitle(), retry->text());
    // The whole view is grabbed and not just the button, because the fill is translucent and is
    // judged against the background beside it.
    const QImage shot = s.view->grab().toImage();
    const QRect face(retry->mapTo(s.view.get(), QPoint()), retry->size());
    const int middle = face.center().y();
    const int outside = qGray(shot.pixel(face.left() - 3, middle));
    const int fill = qGray(shot.pixel(face.left() + 4, middle));
    // Grey values from 0 to 255. With 30 outside, the fill must be at least 51. The pixel next to
    // the edge may differ from the fill by 12 at most, which rules out a frame, and the corner
    // pixel must be as close to the outside, which shows that the corner is rounded off.
    EXPECT_GT(fill, outside + 20) << "no fill";
    EXPECT_LE(std::abs(qGray(shot.pixel(face.left() + 1, middle)) - fill), 12) << "a frame round the edge";
    EXPECT_LE(std::abs(qGray(shot.pixel(face.topLeft())) - outside), 12) << "square corners";
    // And it retries.
    QTest::mouseClick(retry, Qt::LeftButton);
    s.settle();
    // A retry has to clear both the message and the fallback; with either one left, the notice
    // would have a reason to stay.
    EXPECT_FALSE(m.errorMessage());
    EXPECT_FALSE(m.useFixedFallback());
}

TEST(SessionChromeView, TheBadgeIsYellowWhilePausedAndCoralWhileRecording)
{
    ChromeSession s(QStringLiteral("一。二。"), true, false);
    PrompterSessionModel& m = s.show();
    s.f.fakes.camera->writeFirstFrame();
    s.settle();
    SessionLabel* badge = s.bar()->recordingBadge();
    ASSERT_TRUE(badge->isVisible());
    // The chrome uses the dark variant of the palette, so the colour is resolved for dark whatever
    // the system's appearance is.
    EXPECT_EQ(badge->color(), VelmoraPalette::coral().resolve(VelmoraAppearance::dark));
    m.pause();
    EXPECT_EQ(badge->color(), chromeColors::yellow());
    EXPECT_EQ(badge->symbol(), QStringLiteral("pause.circle.fill"));

    // A second session next to the first, without recording: its badge has to stay hidden.
    ChromeSession prompt(QStringLiteral("一。二。"), false, false);
    prompt.show();
    EXPECT_FALSE(prompt.bar()->recordingBadge()->isVisible());
}

TEST(SessionChromeView, TextsFollowTheInterfaceLanguageLive)
{
    test::InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    ChromeSession s(QStringLiteral("一。二。"), false, false);
    s.show();
    SessionControlBar* bar = s.bar();
    auto* top = s.piece<SessionTopBar>();
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("匀速 44 pt/s"));
    EXPECT_EQ(top->displaySettingsButton()->accessibleName(), QStringLiteral("打开提词显示设置"));
    EXPECT_EQ(top->statusLines()->secondLine()->text(), QStringLiteral("匀速滚动中"));

    platform::Preferences::shared().setAppLanguage(QStringLiteral("en"));
    // Setting the preference alone does not tell the widgets. They set their texts again on a
    // LanguageChange event, which is sent here to the application by hand.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    s.settle();
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("Steady 44 pt/s"));
    // The script has two sentences and so two lines. The counter starts at 1 while the model's
    // currentLine() starts at 0.
    EXPECT_EQ(bar->lineCounter()->text(), QStringLiteral("1/2 lines"));
    EXPECT_EQ(bar->finishButton()->faceText(), QStringLiteral("Done"));
    EXPECT_EQ(bar->backToStartButton()->accessibleName(), QStringLiteral("Back to the beginning"));
    EXPECT_EQ(top->displaySettingsButton()->accessibleName(), QStringLiteral("Open prompter display settings"));
    EXPECT_EQ(top->statusLines()->secondLine()->text(), QStringLiteral("Scrolling at a steady speed"));
}

// --- Grabs ---

TEST(SessionChromeGrabs, PhaseOverlays)
{
    for (const QString& language : kLanguages) {
        test::InterfaceLanguageGuard guard(language);
        {
            ChromeSession s(scriptFor(language), false, true);
            // The recogniser's start is held and never released, which keeps the session in its
            // preparing phase for the picture.
            s.f.fakes.speech->startStep.hold();
            s.show();
            s.f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::downloadingModel);
            s.grab(QStringLiteral("preparing"));
        }
        {
            ChromeSession s(scriptFor(language), false, false);
            s.f.preferences->setCountdownEnabled(true);
            s.show();
            s.f.advance(1.0);
            ASSERT_EQ(s.model().phase(), VantoPhase::countdown);
            s.grab(QStringLiteral("countdown"));
            // The grab above already moved the time by 0.3, so this makes 1.0 + 0.3 + 2.1 = 3.4
            // since the start. The countdown is over by then and the session can be paused while
            // reading.
            s.f.advance(2.1);
            s.model().pause();
            s.grab(QStringLiteral("paused"));
        }
        {
            ChromeSession s(scriptFor(language), true, true);
            PrompterSessionModel& m = s.show();
            s.f.fakes.camera->writeFirstFrame();
            s.f.advance(4);
            m.finishSession();
            // The recording has stopped but no finished take is delivered, so the session stays at
            // saving while the picture is made.
            s.f.fakes.camera->reportRecordingStopped();
            s.grab(QStringLiteral("saving"));
        }
    }
}

TEST(SessionChromeGrabs, FailurePanelInItsThreeForms)
{
    for (const QString& language : kLanguages) {
        test::InterfaceLanguageGuard guard(language);
        {
            ChromeSession s(scriptFor(language), false, true);
            s.permissions.microphone = platform::DeviceAuthorization::denied;
            PrompterSessionModel& m = s.show();
            m.handleCameraFailure(QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。"));
            s.grab(QStringLiteral("failed-prompt"));
        }
        {
            ChromeSession s(scriptFor(language), true, false);
            PrompterSessionModel& m = s.show();
            s.f.fakes.camera->writeFirstFrame();
            s.settle();
            m.finishSession();
            // The save is made to fail before the take arrives, so the panel appears in its form
            // with a waiting take.
            s.f.library->failNextSave(
                platform::Error { platform::ErrorKind::database, QStringLiteral("disk I/O error") });
            s.f.fakes.camera->finishTake(movieInRecordings());
            s.grab(QStringLiteral("failed-pending-take"));
            // Its bordered buttons show their whole titles.
            const auto* panel = s.piece<SessionFailurePanel>();
            for (const SessionBorderedButton* button : { panel->shareButton(), panel->discardButton() })
                EXPECT_EQ(button->shownTitle(), button->text());
        }
        {
            ChromeSession s(scriptFor(language), true, false);
            // The camera never becomes ready, so no recording exists when the failure is reported,
            // and the panel shows its form without a take.
            s.f.fakes.camera->prepareStep.hold();
            PrompterSessionModel& m = s.show();
            m.handleCameraFailure(QStringLiteral("摄像头启动超时，请重试。"));
            s.grab(QStringLiteral("failed-no-take"));
        }
    }
}

TEST(SessionChromeGrabs, ReadingOverlayInBothModes)
{
    for (const QString& language : kLanguages) {
        test::InterfaceLanguageGuard guard(language);
        {
            ChromeSession s(scriptFor(language), false, false);
            s.show();
            // Lets the text scroll well into the script, so the picture shows lines before and
            // after the current one.
            s.f.advance(75, 0.5);
            s.grab(QStringLiteral("reading-fixed"));
        }
        {
            ChromeSession s(scriptFor(language), false, true);
            s.show();
            s.f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::ready);
            s.f.fakes.speech->setAudioActivity({ 0.55, true, true });
            // The transcript is in the language of the script, so the picture shows a text that
            // matches the lines on the stage.
            s.f.fakes.speech->setTranscript(language == QLatin1String("en")
                    ? QStringLiteral(
                        "good evening and thank you all for coming out tonight three years ago this corner "
                        "lot was gravel and broken glass today it feeds forty families")
                    : QStringLiteral(
                        "大家好欢迎来到今天的节目这一期我们去城南的早市走一走天刚亮卖豆浆的摊子已经排起了长队"
                        "蒸笼里的包子冒着白气摊主老周在这里做了二十年"));
            s.grab(QStringLiteral("reading-voice"));
            // The same session falls back after its picture with voice, so the two pictures differ
            // only in what the failure changes.
            s.f.fakes.speech->setFailureMessage(QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。"));
            s.grab(QStringLiteral("reading-fallback"));
        }
        {
            ChromeSession s(scriptFor(language), true, true);
            PrompterSessionModel& m = s.show();
            s.f.fakes.camera->writeFirstFrame();
            s.f.advance(100, 0.5);
            m.handleStageTap();
            // With recording and voice following together, the speech state comes from
            // recordingSpeech. Feeding the speech fake used by the prompt-only sessions would not
            // be the matching source here.
            s.f.fakes.recordingSpeech->setPipelinePhase(SpeechPipelinePhase::ready);
            s.f.fakes.recordingSpeech->setAudioActivity({ 0.2, true, false });
            s.grab(QStringLiteral("reading-record"));
            m.pause();
            s.grab(QStringLiteral("reading-record-paused"));
        }
    }
}

TEST(SessionChromeGrabs, SpeechPanelAtSilenceAndWhileSpeaking)
{
    for (const QString& language : kLanguages) {
        test::InterfaceLanguageGuard guard(language);
        ChromeSession s(scriptFor(language), false, true);
        s.show();
        s.f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::ready);
        // The silent picture is taken before any transcript is set, so it shows the panel at level
        // 0 and without a recognised line.
        s.f.fakes.speech->setAudioActivity({ 0.0, true, false });
        s.grab(QStringLiteral("speech-silence"));
        s.f.fakes.speech->setAudioActivity({ 0.6, true, true });
        // Long enough in either language to fill the two lines the recognised text may take, so
        // the shortened form is in the picture as well.
        s.f.fakes.speech->setTranscript(language == QLatin1String("en")
                ? QStringLiteral("good evening and thank you all for coming out tonight three years ago this corner "
                                 "lot was gravel and broken glass today it feeds forty families and it is run "
                                 "entirely by volunteers we started with six raised beds and a borrowed hose now "
                                 "we have a tool library a seed exchange and a saturday class for kids")
                : QStringLiteral("大家好欢迎来到今天的节目这一期我们去城南的早市走一走天刚亮卖豆浆的摊子已经排起了长队"
                                 "蒸笼里的包子冒着白气摊主老周在这里做了二十年他说最好的手艺就是每天准时出摊我们还遇到"
                                 "一位刚搬来的年轻人她每周都来买新鲜的蔬菜和花"));
        s.grab(QStringLiteral("speech-speaking"));
    }
}

} // namespace
} // namespace lunavek
