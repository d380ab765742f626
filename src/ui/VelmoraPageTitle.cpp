/*
 * Supplies the margins and the title font that root pages share.
 */
#include "ui/VelmoraPageTitle.h"

#include "ui/VelmoraFonts.h"

namespace lunavek {

QMargins velmoraPageMargins()
{
    return { 32, 28, 32, 28 };
}

QFont velmoraPageTitleFont()
{
    QFont font = velmoraFont(VelmoraTextStyle::title, QFont::Bold);
    // Relies on a font sized in pixels; 20 becomes 24 (23.6 rounded).
    font.setPixelSize(qRound(font.pixelSize() * 1.18));
    return font;
}

} // namespace lunavek
