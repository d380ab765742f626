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
struct PageContext;
struct PageServices;
enum class RootTab : int;
class ScriptItem;
struct PrompterSessionServices;

// The screens a main window shows, built where the window needs them from
// the window's PageContext (its store context, recording file monitor and
// services), so a test that builds a window with fakes gets pages on them.

// The root page of the detail column of window for the tab.
QWidget* makeRootPage(RootTab selectedTab, ContentView& window);
// The home dashboard of window.
QWidget* makeHomePage(ContentView& window);
// The editor of a script (a new draft: deleteIfEmptyOnExit true), saving
// into the page's store.
QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, const PageContext& page);
// The screen before a prompter session on script, in window: it saves into
// the window's store and presents the session over the window.
QWidget* makePreparationPage(const std::shared_ptr<ScriptItem>& script, ContentView& window);
// The prompter session on script over the whole window, with its camera and
// recognisers, its display settings sheet and completion screen, saving into
// the page's store; onDismiss removes it.
PrompterSessionView* makePrompterSessionPage(const std::shared_ptr<ScriptItem>& script, std::function<void()> onDismiss,
    PrompterSessionServices services, const PageContext& page);
// The camera, microphone and recognisers of one session, made from the
// window's services (the machine's own where they leave a field empty).
PrompterSessionServices makeMachineSessionServices(const PageServices& services);
// The settings screen, also the root of the Settings window.
QWidget* makeSettingsPage(const PageContext& page);

} // namespace lunavek
