/*
 * Runs capture sessions on synthetic and hand-described GStreamer devices and checks what reaches
 * the data outputs, the preview and the interruption handler. Most session tests build a
 * SessionFixture, configure it, start it, and spin the Qt event loop with qWaitFor until enough
 * has arrived. Samples are gathered on serial queues while the test body reads them, so the
 * collectors share them under a mutex. The data output tests need no pipeline: they block the
 * delegate queue and deliver empty samples by hand.
 */
#include "platform/media/CapturePipelineSession.h"
#include "platform/async/SerialQueue.h"
#include "platform/desktop/CaptureSystem.h"
#include "support/CaptureTestDevices.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTest>

#include <gst/gst.h>
#include <gst/video/video.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

// Limit in milliseconds for each qWaitFor. A wait ends as soon as its condition holds, so the full
// time is spent only when a test is about to fail.
constexpr int kWaitMs = 15000;

// What a data output received, gathered on its delegate queue.
struct Received {
    // Held by the delegate while it appends and by count() and at() while they read.
    std::mutex mutex;
    std::vector<CaptureSampleBuffer> samples;
    // Sticky: a single delivery off the queue leaves it false for good. It is also true when
    // nothing arrived, so it says something only after a wait on count().
    bool allOnQueue = true;

    size_t count()
    {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    // Returns a copy, so the caller's sample stays usable when a later push_back reallocates the
    // vector. An index that has not arrived yet makes vector::at throw, so wait on count() first.
    CaptureSampleBuffer at(size_t i)
    {
        std::lock_guard lock(mutex);
        return samples.at(i);
    }
};

// The delegate holds references to the collector and the queue, so both must outlive its last
// call.
void collectInto(CaptureDataOutput& output, Received& received, SerialQueue& queue, size_t keep = 60)
{
    output.setSampleBufferDelegate(
        [&received, &queue, keep](const CaptureDataOutput&, const CaptureSampleBuffer& sample) {
            std::lock_guard lock(received.mutex);
            received.allOnQueue = received.allOnQueue && queue.isCurrent();
            // Samples past the limit still have their queue checked but are not stored. count()
            // therefore stops at keep: with the default of 60, waiting for 61 would run into the
            // time limit.
            if (received.samples.size() < keep)
                received.samples.push_back(sample);
        },
        &queue);
}

MediaTime ptsOf(const CaptureSampleBuffer& sample)
{
    return sample.presentationTime();
}

// Luma of the top-left pixel of an NV12 frame.
int topLeftLuma(const CaptureSampleBuffer& sample)
{
    // The mapping has to stay alive while its bytes are read. The first plane of NV12 is luma with
    // one byte per pixel, so the byte at offsets[0] is the top-left pixel. A failed mapping is
    // reported here and gives -1, which no real luma can equal.
    const MappedSampleData data = sample.map();
    EXPECT_TRUE(data.isValid());
    return data.isValid() ? int(data.bytes()[sample.videoDescription()->offsets[0]]) : -1;
}

// Members are destroyed in reverse order, so the session goes first, while the outputs, collectors
// and queues it feeds still exist. Keep it declared last.
struct SessionFixture {
    SerialQueue videoQueue { QStringLiteral("test.video") };
    SerialQueue audioQueue { QStringLiteral("test.audio") };
    std::shared_ptr<CaptureDataOutput> video = CaptureDataOutput::make(CaptureMediaType::video);
    std::shared_ptr<CaptureDataOutput> audio = CaptureDataOutput::make(CaptureMediaType::audio);
    Received videoReceived;
    Received audioReceived;
    CapturePipelineSession session;

    SessionFixture()
    {
        collectInto(*video, videoReceived, videoQueue);
        collectInto(*audio, audioReceived, audioQueue);
    }
    // Also runs when an ASSERT leaves a test early. Tests that stop the session themselves reach
    // this as a second stop, so stopRunning() has to accept a session that is not running.
    ~SessionFixture() { session.stopRunning(); }

    // Passing only a camera keeps the synthetic microphone. Each call hands over the same two
    // outputs, so the delegates set in the constructor stay in place when a test configures again.
    Expected<void> configure(CaptureDevicePtr camera = CaptureSystem::syntheticCamera(),
        CaptureDevicePtr microphone = CaptureSystem::syntheticMicrophone())
    {
        return session.configure({ std::move(camera), std::move(microphone), video, audio });
    }
};

} // namespace

namespace lunavek::platform {
// Shows why a configuration failed.
void PrintTo(const Expected<void>& result, std::ostream* os)
{
    *os << (result ? std::string("ok") : result.error().message.toStdString());
}
} // namespace lunavek::platform

TEST(CapturePipelineSession, DeliversCameraFramesAndMicrophoneAudioOnTheirQueuesOnOneClock)
{
    SessionFixture f;
    // Compared with an empty Expected instead of tested as a bool, so that a failure prints the
    // error message through PrintTo.
    ASSERT_EQ(f.configure(), Expected<void> {});
    f.session.startRunning();
    ASSERT_TRUE(f.session.isRunning());
    // Ten of each, because the loop below reads indexes 0 to 9 of both collectors.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.videoReceived.count() >= 10 && f.audioReceived.count() >= 10; }, kWaitMs));

    EXPECT_TRUE(f.videoReceived.allOnQueue);
    EXPECT_TRUE(f.audioReceived.allOnQueue);
    const auto frame = f.videoReceived.at(0);
    EXPECT_EQ(frame.mediaType(), CaptureMediaType::video);
    ASSERT_TRUE(frame.videoDescription());
    EXPECT_EQ(frame.videoDescription()->pixelFormat, VideoPixelFormat::nv12);
    EXPECT_EQ(frame.videoDescription()->width, 1280);
    const auto sound = f.audioReceived.at(0);
    EXPECT_EQ(sound.mediaType(), CaptureMediaType::audio);
    ASSERT_TRUE(sound.audioStreamDescription());
    EXPECT_TRUE(sound.audioStreamDescription()->isLinearPCM);
    EXPECT_EQ(sound.audioStreamDescription()->bitsPerChannel, 16);
    EXPECT_TRUE(sound.audioFormat()) << "native-order signed 16-bit";

    // Both start together on the pipeline clock, and each runs forward.
    const MediaTime firstVideo = ptsOf(f.videoReceived.at(0));
    const MediaTime firstAudio = ptsOf(f.audioReceived.at(0));
    ASSERT_TRUE(firstVideo.isValid());
    ASSERT_TRUE(firstAudio.isValid());
    // Either stream may be first, hence the absolute value: video at 0.20 s and audio at 0.05 s
    // are 0.15 s apart and pass.
    const double apart = std::abs((firstVideo - firstAudio).seconds());
    EXPECT_LT(apart, 0.5);
    // Strictly greater, so a repeated timestamp fails just like one that runs backwards.
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_GT(ptsOf(f.videoReceived.at(i)), ptsOf(f.videoReceived.at(i - 1)));
        EXPECT_GT(ptsOf(f.audioReceived.at(i)), ptsOf(f.audioReceived.at(i - 1)));
    }

    f.session.stopRunning();
    EXPECT_FALSE(f.session.isRunning());
}

TEST(CapturePipelineSession, DecodesACameraThatSendsJpegFrames)
{
    SessionFixture f;
    // The source ends in jpegenc, so it hands out compressed frames and is marked as needing
    // decoding. The output must still deliver raw NV12, in the 640x480 the camera chose.
    const auto webcam = CaptureDevice::fromDescription(CaptureMediaType::video, QStringLiteral("webcam"),
        QStringLiteral("JPEG webcam"),
        QStringLiteral(
            "videotestsrc is-live=true ! capsfilter caps=\"video/x-raw,width=640,height=480,framerate=30/1\" "
            "! jpegenc"),
        true, /*needsDecoding*/ true);
    ASSERT_EQ(f.configure(webcam), Expected<void> {});
    f.session.startRunning();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.videoReceived.count() >= 3; }, kWaitMs));
    const auto frame = f.videoReceived.at(0).videoDescription();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelFormat, VideoPixelFormat::nv12);
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 480);
}

TEST(CapturePipelineSession, MirrorsCameraFramesOnlyWhenTheOutputAsks)
{
    // The test pattern's top row runs from light grey on the left to blue on
    // the right, so the first pixel tells the two apart.
    struct Case {
        bool mirrored;
        bool darkFirstPixel;
    };
    // A new fixture for each case, with mirroring set before the session is configured, so the
    // very first frame already has the wanted orientation.
    for (const Case c : { Case { false, false }, Case { true, true } }) {
        SCOPED_TRACE(c.mirrored);
        SessionFixture f;
        f.video->setVideoMirrored(c.mirrored);
        ASSERT_EQ(f.configure(), Expected<void> {});
        f.session.startRunning();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.videoReceived.count() >= 1; }, kWaitMs));
        const int luma = topLeftLuma(f.videoReceived.at(0));
        // Blue has a low luma and light grey a high one, so 100 separates the two ends of the row.
        // The measured value is printed on failure.
        EXPECT_EQ(luma < 100, c.darkFirstPixel) << luma;
    }
}

TEST(CapturePipelineSession, PreviewFramesFlowOnlyWhileWatchedMirroredAndScaledToCover)
{
    SessionFixture f;
    CapturePreviewOutput& preview = f.session.previewOutput();
    ASSERT_EQ(f.configure(), Expected<void> {});
    f.session.startRunning();
    // Fifteen recorded frames prove that the camera is running, so a preview count of zero means
    // that frames are held back for lack of a viewer and not that none were made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.videoReceived.count() >= 15; }, kWaitMs));
    EXPECT_EQ(preview.frameCount(), 0u) << "no view watches yet";

    int notified = 0;
    QObject::connect(&preview, &CapturePreviewOutput::frameChanged, [&] { ++notified; });
    preview.setVideoMirrored(true);
    // Covering 640x640 with a 1280x720 picture takes the larger scale, 640/720. The width becomes
    // 1280 * 640 / 720 = 1137.8, hence the 1138x640 awaited below.
    preview.setViewportSize(QSize(640, 640));
    preview.addViewer();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return notified > 0 && preview.latestFrame().size() == QSize(1138, 640); }, kWaitMs));
    const QImage frame = preview.latestFrame();
    EXPECT_EQ(frame.format(), QImage::Format_RGB32);
    // Light grey would also have a strong blue part, so the low red value checked next is what
    // tells the blue bar from it.
    EXPECT_GT(qBlue(frame.pixel(2, 2)), 150) << "mirrored: the blue bar comes first";
    EXPECT_LT(qRed(frame.pixel(2, 2)), 60);

    // Switched while frames flow. Red at this pixel was below 60, so a rise above 150 can only
    // come from a later frame with the grey end back on the left.
    preview.setVideoMirrored(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qRed(preview.latestFrame().pixel(2, 2)) > 150; }, kWaitMs));
    preview.removeViewer();
}

TEST(CapturePipelineSession, PreviewKeepsThePictureLevelForACameraMountedOnItsSide)
{
    // The camera reports that its picture must be turned a quarter; the
    // preview shows it upright (taller than wide), the recorded frames stay
    // as the camera sends them.
    SessionFixture f;
    // The tag travels beside the frames and leaves their pixels alone. The preview applies the
    // quarter turn, 640x360 to 360x640, while the recorded width stays 640.
    const auto sideways = CaptureDevice::fromDescription(CaptureMediaType::video, QStringLiteral("sideways"),
        QStringLiteral("Sideways camera"),
        QStringLiteral(
            "videotestsrc is-live=true ! capsfilter caps=\"video/x-raw,width=640,height=360,framerate=30/1\" "
            "! taginject tags=\"image-orientation=rotate-90\""));
    ASSERT_EQ(f.configure(sideways), Expected<void> {});
    CapturePreviewOutput& preview = f.session.previewOutput();
    // The viewer is added before the start here, and no viewport is set, so the preview keeps the
    // camera's own scale.
    preview.addViewer();
    f.session.startRunning();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !preview.latestFrame().isNull() && f.videoReceived.count() > 0; }, kWaitMs));
    EXPECT_EQ(preview.latestFrame().size(), QSize(360, 640));
    EXPECT_EQ(f.videoReceived.at(0).videoDescription()->width, 640);
    preview.removeViewer();
}

TEST(CapturePreviewOutput, CoveringFrameSizeKeepsTheAspectRatioAndCoversTheViewport)
{
    struct Case {
        QSize source, viewport, expected;
    };
    // The larger of the two side ratios wins. For 1280x720 in 1920x400 they are 1.5 and 0.56,
    // giving 1920x1080. For 640x480 in 3x3 the result is 4x3, and the odd height goes up to 4. For
    // 20000x100 the scale of 15.6 gives 20000x11250, and each side is then cut to 4096, so at the
    // bound the aspect ratio is not kept.
    const Case cases[] = {
        { { 1280, 720 }, { 640, 640 }, { 1138, 640 } }, // taller viewport: height decides
        { { 1280, 720 }, { 1920, 400 }, { 1920, 1080 } }, // wider viewport: width decides
        { { 1280, 720 }, { 1280, 720 }, { 1280, 720 } }, // same size: unchanged
        { { 1280, 720 }, {}, { 1280, 720 } }, // no viewport: the camera's size
        { {}, { 800, 600 }, {} }, // picture not known yet
        { { 640, 480 }, { 3, 3 }, { 4, 4 } }, // tiny viewport: even sizes, at least 2
        { { 1280, 720 }, { 20000, 100 }, { 4096, 4096 } }, // bounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 in %3x%4")
                         .arg(c.source.width())
                         .arg(c.source.height())
                         .arg(c.viewport.width())
                         .arg(c.viewport.height())
                         .toStdString());
        EXPECT_EQ(CapturePreviewOutput::coveringFrameSize(c.source, c.viewport), c.expected);
    }
}

TEST(CapturePipelineSession, CanStartAgainAfterAStop)
{
    SessionFixture f;
    ASSERT_EQ(f.configure(), Expected<void> {});
    f.session.startRunning();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.videoReceived.count() >= 2; }, kWaitMs));
    f.session.stopRunning();
    EXPECT_FALSE(f.session.isRunning());
    // The collector keeps the samples of the first run, so waiting for two in total would succeed
    // at once. Counting from here demands frames that came later.
    const size_t before = f.videoReceived.count();
    f.session.startRunning();
    EXPECT_TRUE(f.session.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.videoReceived.count() >= before + 2; }, kWaitMs));
}

TEST(CapturePipelineSession, APipelineDoesNotOutliveItsSession)
{
    // Compared as a difference, so pipelines alive before this test do not disturb the result.
    const int before = CapturePipelineSession::livePipelineCount();
    {
        SessionFixture f;
        ASSERT_EQ(f.configure(), Expected<void> {});
        // A second configuration replaces the first pipeline.
        ASSERT_EQ(f.configure(), Expected<void> {});
        EXPECT_EQ(CapturePipelineSession::livePipelineCount(), before + 1);
        f.session.startRunning();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.videoReceived.count() >= 2; }, kWaitMs));
        f.session.stopRunning();
        // Stopped again without waiting for a frame, which covers a teardown while the pipeline
        // may still be starting.
        f.session.startRunning();
        f.session.stopRunning();
    }
    // Read after the inner scope has ended, so the fixture and its session are already destroyed.
    EXPECT_EQ(CapturePipelineSession::livePipelineCount(), before);
}

TEST(CapturePipelineSession, ACameraThatFailsWhileRunningInterruptsTheSession)
{
    SessionFixture f;
    std::atomic<bool> interrupted { false };
    // Starts as true, so the check below passes only if the handler ran and saw the session
    // stopped.
    std::atomic<bool> runningWhenReported { true };
    f.session.setInterruptionHandler([&](const Error& error) {
        // Stored before interrupted is set, because the test body goes on as soon as it sees that
        // flag. The session must already count as stopped when it calls the handler.
        runningWhenReported = f.session.isRunning();
        EXPECT_FALSE(error.message.isEmpty());
        interrupted = true;
    });
    // The identity element raises an error after five buffers, so the failure comes in mid-stream
    // and not at configure().
    const auto failing = CaptureDevice::fromDescription(CaptureMediaType::video, QStringLiteral("failing"),
        QStringLiteral("Failing camera"),
        QStringLiteral(
            "videotestsrc is-live=true ! capsfilter caps=\"video/x-raw,width=320,height=240,framerate=30/1\" ! "
            "identity error-after=5"));
    ASSERT_EQ(f.configure(failing), Expected<void> {});
    f.session.startRunning();
    ASSERT_TRUE(QTest::qWaitFor([&] { return interrupted.load(); }, kWaitMs));
    EXPECT_FALSE(runningWhenReported);
    EXPECT_FALSE(f.session.isRunning());
    f.session.stopRunning();
}

TEST(CapturePipelineSession, ConfigurationFailsWithoutUsableDevicesAndKeepsNothing)
{
    SessionFixture f;
    EXPECT_FALSE(f.configure(test::unopenableCamera()));
    // An explicit null replaces the default microphone, so a good camera alone is not enough.
    EXPECT_FALSE(f.configure(CaptureSystem::syntheticCamera(), nullptr));
    // Starting after a failed configuration must leave the session stopped, without a crash.
    f.session.startRunning();
    EXPECT_FALSE(f.session.isRunning());
    // A good configuration afterwards still works.
    ASSERT_EQ(f.configure(), Expected<void> {});
    f.session.startRunning();
    EXPECT_TRUE(f.session.isRunning());
}

TEST(CaptureDeviceDiscovery, TheDefaultDeviceIsTheMarkedOneElseTheFirst)
{
    auto camera = [](const char* id, bool isDefault) {
        return CaptureDevice::fromDescription(CaptureMediaType::video, QString::fromLatin1(id), QString::fromLatin1(id),
            QStringLiteral("videotestsrc"), isDefault);
    };
    const auto first = camera("first", false);
    const auto marked = camera("marked", true);
    // The marked camera is second, so it can win only by its mark. The microphone shows that the
    // list may mix media types.
    CaptureDeviceList list({ first, marked, CaptureSystem::syntheticMicrophone() });
    EXPECT_EQ(list.defaultDevice(CaptureMediaType::video), marked);
    // Replaces the whole list, microphone included, which is why the audio lookup below gives
    // null.
    list.setDevices({ first, camera("second", false) });
    EXPECT_EQ(list.defaultDevice(CaptureMediaType::video), first);
    EXPECT_EQ(list.defaultDevice(CaptureMediaType::audio), nullptr);
}

TEST(CaptureDataOutput, DropsLateVideoFramesButQueuesEveryAudioBuffer)
{
    struct Case {
        CaptureMediaType type;
        bool discardsLate;
        size_t delivered;
    };
    // With the queue blocked, five late video samples shrink to one delivery when discarding is on
    // and stay five when it is off. Audio ignores the setting, since a lost buffer would be heard
    // as a gap.
    for (const Case c : { Case { CaptureMediaType::video, true, 1 }, Case { CaptureMediaType::video, false, 5 },
             Case { CaptureMediaType::audio, true, 5 } }) {
        SerialQueue queue(QStringLiteral("test.output"));
        auto output = CaptureDataOutput::make(c.type);
        output->setAlwaysDiscardsLateVideoFrames(c.discardsLate);
        std::atomic<size_t> delivered { 0 };
        output->setSampleBufferDelegate(
            [&](const CaptureDataOutput&, const CaptureSampleBuffer&) { ++delivered; }, &queue);
        // Hold the queue busy while five samples arrive.
        std::mutex gate;
        gate.lock();
        // This task waits for the gate the test holds, so on a serial queue nothing posted after
        // it can run until the unlock.
        queue.post([&] { std::lock_guard wait(gate); });
        for (int i = 0; i < 5; ++i)
            output->deliver(CaptureSampleBuffer::adopt(gst_sample_new(nullptr, nullptr, nullptr, nullptr)));
        gate.unlock();
        // The queue runs in order, so when this empty task returns, all deliveries posted before
        // it are done and the count is final.
        queue.sync([] {});
        EXPECT_EQ(delivered.load(), c.delivered);
    }
}

TEST(CaptureDataOutput, SamplesQueuedForAnEarlierDelegateAreDropped)
{
    SerialQueue queue(QStringLiteral("test.output"));
    auto output = CaptureDataOutput::make(CaptureMediaType::audio);
    std::atomic<int> first { 0 };
    output->setSampleBufferDelegate([&](const CaptureDataOutput&, const CaptureSampleBuffer&) { ++first; }, &queue);
    std::mutex gate;
    gate.lock();
    queue.post([&] { std::lock_guard wait(gate); });
    output->deliver(CaptureSampleBuffer::adopt(gst_sample_new(nullptr, nullptr, nullptr, nullptr)));
    // The first sample is already queued for the old delegate when it is removed, and the second
    // arrives with none set. Neither may reach the counter, so it stays at zero.
    output->setSampleBufferDelegate({}, nullptr);
    output->deliver(CaptureSampleBuffer::adopt(gst_sample_new(nullptr, nullptr, nullptr, nullptr)));
    gate.unlock();
    queue.sync([] {});
    EXPECT_EQ(first.load(), 0);
}
