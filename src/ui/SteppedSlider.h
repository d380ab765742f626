#pragma once

#include <QtWidgets/QWidget>

class QSlider;

namespace lunavek {

// A horizontal slider over a range of doubles that moves in whole steps
// (20…64 in steps of 2, 15…120 in steps of 5, 0…0.46 in steps of 0.01).
// The value set from code is kept exactly as given, also when it lies
// between two steps or outside the range: the knob shows the nearest step,
// and value() still returns what was set (a stored speed of 44 stays 44).
// Only a move by the user (drag, click on the track, keys, the wheel while
// the slider has the focus) writes a new value, always one on the grid, and
// emits moved(). Without the focus the wheel scrolls the page instead. The
// inner slider takes the focus and carries the accessible name.
class SteppedSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
public:
    SteppedSlider(double minimum, double maximum, double step, QWidget* parent = nullptr);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double step() const { return m_step; }

    double value() const { return m_value; }
    // Shows value without emitting moved(); the value is kept unchanged.
    void setValue(double value);

    // The step the knob stands on (0 for the minimum).
    int stepIndex() const;
    int stepCount() const;
    // The value of a step, rounded to the step's precision (3 × 0.01 is 0.03).
    double valueAtStep(int index) const;

    // The localisation key of the accessible name (the label of the row,
    // such as "滚动速度"), looked up again when the interface language changes.
    void setAccessibleNameKey(const QString& key);

    QSlider* slider() const { return m_slider; }

signals:
    // Whenever value() changes, from code or from the user.
    void valueChanged(double value);
    // The user moved the knob to a new step; value is on the grid.
    void moved(double value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void sliderChanged(int position);
    void retranslate();

    double m_minimum;
    double m_maximum;
    double m_step;
    double m_value;
    QSlider* m_slider;
    bool m_showing = false;
    QString m_accessibleNameKey;
};

} // namespace lunavek
