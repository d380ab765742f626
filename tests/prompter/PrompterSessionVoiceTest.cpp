/*
 * Checks how speech steers a session, on the model alone: what a transcript does to the current
 * line, and what follows when a recogniser gives up, fails to start or is retried. Text goes into
 * one of two faked recognisers, one for the microphone in prompt-only mode and one for the
 * camera's audio in record mode; phase, fallback, message and match gate are then read back. Tests
 * hold, release or fail the recogniser's start to catch the model halfway, and call settle() so
 * that queued work runs. Where speech is to move the text, measure() comes first.
 */
#include "platform/async/ErrorKind.h"
#include "support/PrompterSessionFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace lunavek::test {
namespace {

// Four sentences that each begin differently, so words from the start of the second point to that
// line alone.
const QString kScript
    = QStringLiteral("The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
                     "How vexingly quick daft zebras jump. Sphinx of black quartz judge my vow.");
// In lower case and without the full stop, as a recogniser may write it; the matcher has to find
// the line all the same.
const QString kSecondLine = QStringLiteral("pack my box with five dozen liquor jugs");

// A session with voice following switched on. record chooses the mode and with it the recogniser
// that the model listens to.
struct Voice : PrompterSessionFixture {
    explicit Voice(bool record) { setScript(kScript, record, true); }
    // There is no stage here to report row positions, so evenly spaced ones are handed in, one for
    // each line.
    void measure() { model->handleLinePositions(evenRows(model->lineCount())); }
    // Reading prompt-only until the recogniser gives up, then retrying with
    // the retried start held.
    PrompterSessionModel& retryAfterAFailure()
    {
        // read() needs its own start to get through, so the hold comes after it and before the
        // retry. On return two starts have been asked for, and the second is still waiting.
        read();
        fakes.speech->setFailureMessage(QStringLiteral("boom"));
        fakes.speech->startStep.hold();
        model->retryVoiceFollowing();
        settle();
        return *model;
    }
    // Says the second line until the matcher takes it.
    void sayTheSecondLine()
    {
        // Goes to the recogniser of the session's mode; text given to the other one would not be
        // heard.
        auto say = [&](const QString& text) {
            if (script->recordVideo())
                fakes.recordingSpeech->setTranscript(text);
            else
                fakes.speech->setTranscript(text);
        };
        // The line is given twice, the second time one word longer, as a live transcript grows, so
        // the matcher gets a second sighting of it.
        say(kSecondLine);
        say(kSecondLine + QStringLiteral(" how"));
    }
};

TEST(PrompterSessionVoice, InRecordModeNothingSaidBeforeTheFirstFrameMovesTheText)
{
    Voice f(true);
    f.preferences->setCountdownEnabled(true);
    PrompterSessionModel& model = f.appear();
    f.measure();
    ASSERT_TRUE(f.fakes.recordingSpeech->listening());
    // Listening and hearing are two things: the recogniser is already running, but the camera's
    // audio reaches it only from the first frame on.
    EXPECT_FALSE(f.fakes.recordingSpeech->hearsCameraAudio());
    f.sayTheSecondLine();
    // The phase is still countdown after 3.5 s because reading in record mode waits for the first
    // frame, not just for the time.
    f.advance(3.5);
    ASSERT_EQ(model.phase(), VantoPhase::countdown);
    f.sayTheSecondLine();
    EXPECT_EQ(model.currentLine(), 0);
    f.fakes.camera->writeFirstFrame();
    EXPECT_TRUE(f.fakes.recordingSpeech->hearsCameraAudio());
    // An unrelated text comes between, so the line said next is new and not a repeat of what was
    // said before the frame.
    f.fakes.recordingSpeech->setTranscript(QStringLiteral("x"));
    f.sayTheSecondLine();
    EXPECT_EQ(model.currentLine(), 1);
}

TEST(PrompterSessionVoice, PauseStopsTheFeedAndResumeFeedsAgainWithAFreshGate)
{
    Voice f(true);
    PrompterSessionModel& model = f.read();
    f.measure();
    f.fakes.recordingSpeech->setTranscript(QStringLiteral("pack my box"));
    // Makes sure that the gate holds something; the check after pause() would otherwise pass with
    // nothing to clear.
    ASSERT_NE(model.matchGate(), ForwardMatchGate {});
    model.pause();
    EXPECT_FALSE(f.fakes.recordingSpeech->hearsCameraAudio());
    EXPECT_FALSE(f.fakes.recordingSpeech->feedEnabled());
    EXPECT_TRUE(f.fakes.camera->isPaused());
    EXPECT_EQ(model.matchGate(), ForwardMatchGate {});
    model.resume();
    EXPECT_TRUE(f.fakes.recordingSpeech->hearsCameraAudio());
    EXPECT_FALSE(f.fakes.camera->isPaused());
    EXPECT_EQ(model.matchGate(), ForwardMatchGate {});

    // Prompt-only: the microphone stops on pause and starts anew on resume,
    // while reading goes on at once.
    Voice p(false);
    PrompterSessionModel& prompt = p.read();
    prompt.pause();
    EXPECT_FALSE(p.fakes.speech->listening());
    // The start is held so that the phase can be checked while the microphone is not listening
    // yet.
    p.fakes.speech->startStep.hold();
    prompt.resume();
    EXPECT_EQ(prompt.phase(), VantoPhase::reading);
    p.settle();
    EXPECT_EQ(p.fakes.speech->startStep.waitingCount(), 1);
    p.fakes.speech->startStep.release();
    EXPECT_TRUE(p.fakes.speech->listening());
    EXPECT_FALSE(prompt.useFixedFallback());
}

TEST(PrompterSessionVoice, ARecogniserThatGivesUpFallsBackToFixedSpeed)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // The microphone: the session pauses on the notice.
    Voice p(false);
    PrompterSessionModel& prompt = p.read();
    // A message set on the recogniser is how it reports that it has given up. In prompt-only mode
    // the model adds its own words in front and pauses.
    p.fakes.speech->setFailureMessage(QStringLiteral("语音识别连续恢复失败：boom"));
    EXPECT_EQ(prompt.phase(), VantoPhase::paused);
    EXPECT_TRUE(prompt.useFixedFallback());
    EXPECT_EQ(prompt.errorMessage(), QStringLiteral("语音识别已停止：语音识别连续恢复失败：boom"));
    p.fakes.speech->setFailureMessage(QString()); // cleared: nothing
    EXPECT_EQ(prompt.errorMessage(), QStringLiteral("语音识别已停止：语音识别连续恢复失败：boom"));

    // The camera's audio: reading and recording go on at fixed speed.
    Voice r(true);
    PrompterSessionModel& recorded = r.read();
    r.takeLog();
    r.fakes.recordingSpeech->setFailureMessage(QStringLiteral("gave up"));
    EXPECT_EQ(recorded.phase(), VantoPhase::reading);
    EXPECT_TRUE(recorded.usesFixedSpeed());
    EXPECT_EQ(recorded.errorMessage(), QStringLiteral("gave up"));
    EXPECT_TRUE(r.fakes.camera->isRecording());
    // The recogniser's stop is the only entry, so the camera has not been touched.
    EXPECT_EQ(r.takeLog(), QStringList { QStringLiteral("recordingSpeech.stop") });
    // Once fallen back, a further message changes nothing.
    r.fakes.recordingSpeech->setFailureMessage(QStringLiteral("again"));
    EXPECT_EQ(recorded.errorMessage(), QStringLiteral("gave up"));
}

// A failure has paused the prompt-only session by itself, so a retry that works takes it on. In
// record mode it was the user who paused, and the retry must not undo that.
TEST(PrompterSessionVoice, ARetryWhilePausedResumesPromptOnlyAndKeepsRecordModePaused)
{
    Voice p(false);
    PrompterSessionModel& prompt = p.read();
    p.fakes.speech->setFailureMessage(QStringLiteral("boom"));
    ASSERT_EQ(prompt.phase(), VantoPhase::paused);
    prompt.retryVoiceFollowing();
    p.settle();
    EXPECT_EQ(prompt.phase(), VantoPhase::reading);
    EXPECT_EQ(prompt.scrollWarmup(), 0.3);
    EXPECT_FALSE(prompt.useFixedFallback());
    EXPECT_FALSE(prompt.errorMessage());

    Voice r(true);
    PrompterSessionModel& recorded = r.read();
    // Reading goes on after a failure in record mode, so the pause has to be asked for.
    r.fakes.recordingSpeech->setFailureMessage(QStringLiteral("gave up"));
    recorded.pause();
    recorded.retryVoiceFollowing();
    r.settle();
    EXPECT_EQ(recorded.phase(), VantoPhase::paused);
    EXPECT_FALSE(recorded.useFixedFallback());
    EXPECT_TRUE(r.fakes.recordingSpeech->listening());
    // The recogniser runs again but is fed nothing until resume() opens the feed.
    EXPECT_FALSE(r.fakes.recordingSpeech->feedEnabled());
    recorded.resume();
    EXPECT_TRUE(r.fakes.recordingSpeech->hearsCameraAudio());
}

TEST(PrompterSessionVoice, OnlyTheLatestOfTwoRetriesCounts)
{
    Voice p(false);
    PrompterSessionModel& prompt = p.retryAfterAFailure();
    prompt.retryVoiceFollowing();
    p.settle();
    // Two retries were made but one start is waiting: the second has taken the place of the first.
    EXPECT_EQ(p.fakes.speech->startStep.waitingCount(), 1);
    p.fakes.speech->startStep.fail(platform::Error { platform::ErrorKind::unavailable, QStringLiteral("no model") });
    p.settle();
    EXPECT_EQ(prompt.errorMessage(), QStringLiteral("no model"));
    EXPECT_TRUE(prompt.useFixedFallback());
    // One start from read() and one from each of the two retries.
    EXPECT_EQ(p.fakes.speech->startCount(), 3);
}

TEST(PrompterSessionVoice, RetriesNeedVoiceFollowingAndALiveSessionAndSharedCameraAudio)
{
    PrompterSessionFixture off;
    off.read().retryVoiceFollowing();
    off.settle();
    EXPECT_FALSE(off.model->speechStartupTask().isRunning());
    // The log was not emptied before: without voice following not even read() writes to it.
    EXPECT_TRUE(off.takeLog().isEmpty());

    Voice gone(false);
    gone.read().handleDisappear();
    gone.takeLog();
    gone.model->retryVoiceFollowing();
    gone.settle();
    EXPECT_TRUE(gone.takeLog().isEmpty());

    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    Voice silent(true);
    // This camera gives no audio to the recogniser, so the session is on fixed speed from the
    // start and a retry has nothing to listen to.
    silent.fakes.camera->sharesSpeech = false;
    PrompterSessionModel& recorded = silent.read();
    ASSERT_TRUE(recorded.useFixedFallback());
    silent.takeLog();
    recorded.retryVoiceFollowing();
    silent.settle();
    EXPECT_TRUE(recorded.useFixedFallback());
    EXPECT_EQ(recorded.errorMessage(), QStringLiteral("摄像头音频流不可用于语音跟读，视频录制保持正常。"));
    // The retry does not even try a start; the message about the missing audio just stays.
    EXPECT_TRUE(silent.takeLog().isEmpty());
}

TEST(PrompterSessionVoice, TheFollowModeSwitchStopsOrRetriesAndClosesTheSheet)
{
    Voice f(false);
    PrompterSessionModel& model = f.read();
    model.openDisplaySettings();
    f.takeLog();
    // Leaving voice following by choice is no failure: the recogniser stops, reading goes on and
    // no message appears.
    model.toggleFollowMode();
    EXPECT_FALSE(model.showDisplaySettings());
    EXPECT_TRUE(model.usesFixedSpeed());
    EXPECT_FALSE(model.errorMessage());
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.stop") });
    model.openDisplaySettings();
    // The way back is a retry, so the recogniser is started again, here for the language of the
    // script.
    model.toggleFollowMode();
    f.settle();
    EXPECT_FALSE(model.showDisplaySettings());
    EXPECT_FALSE(model.usesFixedSpeed());
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.start(en-US)") });
}

TEST(PrompterSessionVoice, InAFailedSessionTheFollowModeButtonLeavesTheReasonAsItIs)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    const platform::Error camRefused { platform::ErrorKind::permission, QStringLiteral("相机权限未开启。") };
    // arrange spoils the camera before the session starts, and reason is the message that every
    // later step has to leave alone.
    struct Case {
        const char* name;
        std::function<void(Voice&)> arrange;
        QString reason;
    };
    const Case cases[] = {
        { "camera refused", [&](Voice& f) { f.fakes.camera->prepareStep.failNext = camRefused; }, camRefused.message },
        { "preview time-out",
            [](Voice& f) {
                f.fakes.camera->previewStarts = false;
                f.fakes.camera->sharesSpeech = false;
            },
            QStringLiteral("摄像头启动超时，请重试。") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Voice f(true);
        c.arrange(f);
        PrompterSessionModel& model = f.appear();
        // Long enough for the preview to time out; a refused camera has failed before that.
        f.advance(4.1);
        ASSERT_EQ(model.phase(), VantoPhase::failed);
        ASSERT_EQ(model.errorMessage(), c.reason);
        // Kept from before the first press, so that a change in the offered way on would show.
        const SessionFailureWayOn wayOn = model.failureWayOn();
        f.takeLog();
        // Both labels of the button, one after the other.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            model.openDisplaySettings();
            model.toggleFollowMode();
            f.settle();
            EXPECT_FALSE(model.showDisplaySettings());
            EXPECT_EQ(model.phase(), VantoPhase::failed);
            EXPECT_EQ(model.errorMessage(), c.reason);
            EXPECT_EQ(model.failureMessage(), c.reason);
            EXPECT_EQ(model.failureWayOn(), wayOn);
            model.retryVoiceFollowing();
            f.settle();
            EXPECT_EQ(model.errorMessage(), c.reason);
        }
        // Only starts are ruled out. Other entries, such as a stop, may be in the log.
        EXPECT_TRUE(f.takeLog().filter(QStringLiteral(".start(")).isEmpty());
    }

    // A retry still starting when the session fails: the recogniser it
    // started is stopped again and the reason stays.
    for (const bool succeeds : { true, false }) {
        SCOPED_TRACE(succeeds ? "the start succeeds" : "the start fails");
        Voice p(false);
        PrompterSessionModel& prompt = p.retryAfterAFailure();
        prompt.handleCameraFailure(QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。"));
        if (succeeds)
            p.fakes.speech->startStep.release();
        else
            p.fakes.speech->startStep.fail(
                platform::Error { platform::ErrorKind::unavailable, QStringLiteral("no model") });
        // The outcome of the start arrives after the session has failed. A success must not leave
        // the recogniser listening, and an error must not replace the reason with "no model".
        p.settle();
        EXPECT_EQ(prompt.phase(), VantoPhase::failed);
        EXPECT_EQ(prompt.errorMessage(), QStringLiteral("未收到麦克风音频，请检查系统输入设备后重试。"));
        EXPECT_TRUE(prompt.useFixedFallback());
        EXPECT_FALSE(p.fakes.speech->listening());
    }
}

TEST(PrompterSessionVoice, JumpsDragsRetriesAndTheSwitchToFixedSpeedStartTheGateAfresh)
{
    // A run of 9 letters into the second line needs two sightings: after
    // each of these, the sighting before it no longer counts. The recogniser
    // is still starting, so nothing empties its transcript meanwhile.
    const QString once = QStringLiteral("pack my box");
    // Another text but the same 9 letters (4, 2 and 3), so it is a new transcript and yet a second
    // sighting of the same place.
    const QString again = QStringLiteral("Pack my box.");
    struct Case {
        const char* name;
        std::function<void(Voice&)> act;
        bool stillFollows; // the second sighting is heard at all
    };
    const Case cases[] = {
        { "a jump", [](Voice& f) { f.model->jumpToLine(0); }, true },
        { "the end of a drag",
            [](Voice& f) {
                f.model->handleDragChanged(0);
                f.model->handleDragEnded();
            },
            true },
        { "a successful retry",
            [](Voice& f) {
                f.model->retryVoiceFollowing();
                f.settle();
                f.fakes.speech->setTranscript(QStringLiteral("pack my box"));
                f.fakes.speech->startStep.release();
                f.settle();
            },
            true },
        { "the switch to fixed speed", [](Voice& f) { f.model->switchToFixedScrolling(); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Voice f(false);
        PrompterSessionModel& model = f.read();
        f.measure();
        // Pausing and resuming with the start held brings the session into the state described
        // above: reading, with the recogniser still starting.
        model.pause();
        f.fakes.speech->startStep.hold();
        model.resume();
        f.settle();
        ASSERT_FALSE(f.fakes.speech->listening());
        f.fakes.speech->setTranscript(once);
        ASSERT_EQ(model.matchGate().pending, 1);
        c.act(f);
        EXPECT_EQ(model.matchGate(), ForwardMatchGate {});
        EXPECT_EQ(model.currentLine(), 0);
        f.fakes.speech->setTranscript(again);
        EXPECT_EQ(model.currentLine(), 0);
        // At fixed speed speech is not matched at all, so the gate is not looked at there.
        if (c.stillFollows) {
            EXPECT_EQ(model.matchGate().consecutive, 1);
        }
    }
}

TEST(PrompterSessionVoice, AFailedRestartAfterAPauseFallsBackWhileReading)
{
    Voice p(false);
    PrompterSessionModel& prompt = p.read();
    prompt.pause();
    p.fakes.speech->startStep.failNext
        = platform::Error { platform::ErrorKind::unavailable, QStringLiteral("mic busy") };
    prompt.resume();
    p.settle();
    // Unlike a recogniser that gives up while listening, a start that fails after a resume does
    // not pause the session; it reads on at fixed speed.
    EXPECT_EQ(prompt.phase(), VantoPhase::reading);
    EXPECT_TRUE(prompt.useFixedFallback());
    EXPECT_EQ(prompt.errorMessage(), QStringLiteral("mic busy"));
    // A start the pause cancels leaves no message.
    Voice q(false);
    PrompterSessionModel& other = q.read();
    other.pause();
    // Keeps the start waiting, so that the second pause() cancels it before it has ended either
    // way.
    q.fakes.speech->startStep.hold();
    other.resume();
    q.settle();
    other.pause();
    q.settle();
    // A cancelled start is not a failed one: with the fallback set, the next resume would not
    // follow the voice.
    EXPECT_FALSE(other.errorMessage());
    EXPECT_FALSE(other.useFixedFallback());
}

} // namespace
} // namespace lunavek::test
