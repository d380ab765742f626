/*
 * Drives a CameraRecorder against a fake capture system and checks what it reports: readiness,
 * preview state, the running take, and the movie or message a take ends with. The fixture's
 * helpers build on one another: previewing() prepares the recorder and starts the preview, and
 * recording() goes on from there to a take with its first frame. Samples carry timestamps chosen
 * by the test, so expected durations follow from those numbers and not from elapsed time. Several
 * state changes arrive through the Qt event loop, so tests spin it before looking at the recorder.
 * Takes are written to a real recordings directory, which is wiped whenever a fixture is built.
 */
#include "capture/CameraRecorder.h"
#include "model/RecordingItem.h"
#include "platform/async/ErrorKind.h"

#include "platform/i18n/Localization.h"
#include "platform/media/CaptureAudioSampleRelay.h"
#include "platform/recognizer/AnalyzerInputStream.h"
#include "speech/AnalyzerAudioSink.h"
#include "support/FakeCaptureSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;
using test::FakeCaptureSession;
using test::FakeCaptureSystem;

namespace {

// Upper bound in milliseconds for one wait. qWaitFor returns as soon as its condition holds, so a
// large value costs time only when a test fails.
constexpr int kWaitMs = 10000;
constexpr double kFrame = 1.0 / 30;

// Runs the coroutine to its end with a nested event loop, so work that has to come back to this
// thread can still do so while the test waits.
std::expected<void, CaptureError> prepare(CameraRecorder& recorder)
{
    return QCoro::waitFor(recorder.prepare(true));
}

// A directory that does not exist gives an empty list, so "no movie left" also holds when no take
// ever created the folder.
QStringList moviesOnDisk()
{
    return QDir(RecordingItem::recordingsDirectory()).entryList({ QStringLiteral("*.mov") }, QDir::Files);
}

// Member order matters: the recorder is built from the system, and the session reference points
// into what the system owns. Destruction runs in reverse, so the recorder goes before the fixture
// lets go of the system.
struct RecorderFixture {
    std::shared_ptr<FakeCaptureSystem> system = std::make_shared<FakeCaptureSystem>();
    std::unique_ptr<CameraRecorder> recorder = std::make_unique<CameraRecorder>(system);
    FakeCaptureSession& session = *system->session();

    // Movies left by an earlier test would upset the checks that count files with moviesOnDisk().
    RecorderFixture() { QDir(RecordingItem::recordingsDirectory()).removeRecursively(); }

    // A failed ASSERT inside this helper returns from the helper only; the calling test runs on,
    // so the first reported failure is the one to read.
    void previewing()
    {
        ASSERT_TRUE(prepare(*recorder));
        recorder->startPreview();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isPreviewRunning(); }, kWaitMs));
    }
    // Frames (and audio alongside) from..to inclusive, one frame apart.
    void frames(double from, double to)
    {
        // Adding 1/30 repeatedly gathers rounding error, and the small slack keeps the frame at
        // `to` from being lost to it. From 10.0 + kFrame to 11.0 this gives 30 frames.
        for (double t = from; t <= to + 1e-9; t += kFrame) {
            session.deliverAudio(t);
            session.deliverVideo(t);
        }
    }
    // startRecording() only arms the take; isRecording() turns true once a video frame has
    // arrived, so one is delivered before the wait. Its timestamp is the take's zero point, and
    // later frames should start at firstFrame + kFrame.
    void recording(double firstFrame = 10.0)
    {
        previewing();
        ASSERT_TRUE(recorder->startRecording());
        session.deliverVideo(firstFrame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isRecording(); }, kWaitMs));
    }
    // isRecording() is also false before a take's first frame, so it is not enough alone: the wait
    // also asks for a published result.
    void waitForResult()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->isRecording() && resultApplied(); }, kWaitMs));
    }
    // A kept take ends with either a recording or a message. A discarded one sets neither, so this
    // never turns true for it and such tests must wait on something else.
    bool resultApplied() const { return recorder->finalizedRecording() || recorder->failureMessage(); }
};

} // namespace

// Each case spoils one thing in the fake, expects the matching error, then repairs everything and
// prepares the same recorder again. That second round shows that a failure leaves nothing behind
// that blocks a retry.
TEST(CameraRecorder, PrepareFailuresNameTheirCauseAndALaterPrepareStartsOver)
{
    struct Case {
        const char* name;
        std::function<void(FakeCaptureSystem&)> setup;
        CaptureError expected;
        // Permission requests expected, in order. A refused camera ends the attempt before the
        // microphone is asked for, while device and configuration failures come after both
        // requests.
        std::vector<CaptureMediaType> asked;
    };
    using T = CaptureMediaType;
    const Case cases[] = {
        { "camera refused", [](FakeCaptureSystem& s) { s.permissions().camera = DeviceAuthorization::denied; },
            CaptureError::cameraPermission, { T::video } },
        { "microphone refused", [](FakeCaptureSystem& s) { s.permissions().microphone = DeviceAuthorization::denied; },
            CaptureError::microphonePermission, { T::video, T::audio } },
        { "no camera", [](FakeCaptureSystem& s) { s.deviceList().setDevices({ FakeCaptureSystem::microphone() }); },
            CaptureError::deviceUnavailable, { T::video, T::audio } },
        { "no microphone", [](FakeCaptureSystem& s) { s.deviceList().setDevices({ FakeCaptureSystem::camera() }); },
            CaptureError::deviceUnavailable, { T::video, T::audio } },
        { "session cannot be configured",
            [](FakeCaptureSystem& s) {
                s.session()->configureError = Error { ErrorKind::unavailable, "busy" };
            },
            CaptureError::sessionConfiguration, { T::video, T::audio } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto system = std::make_shared<FakeCaptureSystem>();
        CameraRecorder recorder(system);
        QSignalSpy ready(&recorder, &CameraRecorder::isReadyChanged);
        c.setup(*system);
        const auto result = prepare(recorder);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.expected);
        // Only a configuration failure has a reason supplied by the session, and it is appended on
        // a second line after the general description.
        if (c.expected == CaptureError::sessionConfiguration)
            EXPECT_EQ(recorder.describe(c.expected), errorDescription(c.expected) + "\nbusy")
                << "the session's own reason is kept";
        else
            EXPECT_EQ(recorder.describe(c.expected), errorDescription(c.expected));
        EXPECT_EQ(system->permissions().requests(), c.asked);
        EXPECT_FALSE(recorder.isReady());
        EXPECT_FALSE(recorder.supportsSharedSpeech());
        EXPECT_EQ(recorder.videoDevice(), nullptr);
        // The recorder was not ready before the attempt and is not ready after it, so no change
        // may be signalled.
        EXPECT_EQ(ready.count(), 0);

        // Put right, the next prepare asks again from the start.
        system->permissions().camera = DeviceAuthorization::authorized;
        system->permissions().microphone = DeviceAuthorization::authorized;
        system->deviceList().setDevices({ FakeCaptureSystem::camera(), FakeCaptureSystem::microphone() });
        system->session()->configureError.reset();
        EXPECT_TRUE(prepare(recorder));
        EXPECT_TRUE(recorder.isReady());
        // The "busy" text from the failed attempt must be gone after a success, leaving the plain
        // description.
        EXPECT_EQ(recorder.describe(CaptureError::sessionConfiguration),
            errorDescription(CaptureError::sessionConfiguration));
        // The retry asks for video and audio again even where they were granted before: 1 + 2 = 3
        // requests after a refused camera, 2 + 2 = 4 in the other cases.
        EXPECT_EQ(system->permissions().requests().size(), c.asked.size() + 2);
    }
}

TEST(CameraRecorder, PrepareChoosesTheDefaultCameraConfiguresOffTheMainThreadAndHappensOnce)
{
    RecorderFixture f;
    // The camera that is not the default goes first in the device list, so a recorder that simply
    // took the first camera would fail this test.
    const auto plain = CaptureDevice::fromDescription(CaptureMediaType::video, QStringLiteral("usb"),
        QStringLiteral("USB"), QStringLiteral("videotestsrc"),
        /*isDefault*/ false);
    const auto builtIn = CaptureDevice::fromDescription(CaptureMediaType::video, QStringLiteral("built-in"),
        QStringLiteral("Built-in"), QStringLiteral("videotestsrc"),
        /*isDefault*/ true);
    f.system->deviceList().setDevices({ plain, builtIn, FakeCaptureSystem::microphone() });
    QSignalSpy ready(f.recorder.get(), &CameraRecorder::isReadyChanged);

    ASSERT_TRUE(prepare(*f.recorder));
    EXPECT_TRUE(f.recorder->isReady());
    EXPECT_TRUE(f.recorder->supportsSharedSpeech());
    EXPECT_EQ(f.recorder->videoDevice(), builtIn);
    const auto config = f.session.configuration();
    EXPECT_EQ(config.camera, builtIn);
    EXPECT_TRUE(config.videoOutput->isVideoMirrored());
    EXPECT_TRUE(config.videoOutput->alwaysDiscardsLateVideoFrames());
    EXPECT_TRUE(f.session.calledOffMainThread());
    EXPECT_EQ(ready.count(), 1);

    // Once ready, prepare asks nothing again.
    const size_t asked = f.system->permissions().requests().size();
    EXPECT_TRUE(prepare(*f.recorder));
    EXPECT_EQ(f.system->permissions().requests().size(), asked);
    EXPECT_EQ(f.session.configureCalls(), 1);
}

TEST(CameraRecorder, PreviewStartsOnlyWhenReadyAndNotRunning)
{
    RecorderFixture f;
    f.recorder->startPreview();
    // Gives a start that had been queued the chance to run; without this a count of zero would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.session.startCalls(), 0) << "not prepared";

    f.previewing();
    EXPECT_EQ(f.session.startCalls(), 1);
    // A call that does nothing leaves nothing to wait for. The stop after it supplies a condition,
    // and the start count is read once the preview is off.
    f.recorder->startPreview();
    f.recorder->stopSession(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.recorder->isPreviewRunning(); }, kWaitMs));
    EXPECT_EQ(f.session.startCalls(), 1) << "a preview already running is not started again";
    EXPECT_TRUE(f.session.calledOffMainThread());

    // A session that does not start leaves the preview off.
    f.session.startSucceeds = false;
    f.recorder->startPreview();
    // The preview flag stays false here, so the wait watches the attempt instead. The count is 2
    // because the earlier preview used one start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.session.startCalls() == 2; }, kWaitMs));
    // Lets the outcome of the failed start reach this thread before the flag is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.recorder->isPreviewRunning());
}

// Not prepared, not running and already recording all give the same configuration error; only the
// folder failure brings an error of its own kind.
TEST(CameraRecorder, StartRecordingOutsideItsPreconditionsFailsAndChangesNothing)
{
    RecorderFixture f;
    const Error configurationError = toError(CaptureError::sessionConfiguration);
    EXPECT_EQ(f.recorder->startRecording().error(), configurationError) << "not prepared";

    ASSERT_TRUE(prepare(*f.recorder));
    EXPECT_EQ(f.recorder->startRecording().error(), configurationError) << "session not running";

    // A recordings folder that cannot be made: its error, and nothing begins.
    f.recorder->startPreview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.recorder->isPreviewRunning(); }, kWaitMs));
    {
        // A plain file where the folder belongs makes creating the folder fail. Its parent may not
        // exist yet and is made first, and the scope closes the file before the recorder meets it.
        QFile blocker(RecordingItem::recordingsDirectory());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker.fileName()).absolutePath()));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const auto folderFailure = f.recorder->startRecording();
    ASSERT_FALSE(folderFailure);
    EXPECT_EQ(folderFailure.error().kind, ErrorKind::io);
    EXPECT_FALSE(folderFailure.error().message.isEmpty());
    // Had the failed start left a take armed, this frame would set it going.
    f.session.deliverVideo(0.5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.recorder->isRecording());
    // The blocker has to go, or the next start would fail for the same reason.
    ASSERT_TRUE(QFile::remove(RecordingItem::recordingsDirectory()));

    // Recording: a second start fails and the take goes on.
    ASSERT_TRUE(f.recorder->startRecording());
    f.session.deliverVideo(1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.recorder->isRecording(); }, kWaitMs));
    EXPECT_EQ(f.recorder->startRecording().error(), configurationError);
    EXPECT_TRUE(f.recorder->isRecording());
    // The running take's file is already on disk, and the refused start added no second one.
    EXPECT_TRUE(moviesOnDisk().size() == 1);
}

TEST(CameraRecorder, APausedTakeIsKeptWithoutThePauseAndPublishedMovieFirst)
{
    RecorderFixture f;
    f.recording(10.0);
    // Duration runs from the first frame to the latest one, so a single frame gives 0.
    EXPECT_EQ(f.recorder->duration(), 0);
    f.frames(10.0 + kFrame, 11.0);

    // Pause and resume guards: only a recording take pauses, only a paused
    // one resumes.
    f.recorder->resumeRecording();
    EXPECT_FALSE(f.recorder->isPaused());
    f.recorder->pauseRecording();
    EXPECT_TRUE(f.recorder->isPaused());
    f.recorder->pauseRecording();
    EXPECT_TRUE(f.recorder->isPaused());
    f.frames(11.0 + kFrame, 15.0 - kFrame); // while paused: not written
    f.recorder->resumeRecording();
    EXPECT_FALSE(f.recorder->isPaused());
    f.frames(15.0, 16.0);

    std::vector<QString> order;
    QObject::connect(
        f.recorder.get(), &CameraRecorder::savedMovieChanged, [&] { order.push_back(QStringLiteral("savedMovie")); });
    // This also fires when the next take clears the result, so the handler checks that there is a
    // recording before it expects a movie.
    QObject::connect(f.recorder.get(), &CameraRecorder::finalizedRecordingChanged, [&] {
        order.push_back(QStringLiteral("finalizedRecording"));
        // Whoever watches the take can already read the movie.
        if (f.recorder->finalizedRecording()) {
            EXPECT_TRUE(f.recorder->savedMovie());
        }
    });
    f.recorder->stopRecording();
    f.waitForResult();

    ASSERT_TRUE(f.recorder->finalizedRecording()) << f.recorder->failureMessage().value_or(QString()).toStdString();
    const FinalizedRecording take = *f.recorder->finalizedRecording();
    // 10 s to 11 s, then 15 s to 16 s moved back by the gap less a frame.
    EXPECT_NEAR(take.duration, 2.0 + kFrame, 1e-3);
    EXPECT_EQ(take.duration, f.recorder->duration());
    EXPECT_EQ(f.recorder->savedMovie(), take.url);
    EXPECT_EQ(order, (std::vector<QString> { "savedMovie", "finalizedRecording" }));
    const QFileInfo file(take.url.toLocalFile());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.size(), take.fileSize);
    EXPECT_GT(take.fileSize, 0);
    EXPECT_EQ(file.absolutePath(), QDir(RecordingItem::recordingsDirectory()).absolutePath());
    EXPECT_EQ(file.suffix(), QStringLiteral("mov"));
    // fromString gives a null id for text that is not a UUID, so this checks that the base name is
    // one.
    EXPECT_FALSE(QUuid::fromString(file.completeBaseName()).isNull());
    EXPECT_FALSE(f.recorder->failureMessage());
    EXPECT_FALSE(f.recorder->isPaused());

    // The next take clears the last result as it begins.
    ASSERT_TRUE(f.recorder->startRecording());
    EXPECT_FALSE(f.recorder->finalizedRecording());
    EXPECT_FALSE(f.recorder->savedMovie());
    EXPECT_EQ(f.recorder->duration(), 0);
    // The old result is cleared by startRecording() itself, before any frame has made the new take
    // a running one.
    EXPECT_FALSE(f.recorder->isRecording());
}

TEST(CameraRecorder, StoppingBeforeTheFirstFrameEndsTheTake)
{
    struct Case {
        const char* name;
        std::function<void(CameraRecorder&)> stop;
        // What the user is told: a kept take that came out empty needs an explanation, a discarded
        // one stays silent.
        std::optional<QString> message;
    };
    const Case cases[] = {
        { "stopRecording", [](CameraRecorder& r) { r.stopRecording(); },
            appLocalizedString(QStringLiteral("录制结束，但未生成可用视频文件。")) },
        { "stopSession keeping", [](CameraRecorder& r) { r.stopSession(false); },
            appLocalizedString(QStringLiteral("录制结束，但未生成可用视频文件。")) },
        { "stopSession discarding", [](CameraRecorder& r) { r.stopSession(true); }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderFixture f;
        f.previewing();
        ASSERT_TRUE(f.recorder->startRecording());
        c.stop(*f.recorder);
        // A frame that was already on its way arrives after the stop: the
        // writer has ended the take by then, so it starts nothing.
        f.session.deliverVideoInFlight(20.0);
        f.session.deliverVideoInFlight(20.0 + kFrame);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.recorder->isRecording());
        EXPECT_EQ(f.recorder->failureMessage(), c.message);
        EXPECT_FALSE(f.recorder->finalizedRecording());
        EXPECT_TRUE(moviesOnDisk().isEmpty());
    }
}

TEST(CameraRecorder, AWriterThatCannotStartEndsTheTakeAsAnEmptyOne)
{
    RecorderFixture f;
    f.previewing();
    ASSERT_TRUE(f.recorder->startRecording());
    // A picture wider than the encoder takes: no video track can be made.
    f.session.deliverVideo(10.0, 20000, 16);
    // No stop is called here; the take has to end by itself when the writer fails on its first
    // frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.resultApplied(); }, kWaitMs));
    EXPECT_FALSE(f.recorder->isRecording());
    EXPECT_EQ(f.recorder->failureMessage(), appLocalizedString(QStringLiteral("录制结束，但未生成可用视频文件。")));
    EXPECT_FALSE(f.recorder->finalizedRecording());
    EXPECT_FALSE(f.recorder->savedMovie());
    EXPECT_EQ(f.recorder->duration(), 0);
    EXPECT_TRUE(moviesOnDisk().isEmpty());
    // The take is over: later frames start nothing, and a new take can begin.
    f.session.deliverVideo(10.0 + kFrame);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.recorder->isRecording());
    // The failed take left the session running, so the preconditions for a new one still hold.
    EXPECT_TRUE(f.recorder->startRecording());
}

TEST(CameraRecorder, DiscardingARunningTakeLeavesNoMovieAndNoMessage)
{
    RecorderFixture f;
    f.recording(1.0);
    f.frames(1.0 + kFrame, 2.0);
    f.recorder->stopSession(true);
    // Discarding publishes neither a recording nor a message, so waitForResult() would time out;
    // the two state flags are watched instead.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !f.recorder->isRecording() && !f.recorder->isPreviewRunning(); }, kWaitMs));
    EXPECT_FALSE(f.recorder->finalizedRecording());
    EXPECT_FALSE(f.recorder->savedMovie());
    EXPECT_FALSE(f.recorder->failureMessage());
    EXPECT_TRUE(moviesOnDisk().isEmpty());
    EXPECT_FALSE(f.session.isRunning());
}

TEST(CameraRecorder, ACameraThatVanishesStopsThePreviewAndKeepsWhatWasRecorded)
{
    RecorderFixture f;
    f.recording(5.0);
    f.frames(5.0 + kFrame, 6.0);
    // Taken before the interruption so that a stop made by the recorder in response can be told
    // from earlier ones.
    const int stopsBefore = f.session.stopCalls();
    f.session.interrupt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.recorder->isPreviewRunning(); }, kWaitMs));
    // The stop call on the session is waited for separately, since the preview flag may turn off
    // before it is made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.session.stopCalls() > stopsBefore; }, kWaitMs));
    EXPECT_TRUE(f.recorder->isRecording()) << "the take waits for the reader to stop";

    f.recorder->stopRecording();
    f.waitForResult();
    ASSERT_TRUE(f.recorder->finalizedRecording());
    // Frames run from 5.0 to 6.0 without a pause, so no frame period is added as it is after a
    // resume.
    EXPECT_NEAR(f.recorder->finalizedRecording()->duration, 1.0, 1e-3);
    // Without a running session no new take begins.
    EXPECT_EQ(f.recorder->startRecording().error(), toError(CaptureError::sessionConfiguration));
}

TEST(CameraRecorder, DestroyedMidTakeStopsCaptureBeforeTheWriterGoesAndLeavesNoHalfWrittenMovie)
{
    RecorderFixture f;
    f.recording(1.0);
    f.frames(1.0 + kFrame, 1.5);
    // Fetched before the reset because the session itself is destroyed with the recorder. After
    // that only this record may be read, not f.session.
    const auto record = f.system->sessionRecord();
    f.recorder.reset();
    EXPECT_TRUE(record->destroyed);
    EXPECT_GE(record->stopCalls, 1);
    EXPECT_TRUE(record->stoppedWhileDelivering) << "capture stopped while the writer was still there";
    QCoreApplication::processEvents();
    // The file may disappear a little after the destructor returns, so its absence is waited for.
    EXPECT_TRUE(QTest::qWaitFor([] { return moviesOnDisk().isEmpty(); }, kWaitMs));
}

TEST(CameraRecorder, OnlyTheFollowerSwitchesTheCameraAudioFeedAndTheSessionEndCutsIt)
{
    RecorderFixture f;
    f.recording(1.0);
    const auto relay = f.recorder->audioRelay();
    auto stream = std::make_shared<AnalyzerInputStream>();
    auto sink
        = std::make_shared<AnalyzerAudioSink>(AudioFormat::standard(16000, 1), stream, [](LongFormSpeechError) {});
    // What the recording speech follower does when it listens.
    relay->attach(sink);
    relay->setEnabled(true);
    f.session.deliverAudio(1.1);
    f.session.deliverAudio(1.2);
    // Baseline for the checks below: the count must stay equal while the relay is off and grow
    // once it is on again.
    const auto fed = sink->submittedFrames();
    EXPECT_GT(fed, 0);

    // Pausing and resuming the take leave the feed as the follower set it,
    // so a resumed take is heard again without a second switch.
    f.recorder->pauseRecording();
    EXPECT_TRUE(relay->isEnabled());
    relay->setEnabled(false); // the follower, as the session pauses
    f.session.deliverAudio(1.3);
    EXPECT_EQ(sink->submittedFrames(), fed);
    relay->setEnabled(true); // the follower, as the session resumes
    f.recorder->resumeRecording();
    EXPECT_TRUE(relay->isEnabled());
    // The relay's switch reaches the attached sink as well, so both ends have to agree.
    EXPECT_TRUE(sink->snapshot().enabled);
    f.session.deliverAudio(1.4);
    EXPECT_GT(sink->submittedFrames(), fed);

    f.recorder->stopRecording();
    EXPECT_TRUE(relay->isEnabled()) << "ending a take leaves the feed to the follower";
    EXPECT_FALSE(sink->snapshot().finished) << "stopping a take keeps the sink attached";

    f.recorder->stopSession(false);
    // Unlike stopRecording(), ending the session turns the relay off and finishes the sink. Both
    // are checked without a wait, so they must have happened by the time stopSession() returns.
    EXPECT_FALSE(relay->isEnabled());
    EXPECT_TRUE(sink->snapshot().finished);
}
