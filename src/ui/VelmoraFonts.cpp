/*
 * Scales each text style from the application font: the body size in pixels times the style's
 * reference size over 13. Sizes are worked out when a font is asked for, so fonts already handed
 * out do not follow a later change.
 */
#include "ui/VelmoraFonts.h"

#include <QFontInfo>
#include <QGuiApplication>

namespace lunavek {

namespace {

// Sizes of the styles for a body text of 13 pixels.
qreal referenceSize(VelmoraTextStyle style)
{
    switch (style) {
    case VelmoraTextStyle::body:
    case VelmoraTextStyle::headline:
        return 13;
    case VelmoraTextStyle::title:
        return 22;
    case VelmoraTextStyle::title2:
        return 17;
    case VelmoraTextStyle::title3:
        return 15;
    case VelmoraTextStyle::subheadline:
        return 11.5;
    case VelmoraTextStyle::caption:
    case VelmoraTextStyle::caption2:
        return 10.5;
    }
    return 13;
}

qreal bodyPixelSize()
{
    const QFont base = QGuiApplication::font();
    // Qt returns -1 here for a font set in points.
    if (base.pixelSize() > 0)
        return base.pixelSize();
    // Points to logical pixels at the desktop's 96 dpi.
    const qreal px = base.pointSizeF() > 0 ? base.pointSizeF() * 96.0 / 72.0 : 13.0;
    return qMax<qreal>(12.0, px);
}

} // namespace

QFont velmoraFont(VelmoraTextStyle style, QFont::Weight weight)
{
    // Headline shares the body's size and stands out by weight alone, so even an explicit Normal
    // turns bold.
    if (style == VelmoraTextStyle::headline && weight == QFont::Normal)
        weight = QFont::Bold;
    // A 10 pt font is 13.33 pixels; title then gives 13.33 * 22 / 13 = 22.6, rounded to 23.
    return velmoraSystemFont(bodyPixelSize() * referenceSize(style) / 13.0, weight);
}

QFont velmoraSystemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

} // namespace lunavek
