/*
 * Runs PrompterSessionModel on the fixture's fake services and checks what it holds before, during
 * and after a session. A script is set on the fixture first and the model is then made from it, so
 * each test changes the script and preferences it cares about before calling build(), appear() or
 * read(). build() leaves the session unstarted, while the other two carry it on towards reading.
 * Signal spies and the fixture's call log show whether a change had an effect, and the last two
 * tests check static helpers that need no session.
 */
#include "support/PrompterSessionFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lunavek::test {
namespace {

// The first three fields go into the script. The expected size and speed are checked twice: in the
// model right after build(), and in the script once handleAppear() has written them back.
struct InitCase {
    QString body;
    double fontSize;
    double scrollSpeed;
    QStringList lines;
    double expectedFontSize;
    double expectedSpeed;
};

TEST(PrompterSessionModel, InitialiserSplitsTheBodyAndClampsSizeAndSpeedIntoTheRecordOnAppear)
{
    // Sizes are held to 20 to 64 and speeds to 15 to 120: 12 becomes 20, 80 becomes 64, 200
    // becomes 120 and 5 becomes 15, while 32 and 44 pass unchanged. NaN ends at the lower bounds,
    // 20 and 15. An empty body still gives one empty line, and a blank one keeps its spaces, so
    // neither leaves the line list empty.
    const std::vector<InitCase> cases = {
        { QString(), 12, 200, { QString() }, 20, 120 },
        { QStringLiteral("   "), 80, 5, { QStringLiteral("   ") }, 64, 15 },
        { QStringLiteral("第一句。第二句。"), 32, 44, { QStringLiteral("第一句。"), QStringLiteral("第二句。") }, 32,
            44 },
        { QStringLiteral("Hello there."), std::nan(""), std::nan(""), { QStringLiteral("Hello there.") }, 20, 15 },
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        PrompterSessionFixture f;
        f.setScript(c.body);
        f.script->setFontSize(c.fontSize);
        f.script->setScrollSpeed(c.scrollSpeed);
        PrompterSessionModel& model = f.build();
        EXPECT_EQ(model.cachedLines(), c.lines);
        EXPECT_EQ(model.fontSize(), c.expectedFontSize);
        EXPECT_EQ(model.speed(), c.expectedSpeed);
        // Nothing is written before the session appears.
        if (!std::isnan(c.fontSize)) {
            // NaN never equals itself, so this comparison would fail for the NaN case even with
            // the record untouched.
            EXPECT_EQ(f.script->fontSize(), c.fontSize);
        }
        model.handleAppear();
        EXPECT_EQ(f.script->fontSize(), c.expectedFontSize);
        EXPECT_EQ(f.script->scrollSpeed(), c.expectedSpeed);
    }
}

TEST(PrompterSessionModel, StartsWithItsInitialState)
{
    PrompterSessionFixture f;
    // Without handleAppear() the session is inactive, the stage has no focus and the clock stands
    // still, yet the owner used for keep-awake requests already exists.
    PrompterSessionModel& model = f.build();
    EXPECT_FALSE(model.sessionActive());
    EXPECT_FALSE(model.speechStartupTask().isRunning());
    EXPECT_FALSE(model.awakeOwner().isNull());
    EXPECT_FALSE(model.awaitingMovieStart());
    EXPECT_EQ(model.matchGate(), ForwardMatchGate {});
    EXPECT_EQ(model.phase(), VantoPhase::preparing);
    EXPECT_EQ(model.countdown(), 3);
    EXPECT_EQ(model.scrollOffset(), 0);
    EXPECT_TRUE(model.linePositions().isEmpty());
    EXPECT_EQ(model.currentLine(), 0);
    EXPECT_EQ(model.elapsed(), 0);
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(model.useFixedFallback());
    EXPECT_FALSE(model.showExitConfirmation());
    EXPECT_FALSE(model.pendingAnchorLine());
    EXPECT_FALSE(model.hasInitialTextLayout());
    // The warmup depends on how reading begins: 0.8 in a new model, 0.3 after resume() and 0.5
    // after continueAtFixedSpeed().
    EXPECT_EQ(model.scrollWarmup(), 0.8);
    EXPECT_FALSE(model.dragStartOffset());
    EXPECT_FALSE(model.showDisplaySettings());
    EXPECT_FALSE(model.showRecordingTopControls());
    EXPECT_FALSE(model.pendingRecording());
    EXPECT_FALSE(model.persistedRecordingFileName());
    EXPECT_EQ(model.bottomControlsHeight(), 0);
    EXPECT_FALSE(model.maxLinePosition());
    EXPECT_FALSE(model.stageFocused());
    EXPECT_FALSE(model.isClockRunning());
}

TEST(PrompterSessionModel, SettingsAreReadLiveWithTheirDefaults)
{
    PrompterSessionFixture f;
    // With no stored value the getter has to fall back to its default, which is on.
    f.preferences->remove(QLatin1String(platform::Preferences::countdownEnabledKey));
    PrompterSessionModel& model = f.build();
    EXPECT_TRUE(model.countdownEnabled());
    EXPECT_TRUE(model.keepScreenAwake());
    EXPECT_FALSE(model.prompterMirrored());
    EXPECT_TRUE(model.guideEnabled());
    EXPECT_EQ(model.focusRatio(), 0.02);
    EXPECT_EQ(model.recordingFocusRatio(), 0);

    // The spies are attached after the defaults are read, so they count only the writes below.
    // Going from 0.02 to 0.3 signals once, writing 0.3 again signals nothing, and the recording
    // ratio does not touch the binding of a prompt-only session.
    QSignalSpy mirrored(&model, &PrompterSessionModel::prompterMirroredChanged);
    QSignalSpy binding(&model, &PrompterSessionModel::focusRatioBindingChanged);
    f.preferences->setPrompterMirrored(true);
    f.preferences->setPrompterFocusRatio(0.3);
    f.preferences->setPrompterFocusRatio(0.3);
    f.preferences->setRecordingFocusRatio(0.1); // not this mode's
    EXPECT_TRUE(model.prompterMirrored());
    EXPECT_EQ(mirrored.count(), 1);
    EXPECT_EQ(binding.count(), 1);
    EXPECT_EQ(model.focusRatioBinding(), 0.3);
}

TEST(PrompterSessionModel, UsesFixedSpeedFollowsTheScriptAndTheFallback)
{
    struct Case {
        bool voiceFollowing;
        bool fallback;
        bool fixed;
    };
    // Speed is fixed when the script does not follow the voice or when the fallback was chosen;
    // only voice following without the fallback gives false.
    for (const Case c : { Case { false, false, true }, Case { false, true, true }, Case { true, false, false },
             Case { true, true, true } }) {
        PrompterSessionFixture f;
        f.setScript(QStringLiteral("一。二。"), false, c.voiceFollowing);
        PrompterSessionModel& model = f.build();
        QSignalSpy changed(&model, &PrompterSessionModel::usesFixedSpeedChanged);
        if (c.fallback)
            model.switchToFixedScrolling();
        EXPECT_EQ(model.usesFixedSpeed(), c.fixed) << c.voiceFollowing << c.fallback;
        // The signal marks a change of the result, not of its inputs. Without voice following the
        // value is already true, so switching to fixed scrolling emits nothing.
        EXPECT_EQ(changed.count(), c.voiceFollowing && c.fallback ? 1 : 0);
    }
}

TEST(PrompterSessionModel, TopControlsHideOnlyInRecordModeWhileReading)
{
    struct Case {
        bool record;
        bool read;
        bool shown;
        bool visible;
    };
    // The last two cases differ only in the stage tap, which brings the hidden controls back
    // during a recorded reading.
    for (const Case c : { Case { false, true, false, true }, Case { false, false, false, true },
             Case { true, false, false, true }, Case { true, true, false, false }, Case { true, true, true, true } }) {
        SCOPED_TRACE(testing::Message() << c.record << c.read << c.shown);
        PrompterSessionFixture f;
        f.setScript(QStringLiteral("一。二。"), c.record);
        PrompterSessionModel& model = f.appear();
        // A recorded session enters reading only when the camera reports its first frame; a
        // prompt-only one is already there after appear().
        if (c.read && c.record)
            f.fakes.camera->writeFirstFrame();
        if (c.read)
            ASSERT_EQ(model.phase(), VantoPhase::reading);
        else
            model.handleCameraFailure(QStringLiteral("x"));
        if (c.shown)
            model.handleStageTap();
        EXPECT_EQ(model.topControlsVisible(), c.visible);
    }
}

TEST(PrompterSessionModel, ChangeHandlersRunOnRealChangesOnly)
{
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("Hello there. General Kenobi."), false, true);
    PrompterSessionModel& model = f.read();
    ASSERT_EQ(model.phase(), VantoPhase::reading);
    // Taking the log also empties it, so afterFirst holds only the calls caused by the failure.
    f.takeLog();
    // The same failure text twice is one change: the second does nothing.
    f.fakes.speech->setFailureMessage(QStringLiteral("boom"));
    EXPECT_EQ(model.phase(), VantoPhase::paused);
    const QStringList afterFirst = f.takeLog();
    f.fakes.speech->setFailureMessage(QStringLiteral("boom"));
    EXPECT_TRUE(f.takeLog().isEmpty());
    EXPECT_EQ(afterFirst, QStringList { QStringLiteral("speech.stop") });

    // A camera failure arriving after completion still fails the session.
    PrompterSessionFixture g;
    PrompterSessionModel& other = g.read();
    other.finishSession();
    ASSERT_EQ(other.phase(), VantoPhase::completed);
    g.fakes.camera->failTake(QStringLiteral("视频保存失败：disk"));
    EXPECT_EQ(other.phase(), VantoPhase::failed);
    EXPECT_EQ(other.errorMessage(), QStringLiteral("视频保存失败：disk"));
}

TEST(VantoLinePositions, LaterReportsWinAndHeightsCombineToTheLargest)
{
    const VantoLinePositions combined = VantoLinePositions::combine({ { 0, 0 }, { 1, 40 } }, { { 1, 55 }, { 2, 90 } });
    EXPECT_EQ(combined, (VantoLinePositions { { 0, 0 }, { 1, 55 }, { 2, 90 } }));
    EXPECT_EQ(BottomControlsHeight::combine(60, 150), 150);
    EXPECT_EQ(BottomControlsHeight::combine(150, 60), 150);
    EXPECT_EQ(BottomControlsHeight::defaultValue, 0);
}

TEST(PrompterSessionModel, ElapsedTextCountsWholeSecondsWithUncappedMinutes)
{
    EXPECT_EQ(PrompterSessionModel::elapsedText(0), QStringLiteral("00:00"));
    // Fractions are dropped, not rounded: 75.9 counts as 75 seconds, one minute and 15. Minutes
    // never turn into hours, so 6005 seconds is 100 minutes and 5 seconds.
    EXPECT_EQ(PrompterSessionModel::elapsedText(75.9), QStringLiteral("01:15"));
    EXPECT_EQ(PrompterSessionModel::elapsedText(3600), QStringLiteral("60:00"));
    EXPECT_EQ(PrompterSessionModel::elapsedText(6005), QStringLiteral("100:05"));
}

} // namespace
} // namespace lunavek::test
