/*
 * Gives the widgets their shared text colours, shapes and fill-and-stroke painting, and tints
 * windows with the accent colour. The text colours come from the application palette, not from
 * that of the widget being drawn.
 */
#include "ui/VelmoraDrawing.h"

#include <QGuiApplication>
#include <QPainter>

#include <QtWidgets/QLabel>

namespace lunavek {

QColor primaryForeground()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QColor secondaryForeground()
{
    QColor c = primaryForeground();
    c.setAlphaF(0.58f);
    return c;
}

QPainterPath roundedRectPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Capped at half the shorter side: 12 on a 30 by 10 rectangle becomes 5.
    radius = qMin(radius, qMin(rect.width(), rect.height()) / 2.0);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath capsulePath(const QRectF& rect)
{
    return roundedRectPath(rect, rect.height() / 2.0);
}

void paintShape(QPainter& painter, const QPainterPath& path, const QColor& fill, const QColor& stroke)
{
    // Saved and restored so the caller's pen, brush and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    if (stroke.alpha() > 0) {
        painter.setPen(QPen(stroke, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    // Three roles, because labels, text fields and buttons each read a different one.
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

} // namespace lunavek

#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraPalette.h"

namespace lunavek {

namespace {

void setTint(QWidget* window)
{
    QPalette p = window->palette();
    const QColor accent = VelmoraPalette::accent().resolved();
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Highlight, accent);
        p.setColor(group, QPalette::HighlightedText,
            currentAppearance() == VelmoraAppearance::dark ? QColor(12, 19, 17) : QColor(Qt::white));
        p.setColor(group, QPalette::Link, accent);
    }
    window->setPalette(p);
}

} // namespace

void applyWindowTint(QWidget* window)
{
    setTint(window);
    // Listens to paletteChanged, so the tint is also renewed when the palette changes within the
    // same appearance. With the window as context the connection ends when it is destroyed, and
    // the captured pointer is not used after that.
    QObject::connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, window,
        [window] { setTint(window); });
}

} // namespace lunavek
