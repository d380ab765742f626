#pragma once

#include <QColor>
#include <QPalette>

namespace lunavek {

// The colours of the prompter stage, which is dark whatever the desktop's
// appearance. Texts and symbols without a colour of their own draw white.
namespace stageColors {

// The backdrop behind the text when no camera picture is shown.
QColor backdrop();
// The prompter text (the palette's mint).
QColor prompterText();
// The desktop's mint accent in its dark appearance: the guide mark, the
// second status line and the microphone meter.
QColor systemMint();
// Black at the given opacity, for the veils and fills of the stage.
QColor black(double opacity);

// The palette of the session: the kit's dark palette with the stage's
// backdrop as its window.
QPalette palette();

} // namespace stageColors

} // namespace lunavek
