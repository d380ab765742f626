#pragma once

// The session's widget-free logic reaching for widgets: a QtWidgets header,
// a view of its own folder and the view kit.
#include <QtWidgets/QWidget>

#include "prompter/PrompterStage.h"
#include "ui/Widget.h"
