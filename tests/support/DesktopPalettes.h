#pragma once

#include <QPalette>

namespace lunavek::test {

// A dark desktop palette, as a dark theme would install it, for grabbing
// screens in the dark appearance.
QPalette darkDesktopPalette();

} // namespace lunavek::test
