#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <QtWidgets/QWidget>

class QLabel;
class QPainter;

namespace lunavek {

// Small drawing helpers shared by the Velmora widgets.

// The text colour of the application palette, and its dimmed form for
// secondary texts.
QColor primaryForeground();
QColor secondaryForeground();
// A rounded rectangle with continuous-looking corners.
QPainterPath roundedRectPath(const QRectF& rect, qreal radius);
// A capsule: a rounded rectangle whose radius is half its height.
QPainterPath capsulePath(const QRectF& rect);
// Fills path, then strokes it with a 1-pixel line (skipped when stroke is transparent).
void paintShape(
    QPainter& painter, const QPainterPath& path, const QColor& fill, const QColor& stroke = Qt::transparent);
// Sets the colour a label draws its text in.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace lunavek

namespace lunavek {

// Tints a window with the accent colour (selection, links, focus) and keeps
// the tint right when the appearance changes.
void applyWindowTint(QWidget* window);

} // namespace lunavek
