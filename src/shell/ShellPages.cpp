#include "shell/ShellPages.h"

#include "platform/i18n/Localization.h"
#include "prompter/PreparationView.h"
#include "recordings/RecordingLibraryView.h"
#include "shell/ContentView.h"
#include "shell/FocusedValues.h"
#include "shell/PlaceholderPage.h"
#include "shell/PrompterSessionPlaceholder.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"

#include <QtWidgets/QWidget>

namespace lunavek {

QWidget* makeRootPage(RootTab selectedTab, ContentView& window)
{
    switch (selectedTab) {
    case RootTab::scripts: {
        ScriptLibraryView::Actions actions;
        actions.openScript = [window = QPointer<ContentView>(&window)](const std::shared_ptr<ScriptItem>& script) {
            if (window)
                window->navigationStack()->push(makeScriptEditorPage(script, false, window->modelContext()));
        };
        actions.newScript = [window = QPointer<ContentView>(&window)] {
            if (window)
                window->createScript();
        };
        return new ScriptLibraryView({&window.modelContext()}, std::move(actions));
    }
    case RootTab::recordings:
        return new RecordingLibraryView({&window.modelContext(), window.recordingFiles()},
                                        [window = QPointer<ContentView>(&window)](RootTab tab) {
                                            if (window)
                                                window->setSelectedTab(tab);
                                        });
    case RootTab::settings:
        return makeSettingsPage();
    case RootTab::home:
        break;
    }
    return new PlaceholderPage(rootTabTitleKey(RootTab::home));
}

QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, platform::ModelContext& context)
{
    auto* editor = new ScriptEditorView(script, deleteIfEmptyOnExit, {&context});
    // The window's save command reaches the editor while the focus is inside it.
    FocusedValues::instance().publishSaveAction(editor, [editor] { editor->saveNow(); });
    editor->setOpenPreparation([editor = QPointer<ScriptEditorView>(editor)](const std::shared_ptr<ScriptItem>& s) {
        // The preparation screen goes over the editor, on the editor's own stack.
        auto* window = editor ? qobject_cast<ContentView*>(editor->window()) : nullptr;
        if (window)
            NavigationStack::pushOver(editor, makePreparationPage(s, *window));
    });
    return editor;
}

QWidget* makePreparationPage(const std::shared_ptr<ScriptItem>& script, ContentView& window)
{
    PreparationView::Services services;
    services.context = &window.modelContext();
    services.presentPrompterSession = [window = QPointer<ContentView>(&window)](
                                          const std::shared_ptr<ScriptItem>& shown) {
        if (window)
            window->presentPrompterSession(shown);
    };
    return new PreparationView(script, std::move(services));
}

QWidget* makePrompterSessionPage(const std::shared_ptr<ScriptItem>& script, std::function<void()> onDismiss)
{
    return new PrompterSessionPlaceholder(script, std::move(onDismiss));
}

QWidget* makeSettingsPage()
{
    return new PlaceholderPage(rootTabTitleKey(RootTab::settings));
}

} // namespace lunavek
