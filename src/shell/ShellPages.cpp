#include "shell/ShellPages.h"

#include "recordings/RecordingLibraryView.h"
#include "shell/ContentView.h"
#include "shell/Localization.h"
#include "shell/PlaceholderPage.h"
#include "shell/PrompterSessionPlaceholder.h"
#include "shell/RootTab.h"
#include "shell/FocusedValues.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"

#include <QtWidgets/QWidget>

namespace lunavek {

QWidget* makeRootPage(int selectedTab, ContentView& window)
{
    switch (selectedTab) {
    case 1: {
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
    case 2:
        return new RecordingLibraryView({&window.modelContext(), window.recordingFiles()},
                                        [window = QPointer<ContentView>(&window)](int tab) {
                                            if (window)
                                                window->setSelectedTab(tab);
                                        });
    case 3:
        return makeSettingsPage();
    default:
        return new PlaceholderPage(rootTabTitleKey(RootTab::home));
    }
}

QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, platform::ModelContext& context)
{
    auto* editor = new ScriptEditorView(script, deleteIfEmptyOnExit, {&context});
    // The window's save command reaches the editor while the focus is inside it.
    FocusedValues::instance().publishSaveAction(editor, [editor] { editor->saveNow(); });
    editor->setOpenPreparation([editor = QPointer<ScriptEditorView>(editor)](const std::shared_ptr<ScriptItem>& s) {
        if (!editor)
            return;
        for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget()) {
            if (auto* stack = qobject_cast<NavigationStack*>(w)) {
                stack->push(makePreparationPage(s));
                return;
            }
        }
    });
    return editor;
}

QWidget* makePreparationPage(const std::shared_ptr<ScriptItem>& script)
{
    Q_UNUSED(script);
    return new PlaceholderPage(QStringLiteral(LUNAVEK_KEY("预览提词")));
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
