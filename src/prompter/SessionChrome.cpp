/*
 * Connects one session model to a view by creating a widget for each piece of chrome and handing
 * it to the matching setter, with a separate overlay for most phases.
 */
#include "prompter/SessionChrome.h"

#include "prompter/PrompterSessionView.h"
#include "prompter/SessionPhaseOverlays.h"
#include "prompter/SessionReadingOverlay.h"
#include "prompter/SessionTopBar.h"

namespace lunavek {

void installSessionChrome(PrompterSessionView& view, SessionFailurePanel::Environment failureEnvironment)
{
    PrompterSessionModel& model = view.model();
    view.setTopBar(new SessionTopBar(model));
    // One object is registered for both phases, so the same widget and its state serve start-up
    // and countdown.
    auto* countdown = new SessionCountdownOverlay(model);
    view.setPhaseOverlay(VantoPhase::preparing, countdown);
    view.setPhaseOverlay(VantoPhase::countdown, countdown);
    view.setPhaseOverlay(VantoPhase::paused, new SessionPausedOverlay(model));
    view.setPhaseOverlay(VantoPhase::saving, new SessionSavingIndicator);
    view.setPhaseOverlay(VantoPhase::failed, new SessionFailurePanel(model, std::move(failureEnvironment)));
    view.setReadingOverlay(new SessionReadingOverlay(model));
}

} // namespace lunavek
