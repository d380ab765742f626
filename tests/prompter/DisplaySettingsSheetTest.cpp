/*
 * Drives the display settings sheet inside a hosted prompter session and compares it with the
 * session model, the script and the stored preferences. Apart from the plain text checks, a test
 * opens a HostedSession, which creates the view, and then installs the sheet on that view; the
 * sheet itself comes up when the model is told to show display settings. Input goes through real
 * clicks, keys and wheel turns, and results are read from the model, the fixture's preferences and
 * the sheet's own labels. Time is virtual: settle and advance move the session on, and a closed
 * sheet is looked up again only after a settle.
 */
#include "prompter/DisplaySettingsSheet.h"
#include "platform/async/ErrorKind.h"

#include "capture/CaptureError.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/PrompterStage.h"
#include "prompter/SessionChrome.h"
#include "prompter/SessionChromeStyle.h"
#include "prompter/SessionFailurePanel.h"
#include "prompter/SessionTopBar.h"
#include "ui/ParagraphView.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraSymbols.h"

#include "prompter/HostedSession.h"
#include "support/FakeDevicePermissions.h"
#include "support/FakeFileReveal.h"
#include "support/ScreenGrabs.h"
#include "support/WheelNotches.h"

#include <QSignalSpy>
#include <QTest>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace lunavek;
using lunavek::test::HostedSession;
using lunavek::test::InterfaceLanguageGuard;

namespace {

const QString kScript = QStringLiteral("First line here. Second line here. Third line here. Fourth line here.");

// Opens the sheet through the model, so installDisplaySettingsSheet must have run on the view
// first. The result is null if no sheet came up, which is why callers assert on it before using
// it.
DisplaySettingsSheet* openSheet(HostedSession& s)
{
    s.model().openDisplaySettings();
    DisplaySettingsSheet* sheet = displaySettingsSheetOf(*s.view);
    // A sheet that is never exposed is recorded as a failure but still returned, so the caller's
    // own checks run as well.
    if (sheet) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }
    return sheet;
}

// Tells whether part would be seen if sheet were on screen. The answer depends on what is hidden
// between the two, not on the state of the sheet's own window.
bool shows(QWidget* part, QWidget* sheet)
{
    return part->isVisibleTo(sheet);
}

// A session reading kScript at 44 pt/s (between two steps of the slider),
// with the sheet installed.
PrompterSessionModel& readAt44(HostedSession& s)
{
    s.open(kScript);
    installDisplaySettingsSheet(*s.view);
    PrompterSessionModel& model = s.read();
    model.setScrollSpeed(44);
    return model;
}

// Keys are sent to the QSlider inside the SteppedSlider, since that is the widget that handles
// them.
void press(SteppedSlider* slider, Qt::Key key)
{
    QTest::keyClick(slider->slider(), key);
}

} // namespace

TEST(DisplaySettingsSheet, TheSectionsFollowTheModeAndTheFollowButtonClosesTheSheet)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // One row per state the sheet can be opened in. The label and symbol are compared only where
    // followShown is true, so the empty strings in the first row are never looked at.
    struct Case {
        const char* name;
        bool voiceFollowing;
        bool fallBackFirst;
        bool scrollShown;
        bool followShown;
        const char* followLabel;
        const char* followSymbol;
    };
    // In the last row both sections show: the script still asks for voice following, so the follow
    // button stays and offers a retry, while the session scrolls at a fixed speed and so needs the
    // speed slider too.
    const Case cases[] = {
        { "fixed speed", false, false, true, false, "", "" },
        { "following the voice", true, false, false, true, "切换到匀速滚动", "speedometer" },
        { "after a fallback", true, true, true, true, "重试语音跟读", "waveform" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostedSession s;
        s.open(kScript, false, c.voiceFollowing);
        installDisplaySettingsSheet(*s.view);
        PrompterSessionModel& model = s.read();
        // The fallback comes before the sheet opens, so this row checks what a new sheet starts
        // with. The next test makes the same switch under an open sheet.
        if (c.fallBackFirst)
            model.switchToFixedScrolling();
        DisplaySettingsSheet* sheet = openSheet(s);
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(shows(sheet->textSection(), sheet));
        EXPECT_EQ(shows(sheet->scrollSection(), sheet), c.scrollShown);
        EXPECT_EQ(shows(sheet->followSection(), sheet), c.followShown);
        if (!c.followShown)
            continue;
        EXPECT_EQ(sheet->followModeButton()->text(), QString::fromUtf8(c.followLabel));
        EXPECT_EQ(sheet->followModeButton()->property("symbol").toString(), QString::fromLatin1(c.followSymbol));

        // The button switches the mode and closes the sheet; the keys go
        // back to the session.
        const bool fixedBefore = model.usesFixedSpeed();
        // The click ends the sheet, so from here on the checks ask the model and the view and
        // leave the sheet pointer alone.
        QTest::mouseClick(sheet->followModeButton(), Qt::LeftButton);
        s.f.settle();
        // Comparing with the earlier value covers both directions: from voice to fixed speed in
        // the second row, and back to voice in the third.
        EXPECT_NE(model.usesFixedSpeed(), fixedBefore);
        EXPECT_FALSE(model.showDisplaySettings());
        EXPECT_EQ(displaySettingsSheetOf(*s.view), nullptr);
        EXPECT_TRUE(s.view->hasFocus());
    }
}

TEST(DisplaySettingsSheet, AFallbackWhileOpenBringsTheScrollSectionAndTheRetryLabel)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    HostedSession s;
    s.open(kScript, false, true);
    installDisplaySettingsSheet(*s.view);
    PrompterSessionModel& model = s.read();
    DisplaySettingsSheet* sheet = openSheet(s);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(shows(sheet->scrollSection(), sheet));
    // No settle follows, so the open sheet has to show the section and change its label within
    // this very call.
    model.switchToFixedScrolling();
    EXPECT_TRUE(shows(sheet->scrollSection(), sheet));
    EXPECT_EQ(sheet->followModeButton()->text(), QStringLiteral("重试语音跟读"));
    // A switch made on the model leaves the sheet open; it is the press on the follow button that
    // closes it.
    EXPECT_TRUE(model.showDisplaySettings());
}

// Brings a session to failure in two ways, then presses the follow button twice and checks that
// phase, message and note stay the same.
TEST(DisplaySettingsSheet, InAFailedSessionTheFollowButtonLeavesTheFailurePanelAsItWas)
{
    // Grabbed to build/grabs/prompter/ after the press, in both languages.
    installIconThemeFallback();
    for (const char* language : { "zh-Hans", "en" }) {
        InterfaceLanguageGuard guard(QString::fromLatin1(language));
        struct Case {
            const char* name;
            bool cameraRefused; // else the preview never starts
            bool sharesSpeech; // else voice following has fallen back before
            // The Chinese text doubles as the lookup key: it passes through appLocalizedString
            // before the comparison, so one row serves both languages.
            const char* label;
        };
        const Case cases[] = {
            { "camera-refused", true, true, "切换到匀速滚动" },
            { "preview-timeout", false, false, "重试语音跟读" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            HostedSession s;
            test::FakeDevicePermissions permissions;
            test::FakeFileReveal reveal;
            // The fault is planted before the session is built and started. A refused camera fails
            // its prepare step with an error, while a preview that never starts can end only
            // through the time limit.
            if (c.cameraRefused)
                s.f.fakes.camera->prepareStep.failNext = platform::Error { platform::ErrorKind::permission,
                    errorDescription(CaptureError::cameraPermission) };
            else
                s.f.fakes.camera->previewStarts = false;
            // With this false the button is expected to offer a retry, although the test itself
            // never calls switchToFixedScrolling.
            s.f.fakes.camera->sharesSpeech = c.sharesSpeech;
            s.open(kScript, true, true, { 820, 580 });
            installSessionChrome(*s.view, { &permissions, &reveal, [] {} });
            installDisplaySettingsSheet(*s.view);
            // Calls appear directly, because read would also write the camera's first frame in
            // record mode, and these sessions must fail before there is one.
            s.view->appear();
            // Virtual seconds, enough for the missing preview to run into its timeout; the refused
            // camera has failed by then as well.
            s.f.advance(4.1);
            PrompterSessionModel& model = s.model();
            ASSERT_EQ(model.phase(), VantoPhase::failed);
            auto* panel = s.view->findChild<SessionFailurePanel*>();
            ASSERT_TRUE(panel);
            const QString reason = panel->message()->text();
            // Makes sure the session failed for the planted reason, as this text is the baseline
            // for the presses below.
            ASSERT_EQ(reason,
                c.cameraRefused ? errorDescription(CaptureError::cameraPermission)
                                : appLocalizedString(QStringLiteral("摄像头启动超时，请重试。")));
            // Noted instead of fixed in the table: what counts is that the presses leave the note
            // as they found it, shown or hidden.
            const bool noteShown = panel->notStartedNote()->isVisibleTo(panel);
            // The second press is the real proof. In a running session the first one would have
            // changed the mode, and with it the label, but here the same label is expected again.
            for (int press = 1; press <= 2; ++press) {
                DisplaySettingsSheet* sheet = openSheet(s);
                ASSERT_TRUE(sheet);
                EXPECT_EQ(sheet->followModeButton()->text(), appLocalizedString(QString::fromUtf8(c.label)));
                QTest::mouseClick(sheet->followModeButton(), Qt::LeftButton);
                s.f.settle();
                EXPECT_EQ(displaySettingsSheetOf(*s.view), nullptr);
                EXPECT_EQ(model.phase(), VantoPhase::failed);
                EXPECT_TRUE(panel->isVisibleTo(s.view));
                EXPECT_EQ(panel->message()->text(), reason);
                EXPECT_EQ(panel->notStartedNote()->isVisibleTo(panel), noteShown);
            }
            // The case and the language go into the name, for example
            // failed-camera-refused-after-follow-switch-en, so the four grabs don't overwrite one
            // another.
            test::saveScreenGrab(*s.view, QStringLiteral("prompter"),
                QStringLiteral("failed-%1-after-follow-switch-%2").arg(QLatin1String(c.name), QLatin1String(language)));
        }
    }
}

TEST(DisplaySettingsSheet, ValueTextsDropFractionsAndRoundPercentHalvesAwayFromZero)
{
    for (const char* language : { "zh-Hans", "en" }) {
        InterfaceLanguageGuard guard(QString::fromLatin1(language));
        const bool english = QLatin1String(language) == QLatin1String("en");
        // 0.025 is 2.5 percent and must read 3, where rounding halves to even would give 2. In the
        // same way 0.135 is 13.5 percent and reads 14.
        for (const auto& [ratio, percent] :
            { std::pair { 0.02, 2 }, { 0.025, 3 }, { 0.46, 46 }, { 0.0, 0 }, { 0.135, 14 } }) {
            // Only a percent sign followed by a digit is a placeholder for arg, so the second one
            // stays as text: 2 gives "2% from Top".
            const QString expected
                = english ? QStringLiteral("%1% from Top").arg(percent) : QStringLiteral("距顶部 %1%").arg(percent);
            EXPECT_EQ(DisplaySettingsSheet::readingPositionText(ratio), expected) << ratio;
        }
        // Sizes are cut, not rounded: 33.9 reads 33. The same text is expected in both languages.
        EXPECT_EQ(DisplaySettingsSheet::fontSizeText(33.9), QStringLiteral("33 pt"));
        EXPECT_EQ(DisplaySettingsSheet::speedText(44), QStringLiteral("44 pt/s"));
    }
}

TEST(DisplaySettingsSheet, SlidersWriteThroughTheSessionAndShowWhatItHolds)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    HostedSession s;
    PrompterSessionModel& model = readAt44(s);
    model.setFontSize(33);
    // Lets the stage use up any anchor left by the size change, since the test has to start with
    // none pending.
    s.f.settle();
    DisplaySettingsSheet* sheet = openSheet(s);
    ASSERT_TRUE(sheet);

    // Stored values off the grid are shown as they are until moved.
    EXPECT_EQ(sheet->speedSlider()->value(), 44);
    EXPECT_EQ(sheet->speedValue()->text(), QStringLiteral("44 pt/s"));
    EXPECT_EQ(sheet->fontSizeSlider()->value(), 33);
    EXPECT_EQ(sheet->fontSizeValue()->text(), QStringLiteral("33 pt"));
    EXPECT_EQ(sheet->readingPositionValue()->text(), QStringLiteral("距顶部 2%"));

    // A new size anchors the current line and goes to the script.
    ASSERT_FALSE(model.pendingAnchorLine());
    press(sheet->fontSizeSlider(), Qt::Key_Right);
    // Must be read before the next settle, which uses the anchor up.
    EXPECT_EQ(model.pendingAnchorLine(), model.currentLine());
    const double size = model.fontSize();
    // The step itself is left open: anything above 33 that is a multiple of 2 passes, so the odd
    // stored size has to join the grid on its first move.
    EXPECT_GT(size, 33);
    EXPECT_EQ(std::fmod(size, 2.0), 0.0);
    EXPECT_EQ(s.f.script->fontSize(), size);
    // The size is a double, but arg writes a whole number without decimals, so 34.0 gives "34 pt".
    EXPECT_EQ(sheet->fontSizeValue()->text(), QStringLiteral("%1 pt").arg(size));
    EXPECT_EQ(s.view->stage()->textColumn().fontSize(), size);
    s.f.settle(); // the stage reflows and the anchor is used
    EXPECT_FALSE(model.pendingAnchorLine());
    // At the top already: no change of value, no anchor.
    press(sheet->fontSizeSlider(), Qt::Key_End);
    s.f.settle();
    EXPECT_EQ(model.fontSize(), 64);
    // The size is at its upper end of 64, so this press changes nothing, and an anchor set here
    // would have no reflow to use it.
    press(sheet->fontSizeSlider(), Qt::Key_Right);
    EXPECT_FALSE(model.pendingAnchorLine());

    // One press takes the speed from 44 to 50, and the same number has to reach the model, the
    // script and the label.
    press(sheet->speedSlider(), Qt::Key_Right);
    EXPECT_EQ(model.speed(), 50);
    EXPECT_EQ(s.f.script->scrollSpeed(), 50);
    EXPECT_EQ(sheet->speedValue()->text(), QStringLiteral("50 pt/s"));

    // One press is one percent: 0.02 becomes 0.03. The ratios are compared within rounding error,
    // as these fractions have no exact binary form.
    press(sheet->readingPositionSlider(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(s.f.preferences->prompterFocusRatio(), 0.03);
    EXPECT_EQ(sheet->readingPositionValue()->text(), QStringLiteral("距顶部 3%"));
    press(sheet->readingPositionSlider(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(s.f.preferences->prompterFocusRatio(), 0.46);
    EXPECT_EQ(sheet->readingPositionValue()->text(), QStringLiteral("距顶部 46%"));
    // Recording keeps a focus ratio of its own, which the slider must not touch in a session that
    // only prompts.
    EXPECT_DOUBLE_EQ(s.f.preferences->recordingFocusRatio(), 0.0);

    // A change from elsewhere (the control bar) shows here at once.
    model.decreaseSpeedOrFontSize();
    // The call can act on the speed or the font size; in this fixed-speed session it is the speed
    // that drops, from 50 to 45.
    EXPECT_EQ(sheet->speedValue()->text(), QStringLiteral("45 pt/s"));
    EXPECT_EQ(sheet->speedSlider()->value(), 45);
}

TEST(DisplaySettingsSheet, TogglesAndRestoreApplyAtOnceAndEveryWayOutActsLikeDone)
{
    HostedSession s;
    s.open(kScript);
    installDisplaySettingsSheet(*s.view);
    PrompterSessionModel& model = s.read();
    s.f.preferences->setPrompterFocusRatio(0.3);
    DisplaySettingsSheet* sheet = openSheet(s);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->guideToggle()->isChecked());
    EXPECT_FALSE(sheet->mirrorToggle()->isChecked());

    QTest::mouseClick(sheet->guideToggle(), Qt::LeftButton);
    EXPECT_FALSE(s.f.preferences->prompterGuideEnabled());
    QTest::mouseClick(sheet->mirrorToggle(), Qt::LeftButton);
    EXPECT_TRUE(s.f.preferences->prompterMirrored());
    EXPECT_TRUE(s.view->stage()->isMirrored());

    // Created after the two toggles, so that it counts nothing but what the restore button asks
    // for.
    QSignalSpy animations(&model, &PrompterSessionModel::animationRequested);
    QTest::mouseClick(sheet->restoreButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(s.f.preferences->prompterFocusRatio(), 0.02);
    // Stops the test here on an empty list, because the next line reads the first entry.
    ASSERT_EQ(animations.count(), 1);
    const auto request = animations.at(0).at(0).value<AnimationRequest>();
    EXPECT_EQ(request, (AnimationRequest { AnimatedValue::focusRatio, 0.2, AnimationCurve::easeInOut }));

    // Done, Escape and the window's close: the same end, the phase kept,
    // the changes kept, the keys back with the session.
    model.pause();
    // The three ways out as functions, so that one loop can hold them all to the same end state.
    const std::function<void(DisplaySettingsSheet*)> ways[] = {
        [](DisplaySettingsSheet* open) { QTest::mouseClick(open->doneButton(), Qt::LeftButton); },
        [](DisplaySettingsSheet* open) { QTest::keyClick(open, Qt::Key_Escape); },
        [](DisplaySettingsSheet* open) { open->close(); },
    };
    for (const auto& leave : ways) {
        // The first way closes the sheet used above, and the later ones open a new sheet. Clearing
        // the pointer keeps a closed sheet from being used again.
        DisplaySettingsSheet* open = sheet ? sheet : openSheet(s);
        sheet = nullptr;
        ASSERT_TRUE(open);
        leave(open);
        s.f.settle();
        EXPECT_FALSE(model.showDisplaySettings());
        EXPECT_EQ(displaySettingsSheetOf(*s.view), nullptr);
        EXPECT_EQ(model.phase(), VantoPhase::paused);
        EXPECT_TRUE(s.view->hasFocus());
    }
    // The restore came after both toggles, so this also shows that it resets the reading position
    // but leaves the guide and the mirror as chosen.
    EXPECT_FALSE(s.f.preferences->prompterGuideEnabled());
    EXPECT_TRUE(s.f.preferences->prompterMirrored());
}

TEST(DisplaySettingsSheet, TheSessionRunsOnWhileTheSheetIsOpen)
{
    HostedSession s;
    s.open(kScript);
    installDisplaySettingsSheet(*s.view);
    PrompterSessionModel& model = s.read();
    // A session ahead of its warm-up, scrolling at a fixed speed.
    s.f.advance(1.0);
    const double elapsed = model.elapsed();
    const double offset = model.scrollOffset();
    DisplaySettingsSheet* sheet = openSheet(s);
    ASSERT_TRUE(sheet);
    // Window modality keeps input away from the session's window; the checks after it show that
    // the session's clock and scrolling are not held up by that.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    s.f.advance(1.0);
    // Time is virtual, so exactly one second passes and the tolerance has to cover only
    // floating-point error.
    EXPECT_NEAR(model.elapsed(), elapsed + 1.0, 1e-9);
    EXPECT_GT(model.scrollOffset(), offset);
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_EQ(displaySettingsSheetOf(*s.view), sheet);
    // The stage's keys stay with the sheet while it is open.
    EXPECT_EQ(QApplication::activeModalWidget(), sheet);
}

TEST(DisplaySettingsSheet, DarkUnderALightDesktopInTheInterfaceLanguageAtLeast460By520)
{
    InterfaceLanguageGuard english(QStringLiteral("en"));
    // A precondition: on a dark desktop the sheet would be dark anyway and the checks below would
    // prove nothing.
    ASSERT_EQ(appearanceOf(QApplication::palette()), VelmoraAppearance::light);
    HostedSession s;
    s.open(kScript, false, true);
    installDisplaySettingsSheet(*s.view);
    s.read();
    DisplaySettingsSheet* sheet = openSheet(s);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(appearanceOf(sheet->palette()), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceFor(sheet->guideToggle()), VelmoraAppearance::dark);
    // Lightness runs from 0 to 255, so above 200 means light text, as a dark background needs.
    EXPECT_GT(sheet->guideToggle()->palette().color(QPalette::WindowText).lightness(), 200);
    EXPECT_EQ(sheet->minimumSize(), QSize(460, 520));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Prompter Display"));
    EXPECT_EQ(sheet->doneButton()->text(), QStringLiteral("Done"));
    EXPECT_EQ(sheet->followModeButton()->text(), QStringLiteral("Switch to Steady Scrolling"));

    // The in-app language changes under it.
    platform::Preferences::shared().setAppLanguage(QStringLiteral("zh-Hans"));
    // Sends the event to the sheet and then to the widgets inside it, all within this call, so the
    // new texts can be read straight away.
    test::announceLanguageChange(*sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("提词显示"));
    EXPECT_EQ(sheet->doneButton()->text(), QStringLiteral("完成"));
    EXPECT_EQ(sheet->followModeButton()->text(), QStringLiteral("切换到匀速滚动"));
    EXPECT_EQ(sheet->readingPositionValue()->text(), QStringLiteral("距顶部 2%"));
}

TEST(DisplaySettingsSheet, TheTopBarsSettingsButtonOpensIt)
{
    HostedSession s;
    s.open(kScript);
    // Brings the top bar, without which findChild below would return null.
    installSessionChrome(*s.view);
    installDisplaySettingsSheet(*s.view);
    PrompterSessionModel& model = s.read();
    auto* bar = s.view->findChild<SessionTopBar*>();
    ASSERT_TRUE(bar);
    // Clicks the button rather than using openSheet, since the way from the button to the model is
    // what is tested.
    QTest::mouseClick(bar->displaySettingsButton(), Qt::LeftButton);
    EXPECT_TRUE(model.showDisplaySettings());
    DisplaySettingsSheet* sheet = displaySettingsSheetOf(*s.view);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(model.showDisplaySettings());
    EXPECT_EQ(model.phase(), VantoPhase::reading);
}

TEST(DisplaySettingsSheet, TheWheelPassesOverTheSlidersUnlessOneHasTheFocus)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    HostedSession s;
    PrompterSessionModel& model = readAt44(s);
    s.f.settle();
    DisplaySettingsSheet* sheet = openSheet(s);
    ASSERT_TRUE(sheet);
    // Short enough that the sheet scrolls.
    sheet->resize(sheet->width(), sheet->minimumHeight());
    // Lets the new height reach the layout, so that the scroll area has a range before the wheel
    // starts.
    QCoreApplication::processEvents();
    const double size = model.fontSize();
    const double ratio = s.f.preferences->prompterFocusRatio();

    // Takes the wheel over the page and past the font size and speed sliders, neither of which has
    // been given the focus; the checks below then expect the old values.
    const test::WheelWalk walk
        = test::readPageWithWheel(sheet->scrollArea(), sheet->fontSizeSlider(), sheet->speedSlider());
    EXPECT_TRUE(walk.scrolledAllTheWay())
        << ::testing::PrintToString(walk.down) << " " << ::testing::PrintToString(walk.up);
    EXPECT_EQ(model.fontSize(), size);
    EXPECT_EQ(model.speed(), 44);
    EXPECT_EQ(s.f.script->scrollSpeed(), 44);
    EXPECT_EQ(s.f.preferences->prompterFocusRatio(), ratio);

    QSlider* position = sheet->readingPositionSlider()->slider();
    // Scrolls the slider into view first, so that the wheel turn lands on a part that can be seen.
    sheet->scrollArea()->ensureWidgetVisible(position);
    position->setFocus(Qt::TabFocusReason);
    // One notch upwards. The ratio starts near its lower end, so there is room for it to rise.
    test::turnWheel(position, position->rect().center(), 1);
    EXPECT_GT(s.f.preferences->prompterFocusRatio(), ratio);
}
