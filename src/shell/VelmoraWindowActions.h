#pragma once

#include "ui/RootTab.h"

#include <functional>

namespace lunavek {

// What a main window offers the menu commands: open a new script draft in
// it, and select one of its tabs.
struct VelmoraWindowActions {
    // The object names of the menu's new-script and save commands in a main
    // window, where a screen finds their keys to show them.
    static constexpr const char* newScriptCommandName = "newScriptCommand";
    static constexpr const char* saveCommandName = "saveCommand";

    std::function<void()> createScript;
    std::function<void(RootTab)> navigate;
};

} // namespace lunavek
