/*
 * Checks that a length in seconds turns into minutes and seconds, cut and not rounded, with
 * minutes running on past 59; negative, infinite and NaN lengths give 00:00.
 */
#include "recordings/RecordingDuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using lunavek::formatRecordingDuration;

TEST(FormatRecordingDuration, MinutesAndSecondsWithoutHours)
{
    // 2^62 seconds are 76861433640456465 whole minutes and 4 seconds.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "00:00" }, { -5, "00:00" }, { std::numeric_limits<double>::infinity(), "00:00" },
        { std::nan(""), "00:00" }, { 59.99, "00:59" }, { 60, "01:00" }, { 600.4, "10:00" },
        { 3600 + 2 * 60 + 5.9, "62:05" }, { 1e300, "76861433640456465:04" }, // clamped to 2^62 seconds
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatRecordingDuration(c.seconds), c.text) << c.seconds;
}
