/*
 * Follows a session from appearing on screen to reading, failing or being left, across the
 * combinations of recording, voice and countdown. Fakes record each service call in a shared log
 * and can be told to fail, to suspend a step or to withhold the preview, while virtual time drives
 * the countdown, the preview checks and the time-outs. With recording on, the camera is prepared,
 * the recogniser starts, the preview is awaited and recording begins, but reading waits for the
 * first written frame. One test puts the real recorder on a fake capture system and so has to wait
 * in real time as well.
 */
#include "capture/CameraRecorder.h"
#include "platform/async/ErrorKind.h"
#include "prompter/SessionServiceAdapters.h"
#include "support/FakeCaptureSession.h"
#include "support/PrompterSessionFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace lunavek::test {
namespace {

// English text, which is why the recognisers are logged as started with en-US.
const QString kScript = QStringLiteral("Hello there friend. General Kenobi you are a bold one.");

std::vector<VantoPhase> phasesSeen(QSignalSpy& spy)
{
    std::vector<VantoPhase> out;
    // The signal's first argument carries the new phase. The phase held before the spy was
    // attached is not part of the list.
    for (const auto& args : spy)
        out.push_back(args.at(0).value<VantoPhase>());
    return out;
}

bool logHas(const QStringList& log, const QString& prefix)
{
    // Matching by prefix lets "camera." stand for any camera call, while "speech.start" does not
    // match "recordingSpeech.start".
    return std::any_of(log.begin(), log.end(), [&](const QString& e) { return e.startsWith(prefix); });
}

// One row of the startup table. Everything from phase onwards is an expected value, checked after
// arrange, the wait and act have run in that order.
struct StartupCase {
    const char* name;
    bool record;
    bool voice;
    bool countdown;
    // Runs before the session is built, so the fakes already misbehave when startup reaches them.
    // It may be empty, as may act.
    std::function<void(PrompterSessionFixture&)> arrange;
    double wait; // seconds of virtual time after appearing
    std::function<void(PrompterSessionFixture&)> act; // after the wait
    VantoPhase phase;
    std::optional<QString> error;
    // Expected value of useFixedFallback().
    bool fallback;
    std::vector<VantoPhase> phases; // every phase the session went through
    QStringList mustLog;
    QStringList mustNotLog;
};

TEST(PrompterSessionStartup, ModeVoiceCountdownAndOutcomeDecideWhereTheStartupEnds)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    using P = VantoPhase;
    const platform::Error micRefused { platform::ErrorKind::permission, QStringLiteral("麦克风权限未开启。") };
    const platform::Error camRefused { platform::ErrorKind::permission, QStringLiteral("相机权限未开启。") };
    // The waits sit just past a limit: 3 s for the countdown, 4 s for the preview checks and 5 s
    // for the first frame. In "microphone refused" the error pauses the session only after the
    // countdown, whereas "camera refused" fails before any countdown begins. In "first frame after
    // 5 s" the late frame must not bring the failed take back, so the audio feed stays off.
    const std::vector<StartupCase> cases = {
        { "prompt-only reads at once", false, false, false, {}, 0, {}, P::reading, std::nullopt, false, { P::reading },
            {}, { "speech.start", "camera." } },
        { "microphone refused", false, true, true,
            [&](PrompterSessionFixture& f) { f.fakes.speech->startStep.failNext = micRefused; }, 3.05, {}, P::paused,
            micRefused.message, true, { P::countdown, P::reading, P::paused }, { "speech.start(en-US)" }, {} },
        { "camera refused", true, true, true,
            [&](PrompterSessionFixture& f) { f.fakes.camera->prepareStep.failNext = camRefused; }, 5, {}, P::failed,
            camRefused.message, false, { P::failed }, { "camera.prepare(true)" },
            { "recordingSpeech.start", "camera.startPreview" } },
        { "preview never starts", true, true, true,
            [](PrompterSessionFixture& f) { f.fakes.camera->previewStarts = false; }, 3 + 4.05, {}, P::failed,
            QStringLiteral("摄像头启动超时，请重试。"), false, { P::countdown, P::failed },
            { "recordingSpeech.start(en-US)", "recordingSpeech.stop" }, { "camera.startRecording" } },
        { "recording cannot start", true, true, false,
            [](PrompterSessionFixture& f) {
                // The recogniser is already running when recording is refused, so the failure has
                // to stop it again.
                f.fakes.camera->startRecordingError
                    = platform::Error { platform::ErrorKind::io, QStringLiteral("disk") };
            },
            0.1, {}, P::failed, QStringLiteral("disk"), false, { P::failed },
            { "camera.startRecording", "recordingSpeech.stop" }, {} },
        { "first frame after 5 s", true, true, false, {}, 5.1,
            [](PrompterSessionFixture& f) { f.fakes.camera->writeFirstFrame(); }, P::failed,
            QStringLiteral("摄像头未能开始录像，请重试。"), false, { P::failed },
            { "camera.startRecording", "recordingSpeech.stop", "camera.stopRecording" },
            { "recordingSpeech.setFeedEnabled(true)" } },
        { "no shareable camera audio", true, true, false,
            [](PrompterSessionFixture& f) { f.fakes.camera->sharesSpeech = false; }, 0.5,
            [](PrompterSessionFixture& f) { f.fakes.camera->writeFirstFrame(); }, P::reading,
            QStringLiteral("摄像头音频流不可用于语音跟读，视频录制保持正常。"), true, { P::reading },
            { "camera.startRecording", "recordingSpeech.setFeedEnabled(true)" }, { "recordingSpeech.start" } },
        { "leaving during the countdown", false, true, true, {}, 1.5,
            [](PrompterSessionFixture& f) {
                f.model->handleDisappear();
                // The recogniser was started before the countdown, so the log is emptied here. The
                // check for "speech.start" then covers only what happens after leaving.
                f.takeLog();
                f.advance(5);
            },
            P::countdown, std::nullopt, false, { P::countdown }, {}, { "speech.start" } },
        { "leaving during the preview poll", true, false, false,
            [](PrompterSessionFixture& f) { f.fakes.camera->previewStarts = false; }, 1,
            [](PrompterSessionFixture& f) {
                f.model->handleDisappear();
                // 10 s is well past the 4 s of preview checks. A poll still running would end in
                // failed, but the phase has to stay at preparing.
                f.advance(10);
            },
            P::preparing, std::nullopt, false, {}, { "camera.stopSession(true)" }, { "camera.startRecording" } },
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrompterSessionFixture f;
        f.setScript(kScript, c.record, c.voice);
        f.preferences->setCountdownEnabled(c.countdown);
        if (c.arrange)
            c.arrange(f);
        f.build();
        // The spy goes between building and appearing, so that no phase change of the startup is
        // missed.
        QSignalSpy phases(f.model.get(), &PrompterSessionModel::phaseChanged);
        f.appear();
        f.advance(c.wait);
        if (c.act)
            c.act(f);
        EXPECT_EQ(f.model->phase(), c.phase) << phaseName(f.model->phase()).toStdString();
        EXPECT_EQ(f.model->errorMessage(), c.error);
        EXPECT_EQ(f.model->useFixedFallback(), c.fallback);
        EXPECT_EQ(phasesSeen(phases), c.phases);
        const QStringList log = *f.fakes.log;
        for (const QString& entry : c.mustLog)
            EXPECT_TRUE(logHas(log, entry)) << entry.toStdString() << " in " << log.join(", ").toStdString();
        for (const QString& entry : c.mustNotLog)
            EXPECT_FALSE(logHas(log, entry)) << entry.toStdString() << " in " << log.join(", ").toStdString();
        if (c.phase == P::reading) {
            EXPECT_EQ(f.model->scrollWarmup(), 0.8);
        }
    }
}

TEST(PrompterSessionStartup, APreviewThatNeverRunsFailsAfterFortyChecksOfAPointOneSecond)
{
    PrompterSessionFixture f;
    f.setScript(kScript, true);
    f.fakes.camera->previewStarts = false;
    f.appear();
    // 40 checks × 0.1 s = 4 s. The session is still preparing at 3.95 s and has failed by 4.05 s;
    // the second argument advances time in steps finer than the interval between checks.
    f.advance(3.95, 0.05);
    EXPECT_EQ(f.model->phase(), VantoPhase::preparing);
    f.advance(0.1, 0.05);
    EXPECT_EQ(f.model->phase(), VantoPhase::failed);

    // A preview already running passes every check without a wait.
    PrompterSessionFixture running;
    running.setScript(kScript, true);
    // No time is advanced here: with the preview up, appearing alone leads as far as the start of
    // recording.
    running.appear();
    EXPECT_TRUE(running.model->awaitingMovieStart());
    EXPECT_TRUE(logHas(*running.fakes.log, QStringLiteral("camera.startRecording")));
}

TEST(PrompterSessionStartup, ACameraThatNeverWritesAFrameFailsAfterFiveSecondsAndSaysSo)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // The real recorder on a camera that runs but never delivers a frame:
    // the stop after the time-out ends the take as an empty one, and the
    // recorder reports it so.
    auto system = std::make_shared<FakeCaptureSystem>();
    auto recorder = std::make_unique<CameraRecorder>(system);
    // Taken before ownership moves into the adapter. The recorder object itself stays where it is,
    // so the reference remains usable while the session keeps the adapter.
    CameraRecorder& camera = *recorder;
    PrompterSessionFixture f;
    f.setScript(kScript, true, false);
    f.cameraInstead = std::make_unique<CameraRecorderAdapter>(std::move(recorder));
    PrompterSessionModel& model = f.appear();
    // Preparing and starting the preview go through the camera's own queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.isPreviewRunning(); }, 10000));
    // The camera became ready in real time, but the session's next preview check needs virtual
    // time to pass.
    f.advance(0.1);
    ASSERT_TRUE(model.awaitingMovieStart());
    ASSERT_EQ(model.phase(), VantoPhase::preparing);

    // 4.95 s stays below the limit of 5 s, and the following 0.1 s crosses it.
    f.advance(4.95);
    EXPECT_TRUE(model.awaitingMovieStart());
    EXPECT_EQ(model.phase(), VantoPhase::preparing);
    f.advance(0.1);
    EXPECT_FALSE(model.awaitingMovieStart());
    ASSERT_EQ(model.phase(), VantoPhase::failed);
    EXPECT_EQ(model.errorMessage(), QStringLiteral("摄像头未能开始录像，请重试。"));

    // The recorder reports the empty take later, from its own queue. That second failure must not
    // replace the time-out message, which names the actual cause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.failureMessage().has_value(); }, 10000));
    EXPECT_EQ(camera.failureMessage(), QStringLiteral("录制结束，但未生成可用视频文件。"));
    f.settle();
    EXPECT_EQ(model.phase(), VantoPhase::failed);
    EXPECT_EQ(model.errorMessage(), QStringLiteral("摄像头未能开始录像，请重试。"));
    EXPECT_EQ(model.failureMessage(), QStringLiteral("摄像头未能开始录像，请重试。"));

    // A later take of the same session reports its own failures again.
    model.startAnotherTake();
    // The new take needs both clocks: the wait lets the camera's queue deliver, and each check
    // moves virtual time on by 0.1 s for the session's polling.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            f.advance(0.1);
            return model.awaitingMovieStart();
        },
        10000));
    // The recorder's failure was held back for the timed-out take alone, so a failure in this take
    // has to show again.
    model.handleCameraFailure(QStringLiteral("视频保存失败：disk"));
    EXPECT_EQ(model.errorMessage(), QStringLiteral("视频保存失败：disk"));
}

TEST(PrompterSessionStartup, TheCountdownShowsThreeTwoOneAndHoldsOneUntilTheFirstFrame)
{
    PrompterSessionFixture f;
    f.setScript(kScript, true);
    f.preferences->setCountdownEnabled(true);
    f.build();
    QSignalSpy counts(f.model.get(), &PrompterSessionModel::countdownChanged);
    f.appear();
    EXPECT_EQ(f.model->phase(), VantoPhase::countdown);
    EXPECT_EQ(f.model->countdown(), 3);
    f.advance(2.0);
    EXPECT_EQ(f.model->countdown(), 1);
    // The countdown is over 3 s after appearing, but no frame has been written. By now 2 s of the
    // 5 s allowed for the first frame have passed, so the session goes on waiting and shows 1.
    f.advance(3.0);
    EXPECT_EQ(f.model->phase(), VantoPhase::countdown);
    EXPECT_EQ(f.model->countdown(), 1);
    EXPECT_TRUE(f.model->awaitingMovieStart());
    f.fakes.camera->writeFirstFrame();
    EXPECT_EQ(f.model->phase(), VantoPhase::reading);
    // A time-out left running would later fail a take that is being recorded normally.
    EXPECT_TRUE(f.model->recordingStartTimeoutTask().isCancelled());
    // The two changes are 3 to 2 and 2 to 1; reaching the end sends no further change.
    EXPECT_EQ(counts.count(), 2); // 3 is the initial value
}

TEST(PrompterSessionStartup, ANextTakeStartsAgainWithoutPreparingTheCamera)
{
    PrompterSessionFixture f;
    f.setScript(kScript, true, true);
    PrompterSessionModel& model = f.read();
    model.handleLinePositions(PrompterSessionFixture::evenRows(model.lineCount()));
    // Moves the line, the offset and the clock away from their starting values, so the zeros
    // checked after the restart mean something.
    model.jumpToLine(2);
    f.advance(2);
    model.finishSession();
    // Both the recogniser and the camera report a failure before the restart, and neither may
    // carry over into the next take.
    f.fakes.recordingSpeech->setFailureMessage(QStringLiteral("gave up"));
    f.fakes.camera->failTake(QStringLiteral("视频保存失败：disk"));
    ASSERT_EQ(model.phase(), VantoPhase::failed);
    f.takeLog();

    model.startAnotherTake();
    f.settle();
    EXPECT_EQ(model.phase(), VantoPhase::preparing);
    EXPECT_EQ(model.scrollOffset(), 0);
    EXPECT_EQ(model.currentLine(), 0);
    EXPECT_EQ(model.elapsed(), 0);
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(model.useFixedFallback());
    EXPECT_FALSE(model.hasInitialTextLayout());
    EXPECT_EQ(model.scrollWarmup(), 0.8);
    f.fakes.camera->writeFirstFrame();
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    // The exact list shows that camera.prepare is not called again, and that the audio feed is
    // enabled only after recording has started and the first frame has arrived.
    EXPECT_EQ(f.takeLog(),
        (QStringList { "recordingSpeech.start(en-US)", "camera.startPreview", "camera.startRecording",
            "recordingSpeech.setFeedEnabled(true)" }));
    // Line positions survive: the first report anchors line 0 again.
    model.handleLinePositions(model.linePositions());
    EXPECT_TRUE(model.hasInitialTextLayout());
}

TEST(PrompterSessionStartup, AFollowModeSwitchDuringStartupDoesNotStrandTheSession)
{
    // The start-up awaits the microphone recogniser when the reader switches
    // to fixed speed from the display settings.
    PrompterSessionFixture f;
    f.setScript(kScript, false, true);
    f.preferences->setCountdownEnabled(true);
    // Holding the step keeps the startup suspended in the recogniser's start, which comes before
    // the countdown.
    f.fakes.speech->startStep.hold();
    PrompterSessionModel& model = f.appear();
    ASSERT_EQ(model.phase(), VantoPhase::preparing);
    model.openDisplaySettings();
    model.toggleFollowMode();
    EXPECT_FALSE(model.showDisplaySettings());
    // The held step is never released, so reaching reading proves that the switch freed the
    // startup from waiting for it. 3.05 s then covers the countdown.
    f.advance(3.05);
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_TRUE(model.usesFixedSpeed());
    EXPECT_FALSE(model.errorMessage());

    // In record mode the switch made before the recogniser's turn skips it.
    PrompterSessionFixture r;
    r.setScript(kScript, true, true);
    // Suspends the startup at the camera, one step before the recogniser, so the switch is made
    // while voice is still to come.
    r.fakes.camera->prepareStep.hold();
    PrompterSessionModel& recorded = r.appear();
    recorded.toggleFollowMode();
    r.fakes.camera->prepareStep.release();
    r.settle();
    r.fakes.camera->writeFirstFrame();
    EXPECT_EQ(recorded.phase(), VantoPhase::reading);
    EXPECT_FALSE(logHas(*r.fakes.log, QStringLiteral("recordingSpeech.start")));
}

TEST(PrompterSessionStartup, ARetryDuringANextTakesCountdownLeavesThatTakeGoing)
{
    PrompterSessionFixture f;
    f.setScript(kScript, false, true);
    PrompterSessionModel& model = f.read();
    model.finishSession();
    ASSERT_EQ(model.phase(), VantoPhase::completed);
    f.preferences->setCountdownEnabled(true);
    model.startAnotherTake();
    f.advance(1.2);
    ASSERT_EQ(model.phase(), VantoPhase::countdown);
    // The retry comes 1.2 s into the countdown. After 2.0 s more the total is 3.2 s and reading
    // has begun; a countdown started afresh by the retry would still be running.
    model.retryVoiceFollowing();
    f.advance(2.0);
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_FALSE(model.useFixedFallback());
    // A second "再来一条" cancels the first one's start-up.
    model.finishSession();
    f.fakes.speech->startStep.hold();
    model.startAnotherTake();
    f.settle();
    model.startAnotherTake();
    f.settle();
    // One waiter after two restarts shows that the first startup was cancelled and not left
    // waiting beside the second.
    EXPECT_EQ(f.fakes.speech->startStep.waitingCount(), 1);
    f.fakes.speech->startStep.release();
    f.advance(3.05);
    EXPECT_EQ(model.phase(), VantoPhase::reading);
}

TEST(PrompterSessionStartup, ReleasingTheSessionWaitsForItsSuspendedTasks)
{
    PrompterSessionFixture f;
    f.setScript(kScript, true);
    f.fakes.camera->prepareStep.hold();
    f.appear();
    // A QPointer turns null when its object is destroyed, so it can watch the model after
    // ownership has been given away.
    QPointer<PrompterSessionModel> model(f.model.get());
    PrompterSessionModel::release(std::move(f.model));
    f.settle();
    // Deferred deletions are delivered explicitly, since the test does not return to an event
    // loop. This first delivery shows that the model survives while a task is still running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The camera's preparation cannot be cut short: the model waits for it.
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->sessionActive());
    // The session is inactive at once, but the held preparation still counts as a running task and
    // keeps the model alive.
    EXPECT_EQ(model->tasks().runningCount(), 1);
    f.fakes.camera->prepareStep.release();
    f.settle();
    // With the last task finished the deletion has been posted, and this delivery carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(model);
}

} // namespace
} // namespace lunavek::test
