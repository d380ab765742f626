#include "shell/ShellPages.h"

#include "platform/desktop/PrompterActivity.h"
#include "platform/i18n/Localization.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionServiceAdapters.h"
#include "recordings/RecordingLibraryView.h"
#include "shell/ContentView.h"
#include "shell/FocusedValues.h"
#include "shell/PlaceholderPage.h"
#include "shell/VelmoraWindowActions.h"
#include "ui/RootTab.h"
#include "workspace/HomeView.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"

#include <QAction>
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
    return makeHomePage(window);
}

QWidget* makeHomePage(ContentView& window)
{
    const QPointer<ContentView> owner(&window);
    HomeView::Actions actions;
    actions.openScript = [owner](const std::shared_ptr<ScriptItem>& script) {
        if (owner)
            owner->navigationStack()->push(makeScriptEditorPage(script, false, owner->modelContext()));
    };
    actions.openPreparation = [owner](const std::shared_ptr<ScriptItem>& script) {
        if (owner)
            owner->navigationStack()->push(makePreparationPage(script, *owner));
    };
    actions.newScript = [owner] {
        if (owner)
            owner->createScript();
    };
    actions.selectTab = [owner](RootTab tab) {
        if (owner)
            owner->setSelectedTab(tab);
    };
    // The keys as the window's menu has them.
    auto commandKeys = [owner](const char* name) {
        return [owner, name] {
            const QAction* command = owner ? owner->findChild<QAction*>(QLatin1String(name)) : nullptr;
            return command ? command->shortcut() : QKeySequence();
        };
    };
    actions.newScriptKeys = commandKeys(VelmoraWindowActions::newScriptCommandName);
    actions.saveKeys = commandKeys(VelmoraWindowActions::saveCommandName);
    return new HomeView({&window.modelContext(), window.recordingFiles()}, std::move(actions));
}

QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, platform::ModelContext& context)
{
    auto* editor = new ScriptEditorView(script, deleteIfEmptyOnExit, {&context});
    // The window's save command reaches the editor while the focus is inside it.
    FocusedValues::instance().publishSaveAction(editor, [editor] { editor->saveNow(); });
    editor->setOpenPreparation([editor = QPointer<ScriptEditorView>(editor)](const std::shared_ptr<ScriptItem>& s) {
        // The preparation screen goes over the editor in the editor's window.
        auto* window = editor ? qobject_cast<ContentView*>(editor->window()) : nullptr;
        if (window)
            window->navigationStack()->push(makePreparationPage(s, *window));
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

PrompterSessionView* makePrompterSessionPage(const std::shared_ptr<ScriptItem>& script,
    std::function<void()> onDismiss, PrompterSessionServices services, platform::ModelContext& context)
{
    PrompterSessionModel::Environment environment;
    environment.context = &context;
    environment.keepAwake = &PrompterActivity::setSessionActive;
    auto model = std::make_unique<PrompterSessionModel>(script, std::move(onDismiss), std::move(services), environment);
    return new PrompterSessionView(std::move(model));
}

PrompterSessionServices makeMachineSessionServices()
{
    // One recogniser serves every session on screen; it goes with the last.
    static std::weak_ptr<platform::SpeechRecognizer> shared;
    std::shared_ptr<platform::SpeechRecognizer> recognizer = shared.lock();
    if (!recognizer) {
        recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
        shared = recognizer;
    }
    SessionServiceParts parts;
    parts.recognizer = std::move(recognizer);
    return makePrompterSessionServices(parts);
}

QWidget* makeSettingsPage()
{
    return new PlaceholderPage(rootTabTitleKey(RootTab::settings));
}

} // namespace lunavek
