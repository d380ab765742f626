#include "capture/CameraRecorder.h"
#include "model/RecordingItem.h"
#include "ui/CameraPreview.h"

#include "platform/desktop/CaptureSystem.h"
#include "support/MovieProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

constexpr int kWaitMs = 20000;
constexpr double kFrame = 1.0 / 30;

// The span from the first to the last video frame, and the largest step
// between two frames in presentation order.
struct VideoTimeline {
    double span = 0;
    double largestGap = 0;
};

VideoTimeline timelineOf(const test::ProbedTrack& video)
{
    std::vector<double> times;
    for (double t : video.packetTimes) {
        if (t >= 0)
            times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    VideoTimeline timeline;
    if (times.size() > 1) {
        timeline.span = times.back() - times.front();
        for (size_t i = 1; i < times.size(); ++i)
            timeline.largestGap = std::max(timeline.largestGap, times[i] - times[i - 1]);
    }
    return timeline;
}

// Waits until the camera has shown `frames` more frames (the test pattern
// runs at 30 a second), so the take lasts a known stretch of media time.
bool waitForFrames(const CapturePreviewOutput& preview, quint64 frames)
{
    const quint64 target = preview.frameCount() + frames;
    return QTest::qWaitFor([&] { return preview.frameCount() >= target; }, kWaitMs);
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

    ASSERT_TRUE(recorder.startRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.isRecording(); }, kWaitMs));
    ASSERT_TRUE(waitForFrames(frames, 30));
    recorder.pauseRecording();
    ASSERT_TRUE(waitForFrames(frames, 30)); // one second paused
    recorder.resumeRecording();
    ASSERT_TRUE(waitForFrames(frames, 30));
    recorder.stopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finalizedRecording() || recorder.failureMessage(); }, kWaitMs));
    ASSERT_TRUE(recorder.finalizedRecording()) << recorder.failureMessage().value_or(QString()).toStdString();
    const FinalizedRecording take = *recorder.finalizedRecording();

    // About two seconds were recorded around the one-second pause.
    EXPECT_NEAR(take.duration, 2.0, 0.35);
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
    // The movie is as long as reported, to within a frame, and the pause
    // left no hole in the picture.
    const VideoTimeline timeline = timelineOf(*movie->video);
    EXPECT_NEAR(timeline.span, take.duration, kFrame + 1e-3);
    EXPECT_NEAR(movie->duration, take.duration, 2 * kFrame);
    EXPECT_LE(timeline.largestGap, 2 * kFrame + 1e-3);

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
