#include "speech/SpeechAudioBufferRelay.h"
#include "platform/recognizer/AnalyzerInputStream.h"
#include "speech/AnalyzerAudioSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

const AudioFormat kFormat = AudioFormat::standard(16000, 1);

// A real sink with its own stream, so a test sees what reaches the analyzer.
struct TestSink {
    std::shared_ptr<AnalyzerInputStream> stream = std::make_shared<AnalyzerInputStream>();
    std::shared_ptr<AnalyzerAudioSink> sink
        = std::make_shared<AnalyzerAudioSink>(kFormat, stream, [](LongFormSpeechError) {});

    int received() const { return stream->waitingCount(); }
    bool enabled() const { return sink->snapshot().enabled; }
    bool finished() const { return sink->snapshot().finished; }
};

std::shared_ptr<PcmBuffer> speechBuffer()
{
    auto buffer = PcmBuffer::make(kFormat, 1024);
    buffer->setFrameLength(1024);
    float* samples = buffer->channelData<float>(0);
    for (int i = 0; i < 1024; ++i)
        samples[i] = (i % 2 ? 0.1f : -0.1f);
    return buffer;
}

// Runs probes on other threads and tells whether each finished promptly. A
// probe that needs the relay's lock hangs while the caller holds that lock;
// its thread is joined at the end, once the lock is free again.
class LockProbe {
public:
    ~LockProbe()
    {
        for (auto& t : m_threads)
            t.join();
    }
    bool completesPromptly(std::function<void()> probe)
    {
        auto promise = std::make_shared<std::promise<void>>();
        auto done = promise->get_future();
        m_threads.emplace_back([probe = std::move(probe), promise] {
            probe();
            promise->set_value();
        });
        return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }

private:
    std::vector<std::thread> m_threads;
};

} // namespace

TEST(SpeechAudioBufferRelay, SwitchesItsSinkOnAndFinishesTheSinkItReplaces)
{
    SpeechAudioBufferRelay relay;
    auto buffer = speechBuffer();
    relay.append(*buffer); // no sink: dropped

    TestSink first, second;
    relay.attach(first.sink);
    EXPECT_TRUE(first.enabled());
    relay.append(*buffer);
    EXPECT_EQ(first.received(), 1);

    relay.attach(second.sink);
    EXPECT_TRUE(first.finished());
    EXPECT_TRUE(second.enabled());
    relay.append(*buffer);
    EXPECT_EQ(first.received(), 1);
    EXPECT_EQ(second.received(), 1);

    relay.detach();
    EXPECT_FALSE(relay.hasSink());
    EXPECT_TRUE(second.finished());
    EXPECT_FALSE(second.enabled());
    relay.append(*buffer);
    EXPECT_EQ(second.received(), 1);
}

TEST(SpeechAudioBufferRelay, NeverHoldsItsLockWhileTheSinkRuns)
{
    // The sink hands the buffer to the analyzer's stream from inside append;
    // a relay call made right then on another thread must not have to wait
    // for the feeding call to return.
    SpeechAudioBufferRelay relay;
    TestSink sink;
    LockProbe probe;
    std::vector<bool> prompt;
    sink.stream->setOnAvailable([&] {
        prompt.push_back(probe.completesPromptly([&] { (void)relay.hasSink(); }));
        prompt.push_back(probe.completesPromptly([&] { relay.attach(sink.sink); }));
    });
    relay.attach(sink.sink);
    relay.append(*speechBuffer());
    EXPECT_EQ(prompt, std::vector<bool>(2, true));
}
