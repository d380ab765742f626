/*
 * Runs a relay against real analyzer sinks: each camera buffer given to the relay goes to the
 * attached sink, which writes to a stream that the tests drain and count. The relay and the sink
 * each have an enabled flag, and the tests follow both through attaching, replacing and detaching.
 * The second test feeds audio the sink cannot convert, so that its failure callback reenters the
 * relay.
 */
#include "platform/media/CaptureAudioSampleRelay.h"

#include "speech/AnalyzerAudioSink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

const AudioFormat analyzerFormat = AudioFormat::standard(16000, 1);

CaptureSampleBuffer cameraAudio()
{
    // 160 samples at 16000 Hz make 10 ms, and the tests expect one stream input for each such
    // buffer.
    std::vector<float> samples(160, 0.25f);
    return CaptureSampleBuffer::makeAudio(
        AudioFormat(16000, 1, SampleFormat::float32, true), std::as_bytes(std::span(samples)), MediaTime { 0, 16000 });
}

struct Pipeline {
    // Declared before the sink, whose initialiser passes the stream on. The sink's callback keeps
    // this, so a Pipeline has to stay where it was built.
    std::shared_ptr<AnalyzerInputStream> stream = std::make_shared<AnalyzerInputStream>();
    std::function<void()> onFailure;
    std::shared_ptr<AnalyzerAudioSink> sink
        = std::make_shared<AnalyzerAudioSink>(analyzerFormat, stream, [this](LongFormSpeechError) {
              if (onFailure)
                  onFailure();
          });

    // Takes the inputs out while counting them, so a call reports only what came since the last
    // one.
    size_t received()
    {
        size_t n = 0;
        while (stream->tryNext())
            ++n;
        return n;
    }
};

TEST(CaptureAudioSampleRelay, ForwardsOnlyWhileEnabledWithASink)
{
    CaptureAudioSampleRelay relay;
    relay.setEnabled(true);
    EXPECT_FALSE(relay.isEnabled()) << "no sink to forward to";
    relay.forward(cameraAudio());

    Pipeline first;
    relay.attach(first.sink);
    first.sink->setEnabled(true);
    relay.forward(cameraAudio());
    EXPECT_EQ(first.received(), 0u) << "attached sinks start disabled";

    relay.setEnabled(true);
    EXPECT_TRUE(first.sink->snapshot().enabled);
    relay.forward(cameraAudio());
    // The capture callback must count like forward: one buffer by each way gives 2.
    relay.captureOutput(nullptr, cameraAudio());
    EXPECT_EQ(first.received(), 2u);

    // Switching off reaches the sink too, and cuts the audio at once.
    relay.setEnabled(false);
    EXPECT_FALSE(first.sink->snapshot().enabled);
    relay.forward(cameraAudio());
    EXPECT_EQ(first.received(), 0u);

    // A new sink replaces the old one, which is finished.
    Pipeline second;
    // Turned on again first, so that the false expected below can only come from attaching the
    // second sink.
    relay.setEnabled(true);
    relay.attach(second.sink);
    EXPECT_TRUE(first.sink->snapshot().finished);
    EXPECT_FALSE(relay.isEnabled());
    relay.setEnabled(true);
    relay.forward(cameraAudio());
    EXPECT_EQ(second.received(), 1u);

    relay.detach();
    const auto detached = second.sink->snapshot();
    EXPECT_FALSE(detached.enabled);
    EXPECT_TRUE(detached.finished);
    EXPECT_FALSE(relay.isEnabled());
    relay.forward(cameraAudio());
    EXPECT_EQ(second.received(), 0u);
}

TEST(CaptureAudioSampleRelay, CallsTheSinkOutsideItsLock)
{
    // The sink reports a conversion failure from inside the forward; the
    // report turns the relay off. Were the relay's lock still held, this
    // would deadlock.
    CaptureAudioSampleRelay relay;
    Pipeline pipeline;
    pipeline.onFailure = [&] { relay.detach(); };
    relay.attach(pipeline.sink);
    relay.setEnabled(true);
    const auto encoded
        = CaptureSampleBuffer::make(QStringLiteral("audio/mpeg, mpegversion=(int)4"), std::vector<std::byte>(64));
    for (int i = 0; i < AnalyzerAudioSink::failureReportThreshold; ++i)
        relay.forward(encoded);
    EXPECT_FALSE(relay.isEnabled());
    EXPECT_TRUE(pipeline.sink->snapshot().finished);
}

} // namespace
