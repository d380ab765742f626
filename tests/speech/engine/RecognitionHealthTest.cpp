/*
 * Pins the time limits by which RecognitionHealth judges one AnalyzerAudioSink snapshot: how
 * recent audio and voice must be to count, when missing audio is reported and when a silent
 * recogniser counts as stalled. Snapshots are built by hand with a chosen time, so no clock runs
 * and each limit is tried on both sides. The activity and missing-audio checks need just the
 * snapshot, while the stall check also carries a wait start from one pass to the next.
 */
#include "speech/RecognitionHealth.h"

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// A switched-on sink that has heard nothing: both input times stay unset until a test fills them
// in.
AnalyzerAudioSink::Snapshot at(double now)
{
    AnalyzerAudioSink::Snapshot s;
    s.now = now;
    s.enabled = true;
    s.enabledSince = 0;
    return s;
}

} // namespace

// Audio one full second old zeroes the whole activity, level included, even with voice 0.1 s ago.
// Voice has a shorter window: 0.79 s still counts and 0.9 s does not.
TEST(RecognitionHealth, ActivityFollowsTheAudioAndVoiceWindows)
{
    struct Case {
        const char* name;
        bool enabled;
        std::optional<double> audioAgo;
        std::optional<double> voiceAgo;
        SpeechAudioActivity expected;
    };
    const Case cases[] = {
        { "audio and voice just now", true, 0.1, 0.1, { 0.4, true, true } },
        { "audio 0.9 s, voice 0.9 s ago", true, 0.9, 0.9, { 0.4, true, false } },
        { "voice 0.79 s ago", true, 0.5, 0.79, { 0.4, true, true } },
        { "audio 1.0 s ago", true, 1.0, 0.1, SpeechAudioActivity::zero() },
        { "no audio yet", true, std::nullopt, std::nullopt, SpeechAudioActivity::zero() },
        { "sink off", false, 0.1, 0.1, SpeechAudioActivity::zero() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = at(10.0);
        s.enabled = c.enabled;
        s.audioLevel = 0.4;
        // Ages become uptimes, so 0.9 s ago is stored as 9.1; an absent age leaves the field
        // unset.
        if (c.audioAgo)
            s.lastAudioInputUptime = 10.0 - *c.audioAgo;
        if (c.voiceAgo)
            s.lastVoiceInputUptime = 10.0 - *c.voiceAgo;
        EXPECT_EQ(RecognitionHealth::activity(s), c.expected);
    }
}

TEST(RecognitionHealth, MissingAudioCountsFromTheSwitchOnOrTheLastBuffer)
{
    struct Case {
        const char* name;
        bool enabled;
        double enabledSince;
        std::optional<double> lastAudio;
        double now;
        bool missing;
    };
    const Case cases[] = {
        { "never fed, 4.99 s", true, 1.0, std::nullopt, 5.99, false },
        { "never fed, 5.0 s", true, 1.0, std::nullopt, 6.0, true },
        { "audio before the latest switch-on", true, 10.0, 8.0, 14.9, false },
        { "fed, then 5 s quiet", true, 1.0, 3.0, 8.0, true },
        { "fed 4 s ago", true, 1.0, 4.0, 8.0, false },
        { "sink off for a long time", false, 1.0, std::nullopt, 100.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = at(c.now);
        s.enabled = c.enabled;
        s.enabledSince = c.enabled ? std::optional(c.enabledSince) : std::nullopt;
        s.lastAudioInputUptime = c.lastAudio;
        EXPECT_EQ(RecognitionHealth::isAudioMissing(s), c.missing);
    }
}

TEST(RecognitionHealth, StallNeedsTwelveSecondsOfVoiceWithoutAResult)
{
    // Carried by the caller between passes; isStalled both reads and rewrites it, so the calls
    // below depend on their order.
    std::optional<double> waiting;
    auto voiceAt = [](double now, double voice) {
        auto s = at(now);
        s.lastVoiceInputUptime = voice;
        return s;
    };
    // The wait starts at the voice time seen by the first pass.
    EXPECT_FALSE(RecognitionHealth::isStalled(voiceAt(20.3, 20.1), 10.0, waiting));
    EXPECT_EQ(waiting, 20.1);
    // Newer voice does not move the start of the wait: 32.0 - 20.1 is 11.9 s, and the next pass
    // reaches 12.
    EXPECT_FALSE(RecognitionHealth::isStalled(voiceAt(32.0, 31.9), 10.0, waiting));
    EXPECT_TRUE(RecognitionHealth::isStalled(voiceAt(32.1, 32.0), 10.0, waiting));

    // A pass that finds the last voice 1.0 s old ends the wait.
    EXPECT_FALSE(RecognitionHealth::isStalled(voiceAt(33.0, 32.0), 10.0, waiting));
    EXPECT_FALSE(waiting);
    // Voice older than the last result is no wait at all.
    EXPECT_FALSE(RecognitionHealth::isStalled(voiceAt(40.0, 39.9), 39.95, waiting));
    EXPECT_FALSE(waiting);
    // Voice right after a result starts a new wait.
    EXPECT_FALSE(RecognitionHealth::isStalled(voiceAt(40.2, 40.0), 39.95, waiting));
    EXPECT_EQ(waiting, 40.0);
    EXPECT_FALSE(RecognitionHealth::isStalled(at(41.0), 39.95, waiting)); // no voice ever
    EXPECT_FALSE(waiting);
}
