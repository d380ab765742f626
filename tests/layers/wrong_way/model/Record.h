#pragma once

// A record that includes a widget: one layer up.
#include "ui/Widget.h"
