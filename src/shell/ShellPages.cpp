#include "shell/ShellPages.h"

#include "platform/i18n/Localization.h"
#include "prompter/PreparationView.h"
#include "recordings/RecordingLibraryView.h"
#include "shell/ContentView.h"
#include "shell/PlaceholderPage.h"
#include "shell/PrompterSessionPlaceholder.h"
#include "shell/ScriptEditorPlaceholder.h"
#include "ui/RootTab.h"

#include <QtWidgets/QWidget>

namespace lunavek {

QWidget* makeRootPage(RootTab selectedTab, ContentView& window)
{
    switch (selectedTab) {
    case RootTab::scripts:
        return new PlaceholderPage(rootTabTitleKey(RootTab::scripts));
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
    return new ScriptEditorPlaceholder(script, deleteIfEmptyOnExit, context);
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
