#pragma once

#include "ui/RootTab.h"

#include <functional>

namespace lunavek {

// What a main window offers the menu commands: open a new script draft in
// it, and select one of its tabs.
struct VelmoraWindowActions {
    std::function<void()> createScript;
    std::function<void(RootTab)> navigate;
};

} // namespace lunavek
