/*
 * Fires a callback at a fixed rate by chaining single-shot timers, each aimed at a deadline
 * counted from the start time.
 */
#include "prompter/SessionClock.h"

#include <cmath>

namespace lunavek {

SessionClock::SessionClock(platform::Scheduler& scheduler, const platform::Clock& clock, std::function<void()> onTick)
    : m_scheduler(scheduler), m_clock(clock), m_onTick(std::move(onTick))
{
}

SessionClock::~SessionClock()
{
    stop();
}

void SessionClock::start()
{
    if (m_running)
        return;
    m_running = true;
    m_start = m_clock.uptime();
    m_last = 0;
    m_fired = 0;
    scheduleNext();
}

void SessionClock::stop()
{
    m_running = false;
    m_timer.cancel();
}

void SessionClock::scheduleNext()
{
    const double now = m_clock.uptime();
    qint64 n = m_last + 1;
    // More than a whole tick late: skip to the next deadline still ahead.
    const auto dueNow = qint64(std::floor((now - m_start) * ticksPerSecond));
    // With tick 10 fired last and 0.51 s gone, 15 ticks were due, so tick 16 is next. If only tick
    // 11 is due, it fires at once.
    if (dueNow > n)
        n = dueNow + 1;
    const double deadline = m_start + double(n) / ticksPerSecond;
    m_timer = m_scheduler.singleShot(std::max(0.0, deadline - now), [this, n] { fire(n); });
}

void SessionClock::fire(qint64 n)
{
    if (!m_running)
        return;
    m_last = n;
    ++m_fired;
    // Scheduled before the callback, so a stop() inside it also cancels the next tick.
    scheduleNext();
    m_onTick();
}

} // namespace lunavek
