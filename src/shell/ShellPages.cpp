/*
 * Builds a window's screens by copying what each view needs from a PageContext into that view's
 * own Services struct and handing it callbacks for moving on to other screens. Callbacks that
 * change what the window shows hold the window, or the editor inside it, through a QPointer and
 * test it when they run, so a late call does nothing. The scripts tab and home lead to the editor,
 * home and the editor lead to the preparation page, and that page asks the window to present the
 * session. Views are created here without a parent, so the caller has to place or delete them.
 */
#include "shell/ShellPages.h"

#include "platform/desktop/PrompterActivity.h"
#include "platform/i18n/Localization.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "prompter/DisplaySettingsSheet.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionChrome.h"
#include "prompter/SessionCompletionView.h"
#include "prompter/SessionServiceAdapters.h"
#include "recordings/RecordingLibraryView.h"
#include "shell/ContentView.h"
#include "shell/FocusedValues.h"
#include "shell/PlaceholderPage.h"
#include "shell/VelmoraWindowActions.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "workspace/HomeView.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/VelmoraSettingsView.h"

#include <QAction>
#include <QtWidgets/QWidget>

namespace lunavek {

QWidget* makeRootPage(RootTab selectedTab, ContentView& window)
{
    const PageContext page = window.pageContext();
    switch (selectedTab) {
    case RootTab::scripts: {
        ScriptLibraryView::Actions actions;
        // The page context is fetched again on each call, so the editor gets the one the window
        // has then. The false keeps an existing script from being treated as a new draft, which is
        // deleted if left blank.
        actions.openScript = [window = QPointer<ContentView>(&window)](const std::shared_ptr<ScriptItem>& script) {
            if (window)
                window->navigationStack()->push(makeScriptEditorPage(script, false, window->pageContext()));
        };
        actions.newScript = [window = QPointer<ContentView>(&window)] {
            if (window)
                window->createScript();
        };
        ScriptLibraryView::Services services;
        services.context = page.context;
        services.scheduler = page.services.scheduler;
        services.clock = page.services.dateClock;
        return new ScriptLibraryView(services, std::move(actions));
    }
    case RootTab::recordings: {
        RecordingLibraryView::Services services;
        services.context = page.context;
        services.recordingFiles = page.recordingFiles;
        services.scheduler = page.services.scheduler;
        services.clock = page.services.dateClock;
        services.fileReveal = page.services.fileReveal;
        return new RecordingLibraryView(services, [window = QPointer<ContentView>(&window)](RootTab tab) {
            if (window)
                window->setSelectedTab(tab);
        });
    }
    case RootTab::settings:
        return makeSettingsPage(page);
    // Home, and a value that matches no case, leaves the switch and gets the dashboard, so the
    // function returns a page for every tab.
    case RootTab::home:
        break;
    }
    return makeHomePage(window);
}

QWidget* makeHomePage(ContentView& window)
{
    const PageContext page = window.pageContext();
    // One guarded pointer is copied into each callback below; capturing the window reference
    // instead would leave them dangling once the window is destroyed.
    const QPointer<ContentView> owner(&window);
    HomeView::Actions actions;
    actions.openScript = [owner](const std::shared_ptr<ScriptItem>& script) {
        if (owner)
            owner->navigationStack()->push(makeScriptEditorPage(script, false, owner->pageContext()));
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
        // The action is looked up by object name on each call, so a shortcut changed later is
        // picked up. Without the window or a matching action the result is an empty key sequence.
        // Only the pointer to the name is kept, so the name must outlive the callback, as the two
        // static constants passed below do.
        return [owner, name] {
            const QAction* command = owner ? owner->findChild<QAction*>(QLatin1String(name)) : nullptr;
            return command ? command->shortcut() : QKeySequence();
        };
    };
    actions.newScriptKeys = commandKeys(VelmoraWindowActions::newScriptCommandName);
    actions.saveKeys = commandKeys(VelmoraWindowActions::saveCommandName);
    HomeView::Services services;
    services.context = page.context;
    services.recordingFiles = page.recordingFiles;
    services.scheduler = page.services.scheduler;
    services.clock = page.services.dateClock;
    services.fileReveal = page.services.fileReveal;
    return new HomeView(services, std::move(actions));
}

// Neither callback set here captures page: the preparation page is built later from the context of
// the window the editor is in at that moment.
QWidget* makeScriptEditorPage(
    const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit, const PageContext& page)
{
    ScriptEditorView::Services services;
    services.context = page.context;
    services.scheduler = page.services.scheduler;
    services.clock = page.services.dateClock;
    auto* editor = new ScriptEditorView(script, deleteIfEmptyOnExit, services);
    // The window's save command reaches the editor while the focus is inside it.
    FocusedValues::instance().publishSaveAction(editor, [editor] { editor->saveNow(); });
    // The window is found at call time because the editor has no parent yet while this runs. If
    // its top-level widget is not a ContentView, the cast gives null and nothing opens.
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
    const PageContext page = window.pageContext();
    PreparationView::Services services;
    services.context = page.context;
    services.permissions = page.services.permissions;
    // The preparation page does not build the session itself; it passes the script to the window,
    // which puts the session over its whole area.
    services.presentPrompterSession
        = [window = QPointer<ContentView>(&window)](const std::shared_ptr<ScriptItem>& shown) {
              if (window)
                  window->presentPrompterSession(shown);
          };
    return new PreparationView(script, std::move(services));
}

PrompterSessionView* makePrompterSessionPage(const std::shared_ptr<ScriptItem>& script, std::function<void()> onDismiss,
    PrompterSessionServices services, const PageContext& page)
{
    PrompterSessionModel::Environment environment;
    environment.context = page.context;
    environment.keepAwake = &PrompterActivity::setSessionActive;
    // Ownership goes in steps: the model takes the dismiss callback and the session services, then
    // the view takes the model. The three install calls need the finished view, so they come last.
    auto model = std::make_unique<PrompterSessionModel>(script, std::move(onDismiss), std::move(services), environment);
    auto* view = new PrompterSessionView(std::move(model));
    installSessionChrome(*view);
    installDisplaySettingsSheet(*view);
    installCompletionScreen(*view, { page.services.fileReveal, page.recordingFiles });
    return view;
}

PrompterSessionServices makeMachineSessionServices(const PageServices& services)
{
    SessionServiceParts parts;
    parts.recognizer = services.recognizer;
    // A recogniser supplied by the window wins and is never stored in the shared pointer, so it
    // does not leak into sessions of other windows.
    if (!parts.recognizer) {
        // One recogniser serves every session on screen; it goes with the last.
        static std::weak_ptr<platform::SpeechRecognizer> shared;
        // While one session still holds the recogniser, a second gets the same object; after both
        // have let go, lock() gives null and a new one is made. Testing and storing are separate
        // steps without a mutex, so calls must come from one thread.
        parts.recognizer = shared.lock();
        if (!parts.recognizer) {
            parts.recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
            // The static pointer stays weak, since a strong one would keep the recogniser alive
            // until the program ends.
            shared = parts.recognizer;
        }
    }
    // These are passed on as they are, empty ones included; only the recogniser is filled in here.
    parts.captureSystem = services.captureSystem;
    parts.permissions = services.permissions;
    parts.clock = services.clock;
    parts.scheduler = services.scheduler;
    return makePrompterSessionServices(parts);
}

// This takes the context and not a ContentView because the page has no callback into a main
// window, which lets a separate window use it as its root.
QWidget* makeSettingsPage(const PageContext& page)
{
    VelmoraSettingsView::Services services;
    services.settings.permissions = page.services.permissions;
    services.recentlyDeleted.context = page.context;
    return new VelmoraSettingsView(std::move(services));
}

} // namespace lunavek
