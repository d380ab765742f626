#include "platform/async/Scheduler.h"

#include "platform/async/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace lunavek::platform {

void TimerHandle::cancel()
{
    if (!m_state || !m_state->active)
        return;
    m_state->active = false;
    if (auto fn = std::move(m_state->onCancel))
        fn();
}

bool TimerHandle::isActive() const
{
    return m_state && m_state->active;
}

namespace {

int toMs(double seconds)
{
    // Rounds to the nearest millisecond: 0.0016 s becomes 2, and a negative delay becomes 0.
    return std::max(0, int(std::lround(seconds * 1000.0)));
}

// A timer of the application's thread hangs off the application, so one
// still pending when the program ends goes with it, and so does what its
// function holds.
QTimer* makeTimer()
{
    QObject* application = QCoreApplication::instance();
    const bool sameThread = application && application->thread() == QThread::currentThread();
    auto* timer = new QTimer(sameThread ? application : nullptr);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

// Stops and frees a timer that may already have gone with the application.
std::function<void()> stopping(QTimer* timer)
{
    return [timer = QPointer<QTimer>(timer)] {
        if (!timer)
            return;
        timer->stop();
        timer->deleteLater();
    };
}

} // namespace

TimerHandle QtScheduler::singleShot(double delaySeconds, std::function<void()> fn)
{
    auto state = std::make_shared<TimerHandle::State>();
    auto* timer = makeTimer();
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, fn = std::move(fn)] {
        state->onCancel = nullptr;
        const bool run = state->active;
        state->active = false;
        timer->deleteLater();
        if (run)
            fn();
    });
    state->onCancel = stopping(timer);
    timer->start(toMs(delaySeconds));
    return TimerHandle(state);
}

TimerHandle QtScheduler::repeating(double intervalSeconds, std::function<void()> fn)
{
    auto state = std::make_shared<TimerHandle::State>();
    auto* timer = makeTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [state, fn = std::move(fn)] {
        if (state->active)
            fn();
    });
    state->onCancel = stopping(timer);
    timer->start(std::max(1, toMs(intervalSeconds)));
    return TimerHandle(state);
}

QtScheduler& QtScheduler::shared()
{
    static QtScheduler scheduler;
    return scheduler;
}

ManualScheduler::ManualScheduler(ManualClock* clock) : m_clock(clock)
{
    if (m_clock)
        m_now = m_clock->uptime();
}

TimerHandle ManualScheduler::add(double delay, double interval, std::function<void()> fn)
{
    auto state = std::make_shared<TimerHandle::State>();
    m_entries.push_back({ m_now + std::max(0.0, delay), m_seq++, interval, std::move(fn), state });
    return TimerHandle(state);
}

TimerHandle ManualScheduler::singleShot(double delaySeconds, std::function<void()> fn)
{
    return add(delaySeconds, 0, std::move(fn));
}

TimerHandle ManualScheduler::repeating(double intervalSeconds, std::function<void()> fn)
{
    // An interval of 0 marks a single shot, so the tiny positive floor keeps the timer repeating
    // and lets advance() reach its end.
    return add(intervalSeconds, std::max(intervalSeconds, 1e-6), std::move(fn));
}

int ManualScheduler::pendingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.state->active; }));
}

void ManualScheduler::advance(double seconds)
{
    // A small tolerance keeps sums like 0.1 + 0.2 from missing a timer due at 0.3.
    constexpr double epsilon = 1e-9;
    const double target = m_now + std::max(0.0, seconds);
    for (;;) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.state->active; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
            [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        if (next == m_entries.end() || next->due > target + epsilon)
            break;
        Entry entry = std::move(*next);
        m_entries.erase(next);
        m_now = std::max(m_now, entry.due);
        if (m_clock)
            m_clock->set(m_now);
        if (entry.interval > 0) {
            // Re-arm before running, so the callback may cancel its own timer.
            m_entries.push_back({ entry.due + entry.interval, m_seq++, entry.interval, entry.fn, entry.state });
        } else {
            entry.state->active = false;
        }
        entry.fn();
    }
    m_now = target;
    if (m_clock)
        m_clock->set(m_now);
}

} // namespace lunavek::platform
