/*
 * Computes a drawn value as the target minus what each running change still has to cover.
 * animate() moves the target at once and records the difference with its start time; value()
 * subtracts the remainders, and prune() forgets changes whose time is up on each read. Everything
 * is worked out from the clock when asked, so no timer is needed here.
 */
#include "prompter/PresentedValue.h"

#include "platform/async/Clock.h"

#include <QPointF>

#include <algorithm>

namespace lunavek {

QEasingCurve motionEasing(MotionCurve curve)
{
    // The usual cubic timing curves of ease-in, ease-out and ease-in-out.
    QPointF c1;
    QPointF c2;
    switch (curve) {
    case MotionCurve::easeIn:
        c1 = { 0.42, 0 };
        c2 = { 1, 1 };
        break;
    case MotionCurve::easeOut:
        c1 = { 0, 0 };
        c2 = { 0.58, 1 };
        break;
    case MotionCurve::easeInOut:
        c1 = { 0.42, 0 };
        c2 = { 0.58, 1 };
        break;
    }
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return easing;
}

PresentedValue::PresentedValue(const platform::Clock& clock, double initial) : m_clock(clock), m_target(initial) { }

void PresentedValue::prune() const
{
    const double now = m_clock.uptime();
    std::erase_if(m_changes, [now](const Change& c) { return now - c.start >= c.duration; });
}

double PresentedValue::value() const
{
    prune();
    const double now = m_clock.uptime();
    double value = m_target;
    for (const Change& c : m_changes) {
        // The clock is read again after prune(), so a change may run out in between; the clamp
        // holds it at its end.
        const double progress = std::clamp((now - c.start) / c.duration, 0.0, 1.0);
        // With target 100 and one change of 40 halfway along ease-in-out, this gives 100 - 40 *
        // 0.5 = 80.
        value -= c.delta * (1 - c.easing.valueForProgress(progress));
    }
    return value;
}

bool PresentedValue::isAnimating() const
{
    prune();
    return !m_changes.empty();
}

void PresentedValue::set(double target)
{
    m_target = target;
}

void PresentedValue::animate(double target, const Motion& motion)
{
    const double delta = target - m_target;
    m_target = target;
    // The target has already moved, so a change without a positive duration shows at once.
    if (delta == 0 || motion.duration <= 0)
        return;
    m_changes.push_back({ delta, m_clock.uptime(), motion.duration, motionEasing(motion.curve) });
}

void PresentedValue::settle()
{
    m_changes.clear();
}

} // namespace lunavek
