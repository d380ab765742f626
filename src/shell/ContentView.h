#pragma once

#include "prompter/PrompterSessionView.h"
#include "shell/PageServices.h"
#include "ui/RootTab.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include <QtWidgets/QMainWindow>

class QSplitter;
class QToolBar;
class QToolButton;
class QLabel;
class QAction;

namespace lunavek {

namespace platform {
class ModelContainer;
class ModelContext;
template <class T> class Query;
} // namespace platform
class NavigationStack;
struct PrompterSessionServices;
class RecordingItem;
class RecordingFileMonitor;
class RootSidebar;
class ScriptItem;

// A main window: the sidebar of the four tabs with their counts, the detail
// column with one navigation stack, new script drafts in the editor slot,
// and, while a prompter session is on, the session laid over the whole
// window. It owns the window's RecordingFileMonitor, publishes its window
// actions to the menu and installs the environment actions for the views
// below it. The selected tab is kept per window (scene storage).
class ContentView : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(lunavek::RootTab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool sessionActive READ isSessionActive NOTIFY sessionActiveChanged)
    Q_PROPERTY(qint64 scriptsCount READ scriptsCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 recordingsCount READ recordingsCount NOTIFY countsChanged)
public:
    // windowId names the window's scene storage. The window shows the store
    // of container and owns its recording file monitor (a new one on the
    // default recordings folder unless one is given).
    ContentView(QString windowId, platform::ModelContainer& container, RecordingFileMonitor* recordingFiles = nullptr,
        PageServices services = {}, QWidget* parent = nullptr);
    ~ContentView() override;

    static constexpr const char* selectedTabKey = "selectedRootTab";
    static constexpr int minimumWidth = 820;
    static constexpr int minimumHeight = 580;
    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 780;

    const QString& windowId() const { return m_windowId; }

    // The tab on screen; a stored value that is no tab shows home (and is
    // left as it is until another tab is chosen).
    RootTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(RootTab tab);

    // Opens a new draft in the editor on the current tab's stack.
    void createScript();
    void navigate(RootTab tab);
    // Lays a prompter session on script over the window and tells it that
    // it appeared; dismissing tells it that it disappeared and takes it
    // away. Hiding or minimising the window ends no session.
    void presentPrompterSession(const std::shared_ptr<ScriptItem>& script);
    void dismissPrompterSession();
    // Where sessions get their camera and recognisers (this machine's
    // unless set).
    void setSessionServicesFactory(std::function<PrompterSessionServices()> factory);

    bool isSessionActive() const { return m_sessionActive; }
    const std::shared_ptr<ScriptItem>& activeSessionScript() const { return m_activeSessionScript; }
    // The new script open in the editor (not necessarily in the store), and
    // the page that edits it; none while no draft is open.
    const std::shared_ptr<ScriptItem>& draft() const { return m_draft; }
    QWidget* draftPage() const { return m_draftPage; }

    // The sidebar's counts: scripts that are not blank, and recordings whose
    // movie the monitor knows to exist (all while it knows nothing).
    qint64 scriptsCount() const { return m_scriptsCount; }
    qint64 recordingsCount() const { return m_recordingsCount; }

    RecordingFileMonitor* recordingFiles() const { return m_recordingFiles; }
    platform::ModelContext& modelContext() const { return m_context; }
    const PageServices& pageServices() const { return m_services; }
    // What the window's pages are built from.
    PageContext pageContext() const { return { &m_context, m_recordingFiles, m_services }; }
    RootSidebar* sidebar() const { return m_sidebar; }
    NavigationStack* navigationStack() const { return m_stack; }
    QSplitter* splitView() const { return m_split; }
    QToolBar* windowToolbar() const { return m_toolbar; }
    PrompterSessionView* sessionOverlay() const { return m_sessionPage; }
    QAction* backAction() const { return m_back; }
    QAction* newScriptToolbarAction() const { return m_newScript; }

signals:
    void selectedTabChanged(lunavek::RootTab tab);
    void sessionActiveChanged(bool active);
    void countsChanged();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    void alignToolbar();
    void showRootPage();
    void tabChanged();
    void clearDraft();
    void publishWindowActions();
    void updateToolbar();
    void retranslate();
    void updateCounts();
    void recordingsChanged();

    QString m_windowId;
    platform::ModelContext& m_context;
    platform::Query<ScriptItem>* m_scripts;
    platform::Query<RecordingItem>* m_recordings;
    QStringList m_recordingFileNames;
    qint64 m_scriptsCount = 0;
    qint64 m_recordingsCount = 0;
    RootTab m_selectedTab = RootTab::home;
    bool m_sessionActive = false;
    bool m_sceneActive = false;
    std::shared_ptr<ScriptItem> m_activeSessionScript;
    std::shared_ptr<ScriptItem> m_draft;
    QPointer<QWidget> m_draftPage;
    QPointer<PrompterSessionView> m_sessionPage;
    std::function<PrompterSessionServices()> m_sessionServices;

    RecordingFileMonitor* m_recordingFiles;
    PageServices m_services;
    QWidget* m_layers;
    QSplitter* m_split;
    RootSidebar* m_sidebar;
    NavigationStack* m_stack;
    QToolBar* m_toolbar;
    QAction* m_back;
    QAction* m_newScript;
    QLabel* m_pageTitle;
    QAction* m_pageTitleAction;
    QLabel* m_sidebarTitle;
};

} // namespace lunavek
