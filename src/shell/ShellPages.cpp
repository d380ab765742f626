#include "shell/ShellPages.h"

#include "platform/i18n/Localization.h"
#include "recordings/RecordingLibraryView.h"
#include "shell/ContentView.h"
#include "shell/PlaceholderPage.h"
#include "shell/PrompterSessionPlaceholder.h"
#include "shell/ScriptEditorPlaceholder.h"
#include "ui/RootTab.h"

#include <QtWidgets/QWidget>

namespace lunavek {

QWidget* makeRootPage(int selectedTab, ContentView& window)
{
    switch (selectedTab) {
    case 1:
        return new PlaceholderPage(rootTabTitleKey(RootTab::scripts));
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
    return new ScriptEditorPlaceholder(script, deleteIfEmptyOnExit, context);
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
