/*
 * Delivers camera-style sample buffers to the coordinator's captureOutput and checks where they
 * end up: audio in the relay's analyzer stream, and both kinds in the movie while recording. Every
 * delivery is posted to the coordinator's queue, so a test must drain that queue before it counts
 * what was relayed. The end of a take arrives through a callback, which hands its size and error
 * to the waiting test under a mutex. Outputs are told apart by address alone.
 */
#include "capture/CaptureMovieWriterCoordinator.h"

#include "speech/AnalyzerAudioSink.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <condition_variable>
#include <mutex>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

// Camera frame k of a 64 x 48 NV12 stream at 30 fps.
CaptureSampleBuffer cameraFrame(int k)
{
    const auto image = lunavek::test::makeNv12Pattern(64, 48, k);
    // The clock starts at 1000/30 s, so a movie whose frames begin at 0 shows that the writer
    // rebased the times.
    return CaptureSampleBuffer::makeVideoNV12(64, 48, std::as_bytes(std::span(image.luma)), 64,
        std::as_bytes(std::span(image.chroma)), 64, MediaTime { 1000 + k, 30 });
}

// The 48 kHz camera audio covering frame k, in the given layout.
CaptureSampleBuffer cameraAudio(int k, const AudioFormat& format)
{
    // 48000 / 30 samples: buffer k ends exactly where buffer k + 1 begins, leaving no gap or
    // overlap in the track.
    const int frames = 1600;
    const int channels = format.channelCount();
    std::vector<std::byte> data;
    if (format.sampleFormat() == SampleFormat::int16) {
        const auto tone = lunavek::test::makeTone(48000, channels, int64_t(k) * frames, frames);
        data.resize(tone.size() * sizeof(int16_t));
        std::memcpy(data.data(), tone.data(), data.size());
    } else {
        // Float planes, one after another.
        std::vector<float> planes(size_t(frames) * size_t(channels));
        // Channel c starts at index c * 1600, so the second of two channels fills 1600 to 3199.
        // The phase counts from k * frames, which keeps the sine continuous from one buffer to the
        // next.
        for (int c = 0; c < channels; ++c)
            for (int f = 0; f < frames; ++f)
                planes[size_t(c) * frames + size_t(f)] = 0.2f * float(std::sin(0.05 * (k * frames + f)));
        data.resize(planes.size() * sizeof(float));
        std::memcpy(data.data(), planes.data(), data.size());
    }
    // (1000 + k) * 1600 / 48000 equals (1000 + k) / 30, the time of camera frame k, so sound and
    // picture share one clock.
    return CaptureSampleBuffer::makeAudio(format, data, MediaTime { int64_t(1000 + k) * frames, 48000 });
}

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        relay->attach(sink);
        relay->setEnabled(true);
        coordinator.setOnDidFinishRecording(
            [this](const QString&, double, int64_t size, bool, const std::optional<Error>& error) {
                // Size and error are set under the same lock that waitForReport takes, so a waiter
                // that sees the size also sees the error.
                std::lock_guard lock(mutex);
                finishedSize = size;
                finishedError = error;
                done.notify_all();
            });
        coordinator.attachOutputs(videoOutput, audioOutput);
    }

    // The sample is captured by value because the task runs after this call has returned.
    void deliver(const void* output, CaptureSampleBuffer sample)
    {
        coordinator.queue().post([this, output, sample] { coordinator.captureOutput(output, sample); });
    }

    // Counts the buffers that reached the stream since the last call. The empty synchronous task
    // waits for the deliveries posted before it, and reading the stream empties it, so counts
    // never add up across calls.
    size_t relayed()
    {
        coordinator.queue().sync([] {});
        size_t n = 0;
        while (stream->tryNext())
            ++n;
        return n;
    }

    // A size of -1 means no report yet. Returns false if none comes within 60 seconds.
    bool waitForReport()
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, std::chrono::seconds(60), [this] { return finishedSize >= 0; });
    }

    std::shared_ptr<AnalyzerInputStream> stream = std::make_shared<AnalyzerInputStream>();
    // Takes 16 kHz mono while the camera delivers 48 kHz, so the tests count relayed buffers
    // rather than samples.
    std::shared_ptr<AnalyzerAudioSink> sink
        = std::make_shared<AnalyzerAudioSink>(AudioFormat::standard(16000, 1), stream, [](LongFormSpeechError) {});
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay = std::make_shared<platform::CaptureAudioSampleRelay>();
    // These two objects serve only as identities: the tests pass their addresses and never read
    // the values.
    std::shared_ptr<int> videoOutput = std::make_shared<int>(1);
    std::shared_ptr<int> audioOutput = std::make_shared<int>(2);
    CaptureMovieWriterCoordinator coordinator { relay, [](const QString& path) {
                                                   MovieAssetWriter::Options options;
                                                   // Frames are posted faster than real time; waiting
                                                   // for the encoder instead of dropping them makes the
                                                   // exact packet counts below hold.
                                                   options.waitWhenBusy = true;
                                                   return MovieAssetWriter::create(path, options);
                                               } };
    QString moviePath = lunavek::test::makeTempDir(QStringLiteral("routing")) + QStringLiteral("/take.mov");
    std::mutex mutex;
    std::condition_variable done;
    int64_t finishedSize = -1;
    std::optional<Error> finishedError;
};

TEST_F(RoutingTest, RelaysEveryReadyAudioBufferAndIgnoresOtherOutputs)
{
    const AudioFormat mono(48000, 1, SampleFormat::int16, true);
    // Not recording: audio still reaches voice following.
    deliver(audioOutput.get(), cameraAudio(0, mono));
    EXPECT_EQ(relayed(), 1u);

    const int other = 3;
    deliver(&other, cameraAudio(1, mono));
    deliver(videoOutput.get(), CaptureSampleBuffer::make(QStringLiteral("video/x-raw"), std::nullopt));
    deliver(audioOutput.get(), CaptureSampleBuffer::make(QStringLiteral("audio/x-raw"), std::nullopt));
    EXPECT_EQ(relayed(), 0u) << "other outputs and buffers without data are ignored";

    coordinator.beginRecording(moviePath);
    for (int k = 0; k < 5; ++k) {
        deliver(audioOutput.get(), cameraAudio(k, mono));
        deliver(videoOutput.get(), cameraFrame(k));
        // Frames from an unattached output carry times 100 frames later. If one were written, the
        // movie would hold more than 5 packets and end well past 4/30 s.
        deliver(&other, cameraFrame(100 + k));
    }
    // Besides counting, this drains the queue, so no earlier audio delivery is still pending when
    // its output is released below.
    EXPECT_EQ(relayed(), 5u);
    // Outputs that are gone identify nothing.
    const void* formerOutput = audioOutput.get();
    // The address is saved first because the delivery after the reset must carry the very pointer
    // that used to match.
    audioOutput.reset();
    deliver(formerOutput, cameraAudio(5, mono));
    coordinator.finishRecording(false);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(relayed(), 0u);
    EXPECT_FALSE(finishedError);
    const auto movie = lunavek::test::probeMovie(moviePath);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    EXPECT_EQ(movie->video->width, 64);
    EXPECT_EQ(movie->video->height, 48);
    ASSERT_EQ(movie->video->packetTimes.size(), 5u);
    EXPECT_NEAR(movie->video->packetTimes.back(), 4.0 / 30.0, 1e-6);
}

TEST_F(RoutingTest, WritesCameraAudioInEitherLayout)
{
    const AudioFormat layouts[] = {
        AudioFormat(48000, 2, SampleFormat::int16, true),
        AudioFormat(48000, 2, SampleFormat::float32, false),
    };
    for (const AudioFormat& format : layouts) {
        SCOPED_TRACE(format.description().toStdString());
        // Without this reset the second pass would take the first take's size for its own report
        // and probe the movie too early.
        finishedSize = -1;
        coordinator.beginRecording(moviePath);
        for (int k = 0; k < 15; ++k) {
            deliver(audioOutput.get(), cameraAudio(k, format));
            deliver(videoOutput.get(), cameraFrame(k));
        }
        coordinator.finishRecording(false);
        ASSERT_TRUE(waitForReport());
        EXPECT_GT(finishedSize, 0);
        const auto movie = lunavek::test::probeMovie(moviePath);
        ASSERT_TRUE(movie && movie->audio);
        EXPECT_EQ(movie->audio->channels, 2);
        EXPECT_EQ(movie->audio->sampleRate, 48000);
        // 15 buffers of 1600 samples are 24000 samples, or 0.5 s at 48 kHz. Misreading planar data
        // as interleaved need not change this length, so the check covers timing and not the sound
        // itself.
        EXPECT_NEAR(movie->audio->startTime + movie->audio->duration, 0.5, 0.002);
    }
}

} // namespace
