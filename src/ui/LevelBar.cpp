/*
 * Draws a horizontal meter and reports its level to assistive technology. setLevel is the single
 * way in for a level: it normalises the value, then repaints, tells screen readers and emits the
 * signal, in that order. The accessible object keeps no copy but reads the level from the widget
 * when asked.
 */
#include "ui/LevelBar.h"

#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraPalette.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QPainter>
#include <QtWidgets/QAccessibleWidget>

#include <cmath>

namespace lunavek {

namespace {

constexpr int kThickness = 6;

// A light track on a dark ground needs more of its colour to read as much.
float trackOpacity(VelmoraAppearance appearance)
{
    return appearance == VelmoraAppearance::dark ? 0.2f : 0.12f;
}

class LevelBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LevelBarAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ProgressBar) { }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class does not offer the value interface, so it is handed out here. The cast
        // matters because with two base classes the interface pointer can differ from this.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // Rounded for reading aloud: a level of 0.456 is spoken as 46%, while currentValue gives
        // 45.6.
        if (t == QAccessible::Value)
            return QString::number(std::lround(bar()->level() * 100)) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return bar()->level() * 100; }
    // The meter is read-only to assistive tools, so a value they set is ignored.
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    LevelBar* bar() const { return static_cast<LevelBar*>(widget()); }
};

QAccessibleInterface* levelBarFactory(const QString& className, QObject* object)
{
    // The name check is what makes the static cast in bar() valid. Returning null for other
    // objects leaves them to the remaining factories.
    if (className == QLatin1String("lunavek::LevelBar") && object && object->isWidgetType())
        return new LevelBarAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

LevelBar::LevelBar(QWidget* parent) : QWidget(parent)
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first bar and not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(levelBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LevelBar::setLevel(double level)
{
    // NaN is tested first because clamp would pass it through, and as NaN never equals itself the
    // check below would then notify on every call.
    level = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    if (level == m_level)
        return;
    m_level = level;
    update();
    QAccessibleValueChangeEvent event(this, m_level * 100);
    QAccessible::updateAccessibility(&event);
    emit levelChanged(m_level);
}

void LevelBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QColor LevelBar::color() const
{
    // The default accent is resolved at each call instead of being stored, so it follows a change
    // of appearance.
    return m_color.isValid() ? m_color : VelmoraPalette::accent().resolve(appearanceFor(this));
}

QSize LevelBar::sizeHint() const
{
    return { 120, kThickness };
}

QSize LevelBar::minimumSizeHint() const
{
    return { kThickness * 2, kThickness };
}

void LevelBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A widget squeezed below the normal thickness gets a thinner track instead of a cut one.
    const qreal thickness = qMin<qreal>(kThickness, height());
    const QRectF track(0, (height() - thickness) / 2.0, width(), thickness);
    QColor trackColor = palette().color(QPalette::WindowText);
    trackColor.setAlphaF(trackOpacity(appearanceFor(this)));
    paintShape(painter, capsulePath(track), trackColor);
    if (m_level <= 0)
        return;
    QRectF fill = track;
    // At level 0.25 a 120 wide track gets a fill of 30, from 0 to 30, or from 90 to 120 in a
    // right-to-left layout.
    fill.setWidth(track.width() * m_level);
    if (layoutDirection() == Qt::RightToLeft)
        fill.moveRight(track.right());
    // Clip to the track, so a short fill keeps the track's rounded ends.
    QPainterPath clip = capsulePath(track);
    painter.setClipPath(clip);
    QColor ink = color();
    // Multiplying keeps the translucency of a custom colour: an alpha of 0.5 becomes 0.2 when
    // disabled.
    if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.4f);
    painter.fillRect(fill, ink);
}

} // namespace lunavek
