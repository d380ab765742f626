/*
 * Tests the media value types and buffers: exact time arithmetic, audio formats, PCM buffers,
 * sample-rate conversion and the wrapper around GStreamer samples. Most input is built by hand
 * with small recognisable numbers, so a wrong plane, stride or channel shows up as a wrong value.
 * The types build on each other: a format describes a PCM buffer, the converter moves frames
 * between two buffers, and a capture sample copies its data into one. The last test takes its
 * samples from a running pipeline to check ownership and timestamps.
 */
#include "platform/media/AudioConverter.h"
#include "platform/media/AudioFormat.h"
#include "platform/media/CaptureSampleBuffer.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PcmBuffer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace lunavek::platform;

namespace {

// Gives a view, not a copy: the vector must outlive the span and must not be resized meanwhile.
template <typename T> std::span<const std::byte> bytesOf(const std::vector<T>& v)
{
    return std::as_bytes(std::span<const T>(v));
}

} // namespace

namespace lunavek::platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of MediaTime.
void PrintTo(const MediaTime& t, std::ostream* os)
{
    *os << t.value << "/" << t.timescale;
}
} // namespace lunavek::platform

TEST(MediaTime, ComparesByInstantAndKeepsExactSums)
{
    EXPECT_EQ((MediaTime { 1, 30 }), (MediaTime { 2, 60 }));
    // 1/30 is about 0.0333 s and 34/1000 is 0.034 s; comparing the raw values 1 and 34 or the
    // timescales would not answer this.
    EXPECT_LT((MediaTime { 1, 30 }), (MediaTime { 34, 1000 }));
    // A timescale of 0 makes a time invalid whatever its value is. Invalid times equal each other
    // and sort below every valid time tried here, even -100 s.
    EXPECT_EQ(MediaTime::invalid(), (MediaTime { 5, 0 }));
    EXPECT_NE(MediaTime::invalid(), MediaTime::zero());
    EXPECT_LT(MediaTime::invalid(), (MediaTime { -100, 1 }));

    // 1/30 s is 1600/48000 s, so one more 48 kHz tick gives exactly 1601/48000 with no rounding.
    const MediaTime sum = MediaTime { 1, 30 } + MediaTime { 1, 48000 };
    EXPECT_EQ(sum, (MediaTime { 1601, 48000 }));
    // A billion is not a multiple of 30, so this difference is compared in seconds with a
    // tolerance.
    const MediaTime gap = MediaTime::fromNanoseconds(5'000'000'000) - MediaTime { 1, 30 };
    EXPECT_NEAR(gap.seconds(), 5.0 - 1.0 / 30, 1e-9);
    EXPECT_FALSE((MediaTime { 1, 30 } + MediaTime::invalid()).isValid());
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));

    EXPECT_EQ((MediaTime { 1024, 16000 }).nanoseconds(), 64'000'000);
    // 1000 / 3 = 333.33, which rounds to 333.
    EXPECT_EQ((MediaTime { 1, 3 }).convertScale(1000).value, 333);
    EXPECT_EQ((MediaTime { -1, 2 }).convertScale(1).value, -1); // half away from zero
    EXPECT_FALSE(MediaTime::fromSeconds(NAN, 1000).isValid());
}

TEST(AudioFormat, EqualityComparesLayoutExceptForMono)
{
    const AudioFormat stereoPlanar(48000, 2, SampleFormat::float32, false);
    EXPECT_EQ(stereoPlanar, AudioFormat::standard(48000, 2));
    EXPECT_NE(stereoPlanar, AudioFormat(48000, 2, SampleFormat::float32, true));
    EXPECT_NE(stereoPlanar, AudioFormat(44100, 2, SampleFormat::float32, false));
    EXPECT_NE(stereoPlanar, AudioFormat(48000, 2, SampleFormat::int16, false));
    // With one channel, interleaved and planar data are laid out identically, so the flag is
    // ignored.
    EXPECT_EQ(AudioFormat(16000, 1, SampleFormat::int16, true), AudioFormat(16000, 1, SampleFormat::int16, false));
    EXPECT_FALSE(AudioFormat().isValid());
    EXPECT_FALSE(AudioFormat(NAN, 1, SampleFormat::int16, true).isValid());
}

TEST(PcmBuffer, LaysOutPlanesAndCopiesOnlyTheFilledFrames)
{
    auto interleaved = PcmBuffer::make(AudioFormat(48000, 2, SampleFormat::int16, true), 8);
    ASSERT_TRUE(interleaved);
    EXPECT_EQ(interleaved->planeCount(), 1);
    EXPECT_EQ(interleaved->stride(), 2);
    // Interleaved channels lie one sample apart in a single plane, and the stride of 2 leads from
    // one frame to the next.
    EXPECT_EQ(interleaved->channelData<std::int16_t>(1) - interleaved->channelData<std::int16_t>(0), 1);
    // Asking for the wrong sample type or for a channel past the last gives a null pointer, not a
    // reinterpreted one.
    EXPECT_EQ(interleaved->channelData<float>(0), nullptr);
    EXPECT_EQ(interleaved->channelData<std::int16_t>(2), nullptr);

    auto planar = PcmBuffer::make(AudioFormat::standard(16000, 2), 10);
    ASSERT_TRUE(planar);
    EXPECT_EQ(planar->planeCount(), 2);
    EXPECT_EQ(planar->stride(), 1);
    // A length above the capacity of 10 is refused.
    EXPECT_FALSE(planar->setFrameLength(11));
    ASSERT_TRUE(planar->setFrameLength(3));
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 3; ++f)
            planar->channelData<float>(c)[f] = float(c * 10 + f);
    // 3 filled frames of 4 bytes each make 12: the size follows the frame length, not the
    // capacity.
    EXPECT_EQ(planar->planeByteSize(1), 12u);

    auto copy = PcmBuffer::copyOf(*planar);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frameCapacity(), 3u);
    EXPECT_EQ(copy->frameLength(), 3u);
    // Channel 1, frame 2 was filled with 1 * 10 + 2 = 12.
    EXPECT_EQ(copy->channelData<float>(1)[2], 12.0f);

    EXPECT_FALSE(PcmBuffer::make(AudioFormat::standard(16000, 1), 0));
    EXPECT_FALSE(PcmBuffer::make(AudioFormat(), 10));
    // 64 channels of 4 bytes times 4294967295 frames is about 1.1 trillion bytes; such a request
    // has to fail cleanly and yield no buffer.
    EXPECT_FALSE(PcmBuffer::make(AudioFormat::standard(16000, 64), 0xFFFFFFFFu));
}

TEST(AudioConverter, ResamplesAStreamWithoutLosingFramesOrTheTone)
{
    // 48 kHz interleaved stereo 16-bit, a 440 Hz tone, fed as 10 ms buffers.
    const AudioFormat input(48000, 2, SampleFormat::int16, true);
    const AudioFormat output = AudioFormat::standard(16000, 1);
    auto converter = AudioConverter::make(input, output);
    ASSERT_TRUE(converter);
    // 480 frames at 48 kHz become 160 at 16 kHz; the capacity of 224 leaves 64 frames to spare.
    // Rates of 0 give the minimum of 1 and no division by zero.
    EXPECT_EQ(AudioConverter::outputCapacity(480, 48000, 16000), 224u);
    EXPECT_EQ(AudioConverter::outputCapacity(480, 0, 0), 1u);

    std::int64_t produced = 0;
    double sumSquares = 0;
    // One converter serves all 100 buffers, since the filter carries its history from one call to
    // the next.
    for (int b = 0; b < 100; ++b) {
        auto in = PcmBuffer::make(input, 480);
        in->setFrameLength(480);
        auto* s = in->channelData<std::int16_t>(0);
        for (int f = 0; f < 480; ++f) {
            // Time runs on across the buffers, so the tone has no phase jump at their borders.
            const double t = double(b * 480 + f) / 48000;
            s[2 * f] = s[2 * f + 1] = std::int16_t(std::lround(16000 * std::sin(2 * std::numbers::pi * 440 * t)));
        }
        auto out = PcmBuffer::make(output, AudioConverter::outputCapacity(480, 48000, 16000));
        auto frames = converter->convert(*in, *out);
        ASSERT_TRUE(frames.has_value());
        EXPECT_EQ(out->frameLength(), *frames);
        produced += *frames;
        for (std::uint32_t f = 0; f < *frames; ++f)
            sumSquares += double(out->channelData<float>(0)[f]) * out->channelData<float>(0)[f];
    }
    // One second in: about 16000 frames out, less the filter's held-back history.
    EXPECT_GT(produced, 15900);
    // 100 buffers of 480 frames are 48000 input frames, and a third of that is 16000, the most
    // that may come out.
    EXPECT_LE(produced, 16000);
    const double rms = std::sqrt(sumSquares / double(produced));
    // The amplitude is 16000 / 32768 = 0.488, and a sine's RMS is that divided by the square root
    // of 2, about 0.345. Both input channels carry the same tone, so the mono mix should keep its
    // level.
    EXPECT_NEAR(rms, 16000.0 / 32768 / std::sqrt(2.0), 0.02);

    // A buffer in the wrong format is refused.
    auto wrong = PcmBuffer::make(output, 10);
    wrong->setFrameLength(10);
    auto out = PcmBuffer::make(output, 100);
    EXPECT_FALSE(converter->convert(*wrong, *out).has_value());
    // A sample rate that is not a whole number is refused when the converter is made.
    EXPECT_FALSE(AudioConverter::make(AudioFormat(44100.5, 1, SampleFormat::int16, true), output));
}

TEST(CaptureSampleBuffer, AudioFromRawDataReadsBackInBothLayouts)
{
    struct Case {
        AudioFormat format;
        std::vector<std::int16_t> data; // as laid out in the sample
        std::vector<std::int16_t> channel1;
    };
    // Both rows hold the same three frames, once as left-right pairs and once as one channel after
    // the other, so channel 1 must read 10, 20, 30 either way.
    const Case cases[] = {
        { AudioFormat(48000, 2, SampleFormat::int16, true), { 1, 10, 2, 20, 3, 30 }, { 10, 20, 30 } },
        { AudioFormat(48000, 2, SampleFormat::int16, false), { 1, 2, 3, 10, 20, 30 }, { 10, 20, 30 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.description().toStdString());
        auto sample = CaptureSampleBuffer::makeAudio(c.format, bytesOf(c.data), MediaTime::fromNanoseconds(1000));
        ASSERT_FALSE(sample.isNull());
        EXPECT_TRUE(sample.isDataReady());
        EXPECT_EQ(sample.mediaType(), CaptureMediaType::audio);
        EXPECT_EQ(sample.audioFormat(), c.format);
        // Six 16-bit values over two channels make 3 frames.
        EXPECT_EQ(sample.numSamples(), 3);
        EXPECT_EQ(sample.presentationTime(), MediaTime::fromNanoseconds(1000));
        EXPECT_EQ(sample.duration(), MediaTime::fromNanoseconds(62500)); // 3 frames at 48 kHz
        const auto description = sample.audioStreamDescription();
        ASSERT_TRUE(description);
        EXPECT_TRUE(description->isLinearPCM);
        EXPECT_EQ(description->sampleRate, 48000);
        EXPECT_EQ(description->channelsPerFrame, 2);
        // 2 channels of 2 bytes, counted across both channels in the planar layout too.
        EXPECT_EQ(description->bytesPerFrame, 4);

        auto buffer = PcmBuffer::make(c.format, 3);
        ASSERT_TRUE(sample.copyPcmData(*buffer, 3));
        buffer->setFrameLength(3);
        const auto* ch1 = buffer->channelData<std::int16_t>(1);
        // The stride is 2 for the interleaved buffer and 1 for the planar one, so the same loop
        // reads both.
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(ch1[f * buffer->stride()], c.channel1[std::size_t(f)]);
        // Sample and buffer hold 3 frames, so asking for 4 fails.
        EXPECT_FALSE(sample.copyPcmData(*buffer, 4));
        auto otherFormat = PcmBuffer::make(AudioFormat::standard(48000, 2), 3);
        // The copy does not convert: a float buffer is refused for 16-bit data.
        EXPECT_FALSE(sample.copyPcmData(*otherFormat, 3));
    }
}

TEST(CaptureSampleBuffer, TellsApartSamplesThatAreNotReadyOrNotPcm)
{
    const std::vector<std::byte> some(64);
    // Caps without data: the format is known, but the sample is not ready and counts no frames.
    const auto notReady = CaptureSampleBuffer::make(
        QStringLiteral("audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved"), std::nullopt);
    EXPECT_FALSE(notReady.isDataReady());
    EXPECT_TRUE(notReady.hasFormatDescription());
    EXPECT_EQ(notReady.numSamples(), 0);

    // The reverse case: data without caps is ready, but its media type and stream description are
    // unknown.
    const auto noCaps = CaptureSampleBuffer::make(QString(), std::span<const std::byte>(some));
    EXPECT_TRUE(noCaps.isDataReady());
    EXPECT_FALSE(noCaps.hasFormatDescription());
    EXPECT_EQ(noCaps.mediaType(), CaptureMediaType::none);
    EXPECT_FALSE(noCaps.audioStreamDescription());

    // Compressed audio still reports its rate, yet it is not linear PCM and so has no AudioFormat.
    const auto encoded = CaptureSampleBuffer::make(
        QStringLiteral("audio/mpeg,mpegversion=4,rate=44100,channels=2"), std::span<const std::byte>(some));
    ASSERT_TRUE(encoded.audioStreamDescription());
    EXPECT_FALSE(encoded.audioStreamDescription()->isLinearPCM);
    EXPECT_EQ(encoded.audioStreamDescription()->sampleRate, 44100);
    EXPECT_FALSE(encoded.audioFormat());

    // 24-bit samples are linear PCM but have no AudioFormat.
    const auto packed24
        = CaptureSampleBuffer::make(QStringLiteral("audio/x-raw,format=S24LE,rate=48000,channels=1,layout=interleaved"),
            std::span<const std::byte>(some));
    EXPECT_TRUE(packed24.audioStreamDescription()->isLinearPCM);
    EXPECT_FALSE(packed24.audioFormat());

    const auto video = CaptureSampleBuffer::make(
        QStringLiteral("video/x-raw,format=NV12,width=4,height=2"), std::span<const std::byte>(some));
    EXPECT_FALSE(video.audioStreamDescription());
    // A video sample counts as one, whatever the size of its data.
    EXPECT_EQ(video.numSamples(), 1);

    // Caps that cannot be parsed give a null sample.
    EXPECT_TRUE(CaptureSampleBuffer::make(QStringLiteral("not caps ((("), std::nullopt).isNull());
}

TEST(CaptureSampleBuffer, Nv12FrameKeepsItsPlanesAndRetimesWithoutCopying)
{
    // A 6 × 2 frame given with padded rows (stride 8).
    std::vector<std::uint8_t> y(16), uv(8);
    for (int i = 0; i < 16; ++i)
        y[std::size_t(i)] = std::uint8_t(i);
    for (int i = 0; i < 8; ++i)
        uv[std::size_t(i)] = std::uint8_t(100 + i);
    const auto frame = CaptureSampleBuffer::makeVideoNV12(
        6, 2, bytesOf(y), 8, bytesOf(uv), 8, MediaTime { 400, 1000 }, MediaTime { 40, 1000 });
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.mediaType(), CaptureMediaType::video);
    const auto description = frame.videoDescription();
    ASSERT_TRUE(description);
    EXPECT_EQ(description->width, 6);
    EXPECT_EQ(description->height, 2);
    EXPECT_EQ(description->pixelFormat, VideoPixelFormat::nv12);
    EXPECT_EQ(description->planeCount, 2);

    // The mapping is held in a variable because the bytes are a view into it and are valid only
    // while it lives.
    const MappedSampleData data = frame.map();
    ASSERT_TRUE(data.isValid());
    const auto bytes = data.bytes();
    // Finds a byte through the offsets and strides that the frame reports, so the checks hold
    // whether or not the padding was kept.
    const auto at = [&](int plane, int row, int column) {
        return std::uint8_t(bytes[description->offsets[std::size_t(plane)]
            + std::size_t(row * description->strides[std::size_t(plane)] + column)]);
    };
    EXPECT_EQ(at(0, 0, 5), 5);
    // Row 1 starts after the 8 bytes of the padded first row, so its first value is 8, not 6.
    EXPECT_EQ(at(0, 1, 0), 8);
    EXPECT_EQ(at(1, 0, 5), 105);

    EXPECT_EQ(frame.presentationTime(), (MediaTime { 400, 1000 }));
    // 0.4 s - 0.1 s = 0.3 s. The invalid decode time is passed through as invalid, and the
    // duration stays at 0.04 s.
    const auto moved = frame.retimed(frame.presentationTime() - MediaTime { 100, 1000 }, MediaTime::invalid());
    ASSERT_FALSE(moved.isNull());
    EXPECT_EQ(moved.presentationTime(), (MediaTime { 300, 1000 }));
    EXPECT_FALSE(moved.decodeTime().isValid());
    EXPECT_EQ(moved.duration(), (MediaTime { 40, 1000 }));
    EXPECT_EQ(moved.map().bytes().data(), bytes.data()); // same memory
    // Retiming gives a new sample; the original keeps its own time.
    EXPECT_EQ(frame.presentationTime(), (MediaTime { 400, 1000 }));
    // A negative presentation time cannot be set, so the result is null.
    EXPECT_TRUE(frame.retimed(MediaTime { -1, 1000 }, MediaTime::invalid()).isNull());

    // NV12 shares one colour pair between 2 × 2 pixels, and the odd width of 5 is refused.
    EXPECT_TRUE(CaptureSampleBuffer::makeVideoNV12(5, 2, bytesOf(y), 8, bytesOf(uv), 8, MediaTime::zero()).isNull());
    // Four rows of stride 8 need 32 luma bytes, but y holds only 16.
    EXPECT_TRUE(CaptureSampleBuffer::makeVideoNV12(6, 4, bytesOf(y), 8, bytesOf(uv), 8, MediaTime::zero()).isNull());
}

TEST(CaptureSampleBuffer, WrapsSamplesOfARealPipeline)
{
    ensureGStreamer();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "audiotestsrc num-buffers=2 samplesperbuffer=441 ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! "
        "appsink name=sink sync=false",
        &error);
    ASSERT_TRUE(pipeline) << (error ? error->message : "");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The pull blocks until a sample arrives and hands over its reference, which adopt takes on,
    // so there is no unref for the sample here.
    CaptureSampleBuffer first = CaptureSampleBuffer::adopt(gst_app_sink_pull_sample(GST_APP_SINK(sink)));
    CaptureSampleBuffer second = CaptureSampleBuffer::adopt(gst_app_sink_pull_sample(GST_APP_SINK(sink)));
    // The pipeline must be stopped before its last reference goes. The sink has its own unref
    // because gst_bin_get_by_name returned a new reference.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);

    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.audioFormat(), AudioFormat(44100, 2, SampleFormat::int16, true));
    EXPECT_EQ(first.numSamples(), 441);
    EXPECT_EQ(first.presentationTime(), MediaTime::zero());
    // 441 frames at 44100 Hz last 10 ms, so the second buffer starts at 10,000,000 ns.
    EXPECT_EQ(second.presentationTime(), MediaTime::fromNanoseconds(10'000'000));
    CaptureSampleBuffer copy = second; // shares the sample, outlives the pipeline
    // Clearing second drops only its own share; copy still holds the sample.
    second = CaptureSampleBuffer();
    EXPECT_EQ(copy.numSamples(), 441);
}
