#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace lunavek {

namespace platform {
class ModelContext;
}
class ContentView;
class PrompterSessionView;
enum class RootTab : int;
class ScriptItem;
struct PrompterSessionServices;

// The screens a main window shows, built where the window needs them.

// The root page of the detail column of window for the tab.
QWidget* makeRootPage(RootTab selectedTab, ContentView& window);
// The home dashboard of window.
QWidget* makeHomePage(ContentView& window);
// The editor of a script (a new draft: deleteIfEmptyOnExit true), saving
// into context.
QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, platform::ModelContext& context);
// The screen before a prompter session on script, in window: it saves into
// the window's store and presents the session over the window.
QWidget* makePreparationPage(const std::shared_ptr<ScriptItem>& script, ContentView& window);
// The prompter session on script over the whole window, with its camera and
// recognisers, saving into context; onDismiss removes it.
PrompterSessionView* makePrompterSessionPage(const std::shared_ptr<ScriptItem>& script,
    std::function<void()> onDismiss, PrompterSessionServices services, platform::ModelContext& context);
// The camera, microphone and recognisers of this machine for one session.
PrompterSessionServices makeMachineSessionServices();
// The settings screen, also the root of the Settings window.
QWidget* makeSettingsPage();

} // namespace lunavek
