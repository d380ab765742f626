#pragma once

#include "ui/VelmoraPalette.h"

#include <QPalette>

class QWidget;

namespace lunavek {

// The prompter session is dark whatever the desktop's theme. Qt 6.4 has no
// colour scheme per window, so a forced-dark widget carries a palette of
// its own, built from the Velmora colours in their dark appearance.

// That palette: window, base and button surfaces, text, placeholder,
// highlight and link, with dimmed disabled texts.
QPalette velmoraDarkPalette();

// Draws widget, everything inside it and every dialog later opened over it
// in the dark appearance, until the widget goes.
void forceDarkAppearance(QWidget* widget);

// The appearance a widget is drawn in: dark at or inside a forced-dark
// widget (dialogs over it included), else the application's.
VelmoraAppearance appearanceFor(const QWidget* widget);

} // namespace lunavek
