/*
 * Drives SessionClock by hand: time moves when a test calls advance, so tick counts and tick times
 * can be checked exactly.
 */
#include "prompter/SessionClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace lunavek::test {
namespace {

TEST(SessionClock, TicksOnDeadlinesSoAMinuteHoldsExactly1800)
{
    platform::ManualClock clock(12.5);
    platform::ManualScheduler scheduler(&clock);
    std::vector<double> at;
    SessionClock sessionClock(scheduler, clock, [&] { at.push_back(clock.uptime()); });
    sessionClock.start();
    scheduler.advance(60);
    ASSERT_EQ(at.size(), 1800u);
    // The first tick comes one whole interval, 1/30 s, after start and not at start itself.
    EXPECT_NEAR(at.front(), 12.5 + 1.0 / 30, 1e-9);
    EXPECT_NEAR(at.back(), 72.5, 1e-9);
    EXPECT_EQ(sessionClock.ticksFired(), 1800);
}

TEST(SessionClock, StopsAndRestartsFromNow)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(&clock);
    int ticks = 0;
    SessionClock sessionClock(scheduler, clock, [&] { ++ticks; });
    sessionClock.start();
    sessionClock.start(); // already running
    // 0.1 s holds three intervals; a second start that added another timer would give six ticks.
    scheduler.advance(0.1);
    sessionClock.stop();
    scheduler.advance(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    sessionClock.start();
    scheduler.advance(0.1);
    EXPECT_EQ(ticks, 6);
}

} // namespace
} // namespace lunavek::test
