/*
 * Maps a range of doubles onto an integer QSlider whose positions count steps from the minimum.
 * m_value holds the true value and the knob only its nearest step, so the two may differ after
 * setValue(). User moves come in through sliderChanged(), which turns the position back into a
 * grid value; m_showing keeps moves made by code out of that path.
 */
#include "ui/SteppedSlider.h"

#include "platform/i18n/Localization.h"
#include "ui/FocusedWheel.h"

#include <QEvent>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cmath>

namespace lunavek {

namespace {

// The decimals a step is written with (2 → 0, 0.01 → 2), so that grid values
// come out as typed rather than as binary approximations.
int decimalsOf(double step)
{
    int decimals = 0;
    // The tolerance absorbs binary error: 0.25 gives 0.25, 2.5, then 25, so 2 decimals. The limit
    // of 6 ends the loop for steps such as 1/3.
    while (
        decimals < 6 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    return decimals;
}

} // namespace

// A maximum below the minimum gives a range of no steps, and a step of zero or less becomes 1, so
// stepCount() never divides by zero.
SteppedSlider::SteppedSlider(double minimum, double maximum, double step, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(qMax(minimum, maximum)), m_step(step > 0 ? step : 1),
      m_value(minimum), m_slider(new QSlider(Qt::Horizontal, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_slider);
    setFocusProxy(m_slider);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slider->setRange(0, stepCount());
    m_slider->setSingleStep(1);
    m_slider->setPageStep(qMax(1, stepCount() / 10));
    m_slider->setCursor(Qt::PointingHandCursor);
    takeWheelOnlyWhileFocused(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &SteppedSlider::sliderChanged);
    setValue(minimum);
}

int SteppedSlider::stepCount() const
{
    return int(std::round((m_maximum - m_minimum) / m_step));
}

double SteppedSlider::valueAtStep(int index) const
{
    const double raw = m_minimum + std::clamp(index, 0, stepCount()) * m_step;
    // The decimals of step and minimum are added so that neither is cut off: minimum 0.5 with step
    // 0.25 rounds to 3 places.
    const double scale = std::pow(10.0, decimalsOf(m_step) + decimalsOf(m_minimum));
    return std::round(raw * scale) / scale;
}

int SteppedSlider::stepIndex() const
{
    return m_slider->value();
}

void SteppedSlider::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    const double position = std::isfinite(value) ? std::round((value - m_minimum) / m_step) : 0.0;
    // Without the flag, sliderChanged() would overwrite the value with the knob's. On 15…120 in
    // steps of 5, 44 lies at 5.8 and shows at step 6, which reads as 45, yet m_value stays 44.
    m_showing = true;
    // Clamped while still a double, because converting one outside int's range is undefined.
    m_slider->setValue(int(std::clamp(position, 0.0, double(stepCount()))));
    m_showing = false;
    if (changed)
        emit valueChanged(m_value);
}

void SteppedSlider::setAccessibleNameKey(const QString& key)
{
    m_accessibleNameKey = key;
    retranslate();
}

void SteppedSlider::retranslate()
{
    if (!m_accessibleNameKey.isEmpty())
        m_slider->setAccessibleName(appLocalizedString(m_accessibleNameKey));
}

void SteppedSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void SteppedSlider::sliderChanged(int position)
{
    if (m_showing)
        return;
    const double value = valueAtStep(position);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
    emit moved(m_value);
}

} // namespace lunavek
