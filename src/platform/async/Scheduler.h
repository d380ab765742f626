#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace lunavek::platform {

class ManualClock;

// A handle to a scheduled timer; cancelling is idempotent and safe after the
// timer fired. Copies refer to the same timer.
class TimerHandle {
public:
    TimerHandle() = default;
    void cancel();
    bool isActive() const;

private:
    friend class QtScheduler;
    friend class ManualScheduler;
    struct State {
        bool active = true;
        std::function<void()> onCancel;
    };
    explicit TimerHandle(std::shared_ptr<State> s) : m_state(std::move(s)) { }
    std::shared_ptr<State> m_state;
};

// Where timers come from. Used on the main thread only.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs fn once after delay seconds.
    virtual TimerHandle singleShot(double delaySeconds, std::function<void()> fn) = 0;
    // Runs fn every interval seconds until the handle is cancelled.
    virtual TimerHandle repeating(double intervalSeconds, std::function<void()> fn) = 0;
};

// Real timers on the Qt event loop (Qt::PreciseTimer).
class QtScheduler final : public Scheduler {
public:
    TimerHandle singleShot(double delaySeconds, std::function<void()> fn) override;
    TimerHandle repeating(double intervalSeconds, std::function<void()> fn) override;
    static QtScheduler& shared();
};

// Virtual time for tests: nothing runs until advance() moves time past a
// timer's due point. Timers due at the same instant run in the order they
// were scheduled. An attached ManualClock follows the virtual time.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock* clock = nullptr);

    TimerHandle singleShot(double delaySeconds, std::function<void()> fn) override;
    TimerHandle repeating(double intervalSeconds, std::function<void()> fn) override;

    // Moves virtual time forward, running every timer that falls due on the
    // way, each at its own instant.
    void advance(double seconds);
    // Runs what is due now without moving time.
    void runDue() { advance(0); }
    double now() const { return m_now; }
    int pendingCount() const;

private:
    struct Entry {
        double due;
        quint64 seq;
        double interval; // 0 for single-shot
        std::function<void()> fn;
        std::shared_ptr<TimerHandle::State> state;
    };
    TimerHandle add(double delay, double interval, std::function<void()> fn);

    ManualClock* m_clock;
    double m_now = 0;
    quint64 m_seq = 0;
    std::vector<Entry> m_entries;
};

} // namespace lunavek::platform
