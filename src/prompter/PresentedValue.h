#pragma once

#include <QEasingCurve>

#include <vector>

namespace lunavek::platform {
class Clock;
}

namespace lunavek {

// The timing curves the session animates with.
enum class MotionCurve { easeIn, easeOut, easeInOut };

QEasingCurve motionEasing(MotionCurve curve);

// An animated change: how long it takes and along which curve.
struct Motion {
    double duration = 0; // seconds
    MotionCurve curve = MotionCurve::easeInOut;
};

// A value drawn on screen that follows a target the logic sets at once.
// Animated changes add up: each moves the drawn value by its own change over
// its own time, so a change made without animation while another animates
// (a clock tick during a jump) shifts the drawn value by exactly that change
// and nothing jerks. Time comes from the clock given.
class PresentedValue {
public:
    explicit PresentedValue(const platform::Clock& clock, double initial = 0);

    double target() const { return m_target; }
    // The value to draw now.
    double value() const;
    // Whether some change is still under way at the clock's current time.
    bool isAnimating() const;

    // Moves the target without animation; changes under way carry on.
    void set(double target);
    // Moves the target, the drawn value following along the curve.
    void animate(double target, const Motion& motion);
    // Drops every change under way: the drawn value is the target.
    void settle();

private:
    struct Change {
        double delta;
        double start;
        double duration;
        QEasingCurve easing;
    };
    void prune() const;

    const platform::Clock& m_clock;
    double m_target;
    mutable std::vector<Change> m_changes;
};

} // namespace lunavek
