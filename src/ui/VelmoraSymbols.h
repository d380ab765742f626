#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace lunavek {

// The symbols the screens name ("house", "doc.text", ...) drawn from the
// freedesktop icon theme. Symbolic icons are monochrome, so they are tinted
// to the colour of the text they stand beside.

// The freedesktop icon name of a symbol, or an empty string for a symbol
// that is not in the table. A few symbols the themes lack ("waveform") are
// drawn by the app itself and have no name here.
QString freedesktopIconName(const QString& symbol);

// Makes the installed Adwaita theme the fallback of the desktop's icon theme
// (and the theme itself where the platform names none). Call once at start.
void installIconThemeFallback();

// The symbol's icon, drawn or from the theme; a null icon when neither has it.
QIcon symbolIcon(const QString& symbol);

// The symbol drawn at size × size logical pixels in one colour, for a screen
// of the given device pixel ratio. An empty pixmap when the theme lacks it.
QPixmap symbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace lunavek
