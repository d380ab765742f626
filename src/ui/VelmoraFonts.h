#pragma once

#include <QFont>

namespace lunavek {

// The text styles the screens name. Their sizes keep the usual proportions to
// the body text, and the body text is the desktop's own interface font, so
// the screens follow the user's font size.
enum class VelmoraTextStyle { body, title, title2, title3, headline, subheadline, caption, caption2 };

// The font of a text style in the application font's family.
QFont velmoraFont(VelmoraTextStyle style, QFont::Weight weight = QFont::Normal);
// The application font at an explicit size in logical pixels.
QFont velmoraSystemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace lunavek
