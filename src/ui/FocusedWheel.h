#pragma once

class QWidget;

namespace lunavek {

// Makes a value control (a slider, a picker, a spin box) take the mouse
// wheel and the touchpad only while it has the keyboard focus, as the desktop
// toolkits do on pages that scroll. Without the focus the wheel goes on to
// what holds the control, so a page scrolls past it instead of stopping at it
// and changing its value. The wheel never gives the control the focus; keys,
// clicks and drags are unchanged. The rule lives as long as the control.
void takeWheelOnlyWhileFocused(QWidget* control);

} // namespace lunavek
