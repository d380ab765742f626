#pragma once

#include <QDateTime>

namespace lunavek {

// The calendar time records are stamped with (creation, last edit, moves to
// the recently deleted area). Injected so tests can fix and move it.
class DateClock {
public:
    virtual ~DateClock() = default;
    // The current time in UTC, millisecond precision.
    virtual QDateTime now() const = 0;
};

class SystemDateClock final : public DateClock {
public:
    QDateTime now() const override;
    static SystemDateClock& shared();
};

class ManualDateClock final : public DateClock {
public:
    explicit ManualDateClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC))
        : m_now(start.toUTC())
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& time) { m_now = time.toUTC(); }
    void advance(double seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000.0)); }

private:
    QDateTime m_now;
};

} // namespace lunavek
