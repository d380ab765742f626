/*
 * Feeds AnalyzerAudioSink by hand and checks what leaves it: the inputs on its
 * AnalyzerInputStream, the errors passed to its callback and the values in its snapshot.
 * SinkFixture ties a sink to a stream, a list of reports and a ManualClock that starts at 100.0,
 * so times can be compared exactly. A sink starts switched off, so a test must enable it before
 * audio gets through. The usual path is to enable, append buffers, then drain the stream without
 * waiting.
 */
#include "speech/AnalyzerAudioSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

const AudioFormat analyzerFormat = AudioFormat::standard(16000, 1);

// Writes through channelData<float>, so the format must hold 32-bit float samples. Indexing by
// stride puts frame f of channel c in the right place for interleaved and separate channels alike.
std::shared_ptr<PcmBuffer> constantBuffer(const AudioFormat& format, std::uint32_t frames, float value)
{
    auto buffer = PcmBuffer::make(format, frames);
    // Making a buffer sets its capacity but no length; without this line the sink would see an
    // empty buffer.
    buffer->setFrameLength(frames);
    for (int c = 0; c < format.channelCount(); ++c)
        for (std::uint32_t f = 0; f < frames; ++f)
            buffer->channelData<float>(c)[std::size_t(f) * std::size_t(buffer->stride())] = value;
    return buffer;
}

// A buffer the sink cannot convert (no converter exists for a fractional rate).
std::shared_ptr<PcmBuffer> unconvertible()
{
    return constantBuffer(AudioFormat::standard(44100.5, 1), 441, 0.1f);
}

struct SinkFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The sink's initializer uses the
    // clock, the stream and the report list, so they have to stand before it.
    ManualClock clock { 100.0 };
    std::shared_ptr<AnalyzerInputStream> stream = std::make_shared<AnalyzerInputStream>();
    std::vector<LongFormSpeechError> reports;
    AnalyzerAudioSink sink { analyzerFormat, stream, [this](LongFormSpeechError e) { reports.push_back(e); }, clock };

    // Stops at the first empty tryNext, so it does not wait for more. Inputs are moved out of the
    // stream, and a second call returns just what was added since the first.
    std::vector<AnalyzerInput> drain()
    {
        std::vector<AnalyzerInput> inputs;
        while (auto input = stream->tryNext())
            inputs.push_back(std::move(*input));
        return inputs;
    }
};

} // namespace

TEST_F(SinkFixture, SwitchingKeepsTheFirstSwitchOnTimeAndFinishingIsFinal)
{
    EXPECT_FALSE(sink.snapshot().enabled);
    sink.setEnabled(true);
    clock.advance(2);
    // This second switch-on comes at 102.0 and must not move enabledSince from 100.0. A real off
    // and on, at 103.0 below, does start a new period.
    sink.setEnabled(true);
    EXPECT_EQ(sink.snapshot().enabledSince, 100.0);
    sink.setEnabled(false);
    EXPECT_FALSE(sink.snapshot().enabledSince);
    clock.advance(1);
    sink.setEnabled(true);
    EXPECT_EQ(sink.snapshot().enabledSince, 103.0);

    int ends = 0;
    // Counts just the wake-ups that find the stream finished. A total of 1 after two finish calls
    // shows that the second one signals nothing.
    stream->setOnAvailable([&] { ends += stream->isFinished() ? 1 : 0; });
    sink.finish();
    sink.finish();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(stream->isEnded());
    // Enabling after finish has to be ignored, or a late switch-on could revive a sink whose
    // stream has ended.
    sink.setEnabled(true);
    const auto s = sink.snapshot();
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.finished);
    EXPECT_FALSE(s.enabledSince);
}

TEST_F(SinkFixture, OffOrFinishedSinkTakesNothingAndCountsNothing)
{
    auto loud = constantBuffer(analyzerFormat, 160, 0.5f);
    sink.append(*loud);
    for (int i = 0; i < 7; ++i)
        sink.append(*unconvertible());
    const auto off = sink.snapshot();
    EXPECT_FALSE(off.lastAudioInputUptime);
    EXPECT_EQ(off.audioLevel, 0);
    EXPECT_EQ(sink.submittedFrames(), 0);
    EXPECT_TRUE(drain().empty());

    // The seven failures while off were not counted: one more is not eight.
    sink.setEnabled(true);
    sink.append(*unconvertible());
    EXPECT_TRUE(reports.empty());

    sink.finish();
    // Ten failures would pass the limit of eight on an open sink. No report here means a finished
    // sink drops buffers before it counts them.
    for (int i = 0; i < 10; ++i)
        sink.append(*unconvertible());
    sink.append(*loud);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(sink.snapshot().lastAudioInputUptime);
    EXPECT_EQ(sink.submittedFrames(), 0);
}

TEST_F(SinkFixture, EightFailuresInARowAreReportedOnce)
{
    sink.setEnabled(true);
    auto good = constantBuffer(analyzerFormat, 160, 0.1f);
    auto empty = PcmBuffer::make(analyzerFormat, 16);
    for (int i = 0; i < 7; ++i)
        sink.append(*unconvertible());
    // Seven failures stand before this buffer, so counting it as the eighth would produce a report
    // and fail the check below.
    sink.append(*empty); // neither counts nor resets
    sink.append(*good);
    for (int i = 0; i < 7; ++i)
        sink.append(*unconvertible());
    EXPECT_TRUE(reports.empty());
    // The count is at seven again. Had the empty buffer reset it, the next failure would be the
    // first of a new run and no report would come.
    sink.append(*empty);
    sink.append(*unconvertible());
    EXPECT_EQ(reports, (std::vector { LongFormSpeechError::audioConversionFailed }));
    sink.append(*good);
    // Twenty failures after a good buffer hold two more full runs of eight, yet the list stays at
    // one entry: a sink reports this error once in its life, not once per run.
    for (int i = 0; i < 20; ++i)
        sink.append(*unconvertible());
    EXPECT_EQ(reports.size(), 1u);
    // Failed buffers never moved the timeline.
    EXPECT_EQ(sink.submittedFrames(), 320);
}

TEST_F(SinkFixture, CameraSamplesThatCannotBeReadCountAsFailures)
{
    // 960 bytes make 480 whole frames of the 16-bit mono caps below, so a failing case fails for
    // the reason in its name and not for an odd length.
    const std::vector<std::byte> bytes(960);
    const QString pcmCaps = QStringLiteral("audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved");
    struct Case {
        const char* name;
        CaptureSampleBuffer sample;
    };
    const Case cases[] = {
        { "not ready", CaptureSampleBuffer::make(pcmCaps, std::nullopt) },
        { "no description", CaptureSampleBuffer::make(QString(), std::span<const std::byte>(bytes)) },
        { "no stream description",
            CaptureSampleBuffer::make(
                QStringLiteral("video/x-raw,format=NV12,width=4,height=2"), std::span<const std::byte>(bytes)) },
        { "not linear PCM",
            CaptureSampleBuffer::make(
                QStringLiteral("audio/mpeg,mpegversion=4,rate=48000,channels=1"), std::span<const std::byte>(bytes)) },
        { "no samples", CaptureSampleBuffer::make(pcmCaps, std::span<const std::byte>()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and each case's sink writes to it, so it must be emptied
        // for the size check to count one case.
        reports.clear();
        auto stream = std::make_shared<AnalyzerInputStream>();
        // Each case needs its own sink, because one that has reported stays silent afterwards.
        AnalyzerAudioSink fresh(
            analyzerFormat, stream, [this](LongFormSpeechError e) { reports.push_back(e); }, clock);
        fresh.setEnabled(true);
        // Exactly eight samples: if a single one were skipped instead of counted as a failure, no
        // report would come.
        for (int i = 0; i < 8; ++i)
            fresh.appendSampleBuffer(c.sample);
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_FALSE(fresh.snapshot().lastAudioInputUptime);
    }
}

TEST_F(SinkFixture, CameraAudioIsConvertedAndStamped)
{
    // 10 ms of 48 kHz stereo 16-bit camera audio at half scale.
    std::vector<std::int16_t> samples(960, 16384);
    const auto sample = CaptureSampleBuffer::makeAudio(
        AudioFormat(48000, 2, SampleFormat::int16, true), std::as_bytes(std::span(samples)), MediaTime::zero());
    sink.setEnabled(true);
    sink.appendSampleBuffer(sample);
    sink.appendSampleBuffer(sample);
    const auto inputs = drain();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].buffer->format(), analyzerFormat);
    EXPECT_EQ(inputs[0].buffer->frameCapacity(), 224u); // ceil(480 × 16000 ÷ 48000) + 64
    // The second input starts where the first one ended, measured in frames really produced. The
    // test takes that number from the first buffer because the converter may hold some frames
    // back.
    EXPECT_EQ(inputs[1].bufferStartTime, (MediaTime { inputs[0].buffer->frameLength(), 16000 }));
    // Half scale is a root mean square near 0.5; times 12 that is about 6, and the level is capped
    // at 1.0.
    EXPECT_NEAR(sink.snapshot().audioLevel, 1.0, 1e-9);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SinkFixture, LevelAndVoiceFollowTheRootMeanSquare)
{
    struct Case {
        float value;
        double level;
        bool voice;
    };
    // The level is the root mean square times 12, capped at 1. The second and third rows put the
    // voice threshold between 0.0179 and 0.0181, and the last shows that the sign of the samples
    // does not matter.
    const Case cases[] = {
        { 0.0f, 0.0, false },
        { 0.0179f, 0.0179f * 12.0, false },
        { 0.0181f, 0.0181f * 12.0, true },
        { 1.0f / 12.0f, 1.0, true },
        { -0.5f, 1.0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // This clock and sink hide the fixture's, so each case starts with no earlier voice time.
        // The callback can stay empty since no buffer here fails to convert.
        ManualClock clock(50);
        AnalyzerAudioSink sink(analyzerFormat, stream, {}, clock);
        sink.setEnabled(true);
        sink.append(*constantBuffer(analyzerFormat, 320, c.value));
        const auto s = sink.snapshot();
        EXPECT_EQ(s.lastAudioInputUptime, 50.0);
        EXPECT_NEAR(s.audioLevel, c.level, 1e-6);
        EXPECT_EQ(s.lastVoiceInputUptime.has_value(), c.voice);
    }

    // A silent buffer stamps the audio time but keeps the last voice time.
    sink.setEnabled(true);
    sink.append(*constantBuffer(analyzerFormat, 160, 0.2f));
    clock.advance(3);
    sink.append(*constantBuffer(analyzerFormat, 160, 0.0f));
    const auto s = sink.snapshot();
    EXPECT_EQ(s.lastAudioInputUptime, 103.0);
    EXPECT_EQ(s.lastVoiceInputUptime, 100.0);
    EXPECT_EQ(s.audioLevel, 0.0);
}

TEST(AnalyzerAudioSinkLevel, ReadsAbout128SamplesOfChannelZero)
{
    // Ones at even frames, zeros at odd ones: reading every frame gives
    // √(½), reading every second or eighth frame gives 1.
    struct Case {
        std::uint32_t frames;
        std::uint32_t read;
        double rms;
    };
    // The counts fit a step of frames ÷ 128, rounded down and at least 1. With 255 frames the step
    // is 1 and 128 of the 255 values are ones; with 256 it is 2, which lands on the ones alone.
    const Case cases[] = {
        { 100, 100, std::sqrt(0.5) },
        { 255, 255, std::sqrt(128.0 / 255) },
        { 256, 128, 1.0 },
        { 1024, 128, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        auto buffer = PcmBuffer::make(analyzerFormat, c.frames);
        buffer->setFrameLength(c.frames);
        for (std::uint32_t f = 0; f < c.frames; ++f)
            buffer->channelData<float>(0)[f] = f % 2 ? 0.0f : 1.0f;
        EXPECT_EQ(AnalyzerAudioSink::measuredSampleCount(c.frames), c.read);
        EXPECT_NEAR(AnalyzerAudioSink::rootMeanSquare(*buffer), c.rms, 1e-12);
    }

    // Interleaved stereo 16-bit: only channel 0 counts, read with the stride.
    auto stereo = PcmBuffer::make(AudioFormat(48000, 2, SampleFormat::int16, true), 4);
    stereo->setFrameLength(4);
    for (int f = 0; f < 4; ++f) {
        stereo->channelData<std::int16_t>(0)[2 * f] = 0;
        stereo->channelData<std::int16_t>(0)[2 * f + 1] = 32767;
    }
    EXPECT_EQ(AnalyzerAudioSink::rootMeanSquare(*stereo), 0.0);
    stereo->channelData<std::int16_t>(0)[0] = 32767;
    // One full-scale sample among four zeros and ones gives √(1 ÷ 4) = 0.5. The tight tolerance
    // also fixes the scale: 32767 has to read as 1.0.
    EXPECT_NEAR(AnalyzerAudioSink::rootMeanSquare(*stereo), 0.5, 1e-12);

    auto doubles = PcmBuffer::make(AudioFormat(16000, 1, SampleFormat::float64, false), 8);
    doubles->setFrameLength(8);
    std::fill_n(doubles->channelData<double>(0), 8, 0.5);
    // Samples of 0.5 in 64-bit float read as silence: the measurement gives 0 for this sample
    // format.
    EXPECT_EQ(AnalyzerAudioSink::rootMeanSquare(*doubles), 0.0);
}

TEST_F(SinkFixture, TimelineCountsSubmittedFramesFromZero)
{
    sink.setEnabled(true);
    auto block = constantBuffer(analyzerFormat, 1024, 0.1f);
    sink.append(*block);
    sink.setEnabled(false);
    sink.append(*block); // dropped while off: the timeline stands still
    sink.setEnabled(true);
    sink.append(*block);
    const auto inputs = drain();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].bufferStartTime.value, 0);
    EXPECT_EQ(inputs[1].bufferStartTime.value, 1024);
    EXPECT_EQ(inputs[1].bufferStartTime.timescale, 16000);
    // Same-format buffers are copies the sink made itself.
    EXPECT_NE(inputs[0].buffer.get(), block.get());
    EXPECT_EQ(inputs[0].buffer->frameCapacity(), 1024u);
}

TEST_F(SinkFixture, AFormatChangeMakesANewConverter)
{
    // A fresh 48 kHz → 16 kHz converter holds back part of its first
    // buffer as filter history; a reused one does not. The frames produced
    // therefore show whether a buffer met a new converter.
    const AudioFormat mic48 = AudioFormat::standard(48000, 1);
    const AudioFormat mic44 = AudioFormat::standard(44100, 1);
    sink.setEnabled(true);
    // Returns the length of the last input that one buffer led to, or 0 when the converter kept
    // everything back.
    auto framesFor = [&](const AudioFormat& format, std::uint32_t frames) {
        sink.append(*constantBuffer(format, frames, 0.1f));
        auto inputs = drain();
        return inputs.empty() ? 0u : inputs.back().buffer->frameLength();
    };
    const std::uint32_t fresh = framesFor(mic48, 480);
    const std::uint32_t reused = framesFor(mic48, 480);
    // The probe works only if the two counts differ, so the test stops here if they do not.
    ASSERT_NE(fresh, reused);
    framesFor(mic44, 441);
    // Coming back to 48 kHz gives the fresh count again, so the first 48 kHz converter was not
    // kept while 44.1 kHz audio came through.
    EXPECT_EQ(framesFor(mic48, 480), fresh);
    EXPECT_EQ(framesFor(mic48, 480), reused);
}
