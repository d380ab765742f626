/*
 * Draws a spinner from an endless 0-to-1 animation whose value is rounded down to eighths, so the
 * animation asks for a repaint only when the step changes. The running flag and the widget's
 * visibility together decide whether the animation turns, and changes to either end in
 * updateAnimation. The accessible interface reads the same flag from the widget to report the busy
 * state.
 */
#include "ui/BusyIndicator.h"

#include <QAccessible>
#include <QPainter>
#include <QVariantAnimation>
#include <QtWidgets/QAccessibleWidget>

#include <cmath>

namespace lunavek {

namespace {

constexpr int kSpokes = 8;
constexpr int kTurnMs = 1000;

class BusyIndicatorAccessible : public QAccessibleWidget {
public:
    explicit BusyIndicatorAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Animation) { }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = static_cast<BusyIndicator*>(widget())->isRunning();
        return s;
    }
};

QAccessibleInterface* busyIndicatorFactory(const QString& className, QObject* object)
{
    // The name must match the meta-object's class name, namespace included. Returning nullptr for
    // other objects lets Qt try its remaining factories.
    if (className == QLatin1String("lunavek::BusyIndicator") && object && object->isWidgetType())
        return new BusyIndicatorAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : BusyIndicator(Size::regular, parent) { }

BusyIndicator::BusyIndicator(Size size, QWidget* parent)
    : QWidget(parent), m_diameter(int(size)), m_animation(new QVariantAnimation(this))
{
    // A static local is initialised once per process, so many spinners share one installed
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(busyIndicatorFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kTurnMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The spokes step round rather than glide, as a spinner does.
        const qreal phase = std::floor(value.toReal() * kSpokes) / kSpokes;
        // A value of 0.40 gives 3.2, floored to 3, so the phase is 0.375. Eighths are exact in
        // binary, which makes this direct comparison reliable.
        if (phase != m_phase) {
            m_phase = phase;
            update();
        }
    });
}

void BusyIndicator::setRunning(bool running)
{
    // The flag starts out true, so setRunning(true) on a new spinner does nothing; its first show
    // starts the animation.
    if (running == m_running)
        return;
    m_running = running;
    updateAnimation();
    update();
    // The event names the state that changed, not its new value. Clients read that through
    // state(), so m_running must be set before this point.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    emit runningChanged(m_running);
}

void BusyIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize BusyIndicator::sizeHint() const
{
    return { m_diameter, m_diameter };
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    if (!m_running)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    const qreal thickness = qMax(1.5, side / 10.0);
    const QColor base = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    painter.translate(width() / 2.0, height() / 2.0);
    // The animation's end value gives phase 1, so the remainder turns step 8 back into spoke 0.
    const int lead = int(std::lround(m_phase * kSpokes)) % kSpokes;
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is darkest; those behind it fade.
        const int behind = (lead - i + kSpokes) % kSpokes;
        QColor color = base;
        // Opacity falls from full at the leading spoke to a fifth at the last. With lead 2, spoke
        // 4 is 6 steps behind and gets 1 - 0.8 * 6 / 7, about 0.31.
        color.setAlphaF(float(base.alphaF() * (1.0 - 0.8 * behind / qreal(kSpokes - 1))));
        QPen pen(color, thickness, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // The quarter turn back puts spoke 0 at the top; as y grows downwards, later spokes follow
        // clockwise.
        const qreal angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // The round cap reaches half a thickness past the line's end, so the line stops that much
        // short of the edge.
        const qreal end = outer - thickness / 2;
        painter.drawLine(direction * inner, direction * end);
    }
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

void BusyIndicator::updateAnimation()
{
    const bool turn = m_running && isVisible();
    if (turn && m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
    else if (!turn)
        m_animation->stop();
}

} // namespace lunavek
