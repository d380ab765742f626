#include "capture/CameraRecorder.h"
#include "model/RecordingItem.h"
#include "ui/CameraPreview.h"

#include "platform/desktop/CaptureSystem.h"
#include "support/MovieProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

constexpr int kWaitMs = 20000;
constexpr double kFrame = 1.0 / 30;

// How long the camera is paused within the take: a pause left in the take
// would make it this much longer, a hole of this length in the picture.
constexpr double kPauseSeconds = 1.5;
// How far the take's length may stray from the time the test let the camera
// run while recording: the frames on their way through the pipeline at each
// start, pause, resume and stop go to one side or the other.
constexpr double kLengthTolerance = 0.5;

// Waits until the camera has shown `frames` more frames (the test pattern
// runs at 30 a second).
bool waitForFrames(const CapturePreviewOutput& preview, quint64 frames)
{
    const quint64 target = preview.frameCount() + frames;
    return QTest::qWaitFor([&] { return preview.frameCount() >= target; }, kWaitMs);
}

// Lets the live camera run on for `seconds` of the clock that stamps its
// frames, and until at least one more frame came. A busy machine shows
// fewer frames than the camera made, so frames are not counted: the take
// holds the camera's time, whatever reached the screen.
bool runCamera(const CapturePreviewOutput& preview, const QElapsedTimer& clock, double seconds)
{
    const qint64 until = clock.elapsed() + qint64(seconds * 1000);
    const quint64 seen = preview.frameCount();
    return QTest::qWaitFor([&] { return clock.elapsed() >= until && preview.frameCount() > seen; }, kWaitMs);
}

double secondsOf(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

TEST(CameraRecorderTake, ATakeFromTheSyntheticCameraPausedOnceReadsBackWithBothTracksAndItsDuration)
{
    QDir(RecordingItem::recordingsDirectory()).removeRecursively();
    CameraRecorder recorder(CaptureSystem::synthetic());
    const auto prepared = QCoro::waitFor(recorder.prepare(true));
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(recorder.isReady());

    CameraPreview preview;
    preview.resize(320, 180);
    preview.configure(recorder.session(), recorder.videoDevice());
    preview.show();
    recorder.startPreview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.isPreviewRunning(); }, kWaitMs));
    CapturePreviewOutput& frames = recorder.session()->previewOutput();
    ASSERT_TRUE(waitForFrames(frames, 3)) << "the preview shows the camera";

    // The live camera stamps its frames with the monotonic clock, which
    // times the stretches the take records and leaves out.
    QElapsedTimer clock;
    clock.start();
    const double started = secondsOf(clock);
    ASSERT_TRUE(recorder.startRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.isRecording(); }, kWaitMs));
    ASSERT_TRUE(runCamera(frames, clock, 1.0));
    const double paused = secondsOf(clock);
    recorder.pauseRecording();
    ASSERT_TRUE(runCamera(frames, clock, kPauseSeconds));
    const double resumed = secondsOf(clock);
    recorder.resumeRecording();
    ASSERT_TRUE(runCamera(frames, clock, 1.0));
    const double stopped = secondsOf(clock);
    recorder.stopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finalizedRecording() || recorder.failureMessage(); }, kWaitMs));
    ASSERT_TRUE(recorder.finalizedRecording()) << recorder.failureMessage().value_or(QString()).toStdString();
    const FinalizedRecording take = *recorder.finalizedRecording();

    // About two seconds were recorded around the pause.
    const double recorded = (paused - started) + (stopped - resumed);
    ASSERT_GT(resumed - paused, 2 * kLengthTolerance);
    EXPECT_NEAR(take.duration, recorded, kLengthTolerance) << "paused for " << resumed - paused << " s";
    EXPECT_EQ(QFileInfo(take.url.toLocalFile()).size(), take.fileSize);

    const auto movie = test::probeMovie(take.url.toLocalFile());
    ASSERT_TRUE(movie);
    ASSERT_TRUE(movie->video);
    ASSERT_TRUE(movie->audio);
    EXPECT_EQ(movie->video->codec, QStringLiteral("h264"));
    EXPECT_EQ(movie->audio->codec, QStringLiteral("aac"));
    EXPECT_EQ(movie->video->width, 1280);
    EXPECT_EQ(movie->video->height, 720);
    EXPECT_EQ(movie->audio->sampleRate, 48000);
    // The movie is as long as reported, and its picture lasts the take but
    // for frames a busy machine loses; the pause left no hole in it.
    const test::VideoTimeline timeline = test::videoTimelineOf(*movie->video);
    EXPECT_NEAR(movie->duration, take.duration, 2 * kFrame);
    EXPECT_LE(timeline.span, take.duration + 1e-3);
    EXPECT_GE(timeline.span, take.duration - test::liveFrameLossAllowance);
    EXPECT_LE(timeline.largestGap, test::liveFrameLossAllowance);

    recorder.stopSession(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isPreviewRunning(); }, kWaitMs));
}

TEST(CameraRecorderTake, DestroyingTheRecorderWhileTheCameraRunsAndATakeIsOpen)
{
    QDir(RecordingItem::recordingsDirectory()).removeRecursively();
    for (int round = 0; round < 3; ++round) {
        auto recorder = std::make_unique<CameraRecorder>(CaptureSystem::synthetic());
        ASSERT_TRUE(QCoro::waitFor(recorder->prepare(true)));
        recorder->startPreview();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isPreviewRunning(); }, kWaitMs));
        ASSERT_TRUE(recorder->startRecording());
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isRecording(); }, kWaitMs));
        // Frames keep coming while the recorder goes.
        recorder.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QDir(RecordingItem::recordingsDirectory()).entryList(QDir::Files).isEmpty(); }, kWaitMs));
}
