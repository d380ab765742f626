/*
 * Checks the queue that hands audio inputs from a producer to a consumer, with each input's start
 * frame serving as its serial number so that losses and order show. One test stays on a single
 * thread and covers the limit and the end; the other blocks a worker in waitNext and then
 * contrasts closing with finishing.
 */
#include "platform/recognizer/AnalyzerInputStream.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace lunavek::platform;

namespace {

AnalyzerInput inputAt(std::int64_t frame)
{
    return { PcmBuffer::make(AudioFormat::standard(16000, 1), 16), MediaTime { frame, 16000 } };
}

} // namespace

TEST(AnalyzerInputStream, KeepsTheNewest24WaitingInputsAndEndsAfterThem)
{
    AnalyzerInputStream stream;
    for (int i = 0; i < 30; ++i)
        stream.yield(inputAt(i));
    // Of inputs 0 to 29 the oldest six are dropped, so 6 comes out first. That frees one place for
    // 30, leaving 7 to 30.
    EXPECT_EQ(stream.waitingCount(), 24);
    EXPECT_EQ(stream.tryNext()->bufferStartTime.value, 6);
    stream.yield(inputAt(30)); // room again: nothing dropped
    stream.finish();
    stream.yield(inputAt(31)); // after the end: ignored
    std::vector<std::int64_t> rest;
    while (auto input = stream.waitNext())
        rest.push_back(input->bufferStartTime.value);
    ASSERT_EQ(rest.size(), 24u);
    EXPECT_EQ(rest.front(), 7);
    EXPECT_EQ(rest.back(), 30);
    EXPECT_TRUE(stream.isEnded());
}

TEST(AnalyzerInputStream, WorkerThreadConsumerSeesEveryInputThenTheEndOrACloseAtOnce)
{
    // The limit is far above 200, so a slow consumer loses nothing.
    AnalyzerInputStream stream(1000);
    std::vector<std::int64_t> seen;
    std::thread consumer([&] {
        while (auto input = stream.waitNext())
            seen.push_back(input->bufferStartTime.value);
    });
    for (int i = 0; i < 200; ++i)
        stream.yield(inputAt(i));
    stream.finish();
    consumer.join();
    ASSERT_EQ(seen.size(), 200u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    AnalyzerInputStream closing;
    int notified = 0;
    closing.yield(inputAt(0));
    closing.setOnAvailable([&] { ++notified; }); // inputs already wait: called at once
    EXPECT_EQ(notified, 1);
    closing.close();
    EXPECT_EQ(notified, 2);
    // Closing throws away the input still waiting, whereas finish lets it out first.
    EXPECT_FALSE(closing.waitNext());
    EXPECT_TRUE(closing.isEnded());
}
