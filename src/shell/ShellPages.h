#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace lunavek {

namespace platform {
class ModelContext;
}
class ContentView;
enum class RootTab : int;
class ScriptItem;

// The screens a main window shows, built where the window needs them.

// The root page of the detail column of window for the tab.
QWidget* makeRootPage(RootTab selectedTab, ContentView& window);
// The editor of a script (a new draft: deleteIfEmptyOnExit true), saving
// into context.
QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, platform::ModelContext& context);
// The screen before a prompter session on script, in window: it saves into
// the window's store and presents the session over the window.
QWidget* makePreparationPage(const std::shared_ptr<ScriptItem>& script, ContentView& window);
// The prompter session over the whole window; onDismiss removes it.
QWidget* makePrompterSessionPage(const std::shared_ptr<ScriptItem>& script, std::function<void()> onDismiss);
// The settings screen, also the root of the Settings window.
QWidget* makeSettingsPage();

} // namespace lunavek
