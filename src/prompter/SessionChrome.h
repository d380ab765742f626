#pragma once

#include "prompter/SessionFailurePanel.h"

namespace lunavek {

class PrompterSessionView;

// Places the session's chrome in the view's controls column: the top bar,
// the overlays of start-up and countdown, pause, saving and failure, and the
// reading overlay with its control bar.
void installSessionChrome(PrompterSessionView& view, SessionFailurePanel::Environment failureEnvironment = {});

} // namespace lunavek
