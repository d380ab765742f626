#pragma once

#include "shell/RootTab.h"

#include <QPointer>

#include <QtWidgets/QMainWindow>

class QSplitter;
class QToolBar;
class QToolButton;
class QLabel;
class QAction;

namespace lunavek {

class NavigationStack;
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
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool sessionActive READ isSessionActive NOTIFY sessionActiveChanged)
public:
    // windowId names the window's scene storage.
    explicit ContentView(QString windowId, QWidget* parent = nullptr);
    ~ContentView() override;

    static constexpr const char* selectedTabKey = "selectedRootTab";
    static constexpr int minimumWidth = 820;
    static constexpr int minimumHeight = 580;
    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 780;

    const QString& windowId() const { return m_windowId; }

    // The stored raw value; any value that is no tab shows home.
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int raw);
    RootTab selectedRootTab() const { return rootTabOrHome(m_selectedTab); }

    // Opens a new draft in the editor on the current tab's stack.
    void createScript();
    void navigate(RootTab tab);
    void presentPrompterSession(ScriptItem* script);
    void dismissPrompterSession();

    bool isSessionActive() const { return m_sessionActive; }
    ScriptItem* activeSessionScript() const { return m_activeSessionScript; }
    // The page in the draft slot, or null.
    QWidget* draftPage() const { return m_draftPage; }

    RecordingFileMonitor* recordingFiles() const { return m_recordingFiles; }
    RootSidebar* sidebar() const { return m_sidebar; }
    NavigationStack* navigationStack() const { return m_stack; }
    QSplitter* splitView() const { return m_split; }
    QToolBar* windowToolbar() const { return m_toolbar; }
    QWidget* sessionOverlay() const { return m_sessionPage; }
    QAction* backAction() const { return m_back; }
    QAction* newScriptToolbarAction() const { return m_newScript; }

signals:
    void selectedTabChanged(int raw);
    void sessionActiveChanged(bool active);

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

    QString m_windowId;
    int m_selectedTab = 0;
    bool m_sessionActive = false;
    bool m_sceneActive = false;
    ScriptItem* m_activeSessionScript = nullptr;
    QPointer<QWidget> m_draftPage;
    QPointer<QWidget> m_sessionPage;

    RecordingFileMonitor* m_recordingFiles;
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
