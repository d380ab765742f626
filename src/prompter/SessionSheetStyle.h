#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace lunavek {

// What the display settings sheet and the completion screen share of their
// look: both are dark whatever the desktop's appearance.
namespace sessionSheetStyle {

// A colour as a style sheet writes it, "rgba(255,255,255,0.1)".
QString rgba(const QColor& color);

// The symbol in one colour, size × size, with room after it so that a
// button's label does not touch it.
QIcon buttonSymbol(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio);
// The icon size buttonSymbol gives a button for a symbol of that size.
QSize buttonSymbolSize(int size);

} // namespace sessionSheetStyle

} // namespace lunavek
