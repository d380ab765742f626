/*
 * Plays generated WAV files through the microphone pipeline and checks what its callback receives,
 * then how a start without a usable input fails. writeWav builds a file from a sample function,
 * and ramp lets the expected value of a frame be computed again when the delivered samples are
 * compared. Buffers arrive on another thread while the test waits on the main one, so the shared
 * results sit behind a mutex or in an atomic counter.
 */
#include "platform/media/MicrophonePipeline.h"
#include "platform/async/ErrorKind.h"
#include "platform/async/SerialQueue.h"
#include "support/LibriVoxClips.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <mutex>

using namespace lunavek::platform;

namespace {

// A 16-bit PCM WAV file holding frames × channels samples made by sample(frame, channel).
QString writeWav(const QString& name, int rate, int channels, int frames, int16_t (*sample)(int, int))
{
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * size_t(channels));
    // Channels vary fastest, which interleaves the samples: left 0, right 0, left 1, right 1.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(sample(f, c));
    const QString path = QDir(lunavek::test::makeTempDir(QStringLiteral("wav"))).filePath(name);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
    // recorded and the path is still returned.
    EXPECT_TRUE(lunavek::test::writeWavFile(path, samples, rate, channels));
    return path;
}

// Repeats every 1000 frames, with the right channel negated: frame 1500 gives 500 and -500. A
// swapped channel or a skipped 1024-frame buffer therefore changes the values.
int16_t ramp(int frame, int channel)
{
    return int16_t((frame % 1000) * (channel == 0 ? 1 : -1));
}

struct Received {
    std::mutex lock;
    std::vector<uint32_t> lengths;
    std::vector<AudioFormat> formats;
    std::vector<int16_t> leftChannel;
    bool onMainThread = false;
    uint32_t total = 0;
};

} // namespace

TEST(MicrophonePipeline, PlaysAWavFileAsLiveInputInBuffersOf1024Frames)
{
    const int frames = 5000; // four whole buffers and a shorter last one
    const QString path = writeWav("ramp.wav", 22050, 2, frames, &ramp);
    auto microphone = MicrophonePipeline::wavFile(path);
    Received received;
    auto started = QCoro::waitFor(microphone->start([&](const PcmBuffer& buffer) {
        std::lock_guard lock(received.lock);
        received.lengths.push_back(buffer.frameLength());
        received.formats.push_back(buffer.format());
        received.onMainThread |= isMainThread();
        const int16_t* samples = buffer.channelData<int16_t>(0);
        // Steps by the stride to pick out the left channel; without int16 data the list stays
        // empty and the size check below fails.
        for (uint32_t f = 0; samples && f < buffer.frameLength(); ++f)
            received.leftChannel.push_back(samples[f * buffer.stride()]);
        received.total += buffer.frameLength();
    }));
    ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
    EXPECT_TRUE(microphone->isRunning());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(received.lock);
            return received.total >= uint32_t(frames);
        },
        10000));
    microphone->stop();
    EXPECT_FALSE(microphone->isRunning());

    std::lock_guard lock(received.lock);
    // 5000 - 4 × 1024 = 904: the rest is delivered as it is, without padding.
    EXPECT_EQ(received.lengths, (std::vector<uint32_t> { 1024, 1024, 1024, 1024, 904 }));
    EXPECT_FALSE(received.onMainThread);
    for (const AudioFormat& format : received.formats)
        EXPECT_EQ(format, AudioFormat(22050, 2, SampleFormat::int16, true)) << format.description().toStdString();
    // The loop below indexes by frame, so a short delivery has to end the test here.
    ASSERT_EQ(received.leftChannel.size(), size_t(frames));
    for (int f = 0; f < frames; ++f)
        ASSERT_EQ(received.leftChannel[f], ramp(f, 0)) << "frame " << f;
}

TEST(MicrophonePipeline, StopDuringPlaybackEndsDeliveryAtOnce)
{
    const QString path = writeWav("long.wav", 16000, 1, 16000 * 20, &ramp);
    auto microphone = MicrophonePipeline::wavFile(path);
    std::atomic<int> buffers = 0;
    ASSERT_TRUE(QCoro::waitFor(microphone->start([&](const PcmBuffer&) { ++buffers; })).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return buffers.load() > 0; }, 10000));
    // Paced like a live input: a fraction of a second of playing delivers a
    // fraction of the file's 312 buffers, not all of them at once.
    QTest::qWait(300);
    microphone->stop();
    const int atStop = buffers.load();
    EXPECT_LT(atStop, 100);
    // A buffer lasts 1024 / 16000 = 64 ms, so 100 ms would let another one through if playback
    // went on.
    QTest::qWait(100);
    EXPECT_EQ(buffers.load(), atStop);
}

TEST(MicrophonePipeline, AMissingFileOrAnAbsentInputFailsAsUnavailable)
{
    auto missing = MicrophonePipeline::wavFile(lunavek::test::testHome() + "/nothing here.wav");
    auto result = QCoro::waitFor(missing->start([](const PcmBuffer&) {}));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ErrorKind::unavailable);
    EXPECT_FALSE(missing->isRunning());

    // The system input either really delivers audio or refuses to start;
    // it never stands in a source of silence for a missing device.
    auto system = MicrophonePipeline::systemDefault();
    std::atomic<int> buffers = 0;
    auto started = QCoro::waitFor(system->start([&](const PcmBuffer&) { ++buffers; }));
    RecordProperty("systemInput", started ? "started" : started.error().message.toStdString());
    if (started) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return buffers.load() > 0; }, 30000));
    } else {
        EXPECT_TRUE(started.error().kind == ErrorKind::unavailable || started.error().kind == ErrorKind::permission);
        EXPECT_FALSE(system->isRunning());
    }
    // The callback refers to buffers, which is destroyed before system, so delivery has to end
    // first.
    system->stop();
}
