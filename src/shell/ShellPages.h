#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace lunavek {

namespace platform {
class ModelContext;
}
class ContentView;
struct PageContext;
enum class RootTab : int;
class ScriptItem;

// The screens a main window shows, built where the window needs them from
// the window's PageContext (its store context, recording file monitor and
// services), so a test that builds a window with fakes gets pages on them.

// The root page of the detail column of window for the tab.
QWidget* makeRootPage(RootTab selectedTab, ContentView& window);
// The editor of a script (a new draft: deleteIfEmptyOnExit true), saving
// into the page's store.
QWidget* makeScriptEditorPage(const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, const PageContext& page);
// The screen before a prompter session on script, in window: it saves into
// the window's store and presents the session over the window.
QWidget* makePreparationPage(const std::shared_ptr<ScriptItem>& script, ContentView& window);
// The prompter session over the whole window; onDismiss removes it.
QWidget* makePrompterSessionPage(
    const std::shared_ptr<ScriptItem>& script, const PageContext& page, std::function<void()> onDismiss);
// The settings screen, also the root of the Settings window.
QWidget* makeSettingsPage(const PageContext& page);

} // namespace lunavek
