/*
 * Checks the controls around the prompter text: the top bar and its hiding, the end alert, speed
 * and size, the reading line, the display settings and the speech status. The tests call
 * PrompterSessionModel directly and read back its state, the script, the preferences and the
 * emitted signals. Time moves through the fixture's advance(), so delays of seconds can be checked
 * on both sides of their limit.
 */
#include "support/PrompterSessionFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lunavek::test {
namespace {

// A session in record mode that is already reading. The script is set before read(), so the
// session starts with the mode and text given here.
struct RecordedReading : PrompterSessionFixture {
    RecordedReading()
    {
        setScript(QStringLiteral("一。二。三。"), true);
        read();
    }
};

TEST(PrompterSessionChrome, ATapShowsTheRecordModeTopBarUntilThreeSecondsAfterTheLastTap)
{
    RecordedReading f;
    PrompterSessionModel& model = *f.model;
    ASSERT_FALSE(model.topControlsVisible());
    QSignalSpy animations(&model, &PrompterSessionModel::animationRequested);
    model.handleStageTap();
    EXPECT_TRUE(model.topControlsVisible());
    // The second tap restarts the delay. At 4.9 seconds the bar is still up, though the first tap
    // is long past its three seconds; at 5.1 it is gone.
    f.advance(2.0);
    model.handleStageTap();
    f.advance(2.9);
    EXPECT_TRUE(model.topControlsVisible());
    f.advance(0.2);
    EXPECT_FALSE(model.topControlsVisible());
    // One request to show and one to hide. The tap on the visible bar extended the time without
    // asking for another animation.
    ASSERT_EQ(animations.count(), 2);
    EXPECT_EQ(animations.at(0).at(0).value<AnimationRequest>(),
        (AnimationRequest { AnimatedValue::topControls, 0.18, AnimationCurve::easeOut }));
    EXPECT_EQ(animations.at(1).at(0).value<AnimationRequest>(),
        (AnimationRequest { AnimatedValue::topControls, 0.18, AnimationCurve::easeIn }));

    // Prompt-only, or paused in record mode, a tap changes nothing.
    PrompterSessionFixture prompt;
    prompt.read().handleStageTap();
    EXPECT_FALSE(prompt.model->showRecordingTopControls());
    model.pause();
    model.handleStageTap();
    EXPECT_FALSE(model.showRecordingTopControls());
    // While paused, the bar is visible without the flag that a tap sets, so the two getters differ
    // here.
    EXPECT_TRUE(model.topControlsVisible());
}

TEST(PrompterSessionChrome, TheTopBarStaysWhileTheEndAlertIsOpen)
{
    RecordedReading f;
    PrompterSessionModel& model = *f.model;
    // Escape with the bar hidden still asks for the alert.
    EXPECT_EQ(model.handleEscapeKey(), KeyAnswer::handled);
    EXPECT_TRUE(model.exitAlertRequested());
    model.dismissExitAlert();

    model.handleStageTap();
    model.requestExit();
    // Well past three seconds, so the open alert is what holds the bar.
    f.advance(5);
    EXPECT_TRUE(model.topControlsVisible());
    // Closing the alert lets the bar hide again three seconds later.
    model.triggerExitAlertAction(model.exitAlertActions().back());
    EXPECT_FALSE(model.showExitConfirmation());
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    f.advance(2.9);
    EXPECT_TRUE(model.topControlsVisible());
    f.advance(0.2);
    EXPECT_FALSE(model.topControlsVisible());
}

TEST(PrompterSessionChrome, SpeedAndSizeAreClampedAndWrittenToTheScript)
{
    PrompterSessionFixture f;
    PrompterSessionModel& model = f.read();
    struct Case {
        double in;
        double out;
    };
    // Speeds are held to 15 to 120. NaN becomes the lower end here, whereas the preparation screen
    // shows its default of 44 for it.
    for (const Case c : { Case { 200, 120 }, Case { 10, 15 }, Case { std::nan(""), 15 }, Case { 44, 44 } }) {
        model.setScrollSpeed(c.in);
        EXPECT_EQ(model.speed(), c.out);
        EXPECT_EQ(f.script->scrollSpeed(), c.out);
    }
    // Steps of 5 count from the current value without snapping to a grid: 44 gives 39, then 44 and
    // 49.
    model.decreaseSpeedOrFontSize();
    EXPECT_EQ(model.speed(), 39);
    model.increaseSpeedOrFontSize();
    model.increaseSpeedOrFontSize();
    EXPECT_EQ(model.speed(), 49);

    // In voice mode the same buttons change the text size.
    PrompterSessionFixture v;
    v.setScript(QStringLiteral("Hello there."), false, true);
    PrompterSessionModel& voice = v.read();
    voice.decreaseSpeedOrFontSize();
    EXPECT_EQ(voice.fontSize(), 30);
    // A change of size leaves a line pending as the anchor until new line positions arrive.
    EXPECT_EQ(voice.pendingAnchorLine(), 0);
    voice.setFontSize(std::nan(""));
    EXPECT_EQ(voice.fontSize(), 20);
    voice.setFontSize(100);
    // Delivering positions settles the anchor from the change to 64, so one found after the next
    // step would have come from that step.
    voice.handleLinePositions(PrompterSessionFixture::evenRows(voice.lineCount()));
    voice.increaseSpeedOrFontSize(); // at 64 already: no anchor
    EXPECT_EQ(voice.fontSize(), 64);
    EXPECT_FALSE(voice.pendingAnchorLine());
}

TEST(PrompterSessionChrome, TheReadingLineKeepsOnePositionPerMode)
{
    PrompterSessionFixture f;
    PrompterSessionModel& model = f.read();
    // The ratio is held to 0 to 0.46, with NaN taken as 0.
    for (const auto& [in, out] : { std::pair { 0.8, 0.46 }, { -0.1, 0.0 }, { std::nan(""), 0.0 }, { 0.025, 0.025 } }) {
        model.setFocusRatio(in);
        EXPECT_EQ(f.preferences->prompterFocusRatio(), out);
        EXPECT_EQ(model.focusRatioBinding(), out);
    }
    QSignalSpy animations(&model, &PrompterSessionModel::animationRequested);
    model.restoreRecommendedReadingPosition();
    // The recommended ratio is 0.02 here and 0 in record mode. Going from 0.025 to 0.02 asks for
    // an animation; asking again at the same place does not.
    EXPECT_EQ(f.preferences->prompterFocusRatio(), 0.02);
    EXPECT_EQ(animations.count(), 1);
    model.restoreRecommendedReadingPosition();
    EXPECT_EQ(animations.count(), 1); // already there

    RecordedReading r;
    // The two modes store separate ratios, so moving the line while recording must leave this 0.3
    // untouched.
    r.preferences->setPrompterFocusRatio(0.3);
    r.model->setFocusRatio(0.2);
    r.model->restoreRecommendedReadingPosition();
    EXPECT_EQ(r.preferences->recordingFocusRatio(), 0);
    EXPECT_EQ(r.preferences->prompterFocusRatio(), 0.3);
}

TEST(PrompterSessionChrome, TheOverlayHeightIsKeptWhenItMovesByMoreThanHalfAPoint)
{
    PrompterSessionFixture f;
    PrompterSessionModel& model = f.read();
    QSignalSpy changed(&model, &PrompterSessionModel::bottomControlsHeightChanged);
    model.handleBottomControlsHeight(150);
    model.handleBottomControlsHeight(150.5);
    EXPECT_EQ(model.bottomControlsHeight(), 150);
    // Compared with the kept 150, not with the ignored 150.5. The difference is 0.6, so small
    // steps cannot add up unnoticed.
    model.handleBottomControlsHeight(150.6);
    EXPECT_EQ(model.bottomControlsHeight(), 150.6);
    model.handleBottomControlsHeight(0);
    // The signals are for 150, 150.6 and 0.
    EXPECT_EQ(changed.count(), 3);
}

TEST(PrompterSessionChrome, TheDisplaySettingsWriteTheirSettingsOnly)
{
    PrompterSessionFixture f;
    PrompterSessionModel& model = f.read();
    QSignalSpy mirrored(&model, &PrompterSessionModel::prompterMirroredChanged);
    model.openDisplaySettings();
    EXPECT_TRUE(model.showDisplaySettings());
    model.setPrompterMirrored(true);
    model.setGuideEnabled(false);
    model.closeDisplaySettings();
    EXPECT_FALSE(model.showDisplaySettings());
    EXPECT_TRUE(f.preferences->prompterMirrored());
    EXPECT_FALSE(f.preferences->prompterGuideEnabled());
    EXPECT_EQ(mirrored.count(), 1);
    // Opening and closing the settings does not pause the session.
    EXPECT_EQ(model.phase(), VantoPhase::reading);
}

TEST(PrompterSessionChrome, TheSpeechStatusFollowsTheActiveRecogniser)
{
    // The expected texts are Chinese, so the interface language is set for the length of this
    // test.
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    using S = SpeechPipelinePhase;
    const SpeechAudioActivity silence {}, audio { 0.2, true, false }, voice { 0.6, true, true };
    struct Case {
        S phase;
        SpeechAudioActivity activity;
        QString text;
    };
    // The phase comes first: idle reads as not started even with voice activity. In the ready
    // phase the activity picks between three texts.
    for (const Case& c : { Case { S::idle, voice, QStringLiteral("语音识别未启动") },
             Case { S::preparing, silence, QStringLiteral("正在准备语音识别…") },
             Case { S::downloadingModel, silence, QStringLiteral("正在下载设备端语音模型…") },
             Case { S::ready, voice, QStringLiteral("正在识别朗读内容") },
             Case { S::ready, audio, QStringLiteral("正在收音，等待朗读") },
             Case { S::ready, silence, QStringLiteral("等待麦克风音频") },
             Case { S::recovering, audio, QStringLiteral("正在恢复设备端识别…") } })
        EXPECT_EQ(PrompterSessionModel::speechStatusText(c.phase, c.activity), c.text);

    // The recogniser of the mode, whether it runs or not.
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("一。二。"), true, true);
    PrompterSessionModel& model = f.build();
    // The two recognisers get different phases, so the text shows which one was asked. With
    // recording and voice both on it is the recording one, even though build() has not started
    // reading.
    f.fakes.speech->setPipelinePhase(S::ready);
    f.fakes.recordingSpeech->setPipelinePhase(S::downloadingModel);
    f.fakes.recordingSpeech->setTranscript(QStringLiteral("你好"));
    EXPECT_EQ(model.speechStatusText(), QStringLiteral("正在下载设备端语音模型…"));
    EXPECT_EQ(model.recognizedText(), QStringLiteral("你好"));
}

} // namespace
} // namespace lunavek::test
