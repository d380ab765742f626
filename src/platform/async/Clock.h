#pragma once

namespace lunavek::platform {

// Monotonic time in seconds since boot (the system uptime). Speech timing,
// health checks and stamps use it so a test can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double uptime() const = 0;
};

class SystemClock final : public Clock {
public:
    double uptime() const override;
    static SystemClock& shared();
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : m_now(start) { }
    double uptime() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

} // namespace lunavek::platform
