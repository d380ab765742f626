#pragma once

#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"

#include <QtGlobal>

#include <functional>

namespace lunavek {

// The 30 Hz clock of a prompter session. Tick n is due n/30 s after start(),
// measured on the clock, so timer rounding never accumulates: over a minute
// it fires 1,800 times, not the 1,818 of a 33 ms interval. When the loop
// falls behind by more than a tick, the missed ticks are dropped rather
// than fired in a burst. Runs on the injected scheduler, so a test moves an
// hour of ticks in an instant. Main thread only.
class SessionClock {
public:
    static constexpr int ticksPerSecond = 30;

    SessionClock(platform::Scheduler& scheduler, const platform::Clock& clock, std::function<void()> onTick);
    ~SessionClock();
    SessionClock(const SessionClock&) = delete;
    SessionClock& operator=(const SessionClock&) = delete;

    // Starts counting from now; nothing when already running.
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // Ticks fired since the last start.
    qint64 ticksFired() const { return m_fired; }

private:
    void scheduleNext();
    void fire(qint64 n);

    platform::Scheduler& m_scheduler;
    const platform::Clock& m_clock;
    std::function<void()> m_onTick;
    platform::TimerHandle m_timer;
    bool m_running = false;
    double m_start = 0;
    qint64 m_last = 0; // index of the last tick fired or skipped
    qint64 m_fired = 0;
};

} // namespace lunavek
