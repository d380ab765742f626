/*
 * Turns colours into style sheet text and symbols into button icons with built-in space before the
 * label. The icon and its size come from the same sum, so a button should be given both for the
 * same symbol size.
 */
#include "prompter/SessionSheetStyle.h"

#include "ui/VelmoraSymbols.h"

#include <QPainter>
#include <QPixmap>

namespace lunavek::sessionSheetStyle {

namespace {

// Empty room to the right of the symbol, in logical pixels. It widens the icon only: a symbol of
// size 16 gives an icon of 22 × 16.
constexpr int kGap = 6;

} // namespace

QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QSize buttonSymbolSize(int size)
{
    return { size + kGap, size };
}

QIcon buttonSymbol(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    const QPixmap glyph = symbolPixmap(symbol, size, color, devicePixelRatio);
    // An empty icon lets the button show its label alone instead of a blank square.
    if (glyph.isNull())
        return {};
    const QSize logical = buttonSymbolSize(size);
    // The pixmap is measured in device pixels: size 16 at ratio 2 gives 44 × 32. Setting the ratio
    // afterwards lets the painter work in logical units again, so the glyph lands at the left and
    // the gap stays free.
    QPixmap padded(logical * devicePixelRatio);
    padded.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content, so without this the gap could show stray pixels.
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    painter.drawPixmap(0, 0, glyph);
    // Painting has to end before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(padded);
}

} // namespace lunavek::sessionSheetStyle
