#pragma once

// A view may use the view kit, but not by a path relative to its own folder.
#include "../ui/Widget.h"
