/*
 * Runs the main window: a sidebar and a page stack side by side, and a prompter session that can
 * cover both. A tab change goes through setSelectedTab, which stores the choice and rebuilds the
 * root page, while createScript pushes an editor over the current root. The draft and its page are
 * a pair, dropped together by clearDraft or by the handler of pathChanged. Two live queries and
 * the file monitor feed updateCounts. During a session the split view and toolbar are hidden and
 * the window actions withdrawn, until dismissPrompterSession restores them.
 */
#include "shell/ContentView.h"

#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "platform/store/LiveQuery.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionServices.h"
#include "recordings/RecordingFileMonitor.h"
#include "shell/EnvironmentValues.h"
#include "shell/FocusedValues.h"
#include "shell/RootSidebar.h"
#include "shell/ShellPages.h"
#include "ui/NavigationStack.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>

#include <QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace lunavek {

namespace {

// Two layers over each other, each filling the window: the split view at
// the back, the prompter session (while there is one) in front.
class WindowLayers : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // No layout manages the layers, so their geometry is set by hand. Children that are windows,
    // such as dialogs, are skipped because their geometry is in screen coordinates.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
                w->setGeometry(rect());
        }
    }
    // Sizes a new layer at once instead of at the next resize. Qt can send this event before the
    // child's own constructor has run, so nothing beyond QWidget may be used on it here.
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (event->added()) {
            if (auto* w = qobject_cast<QWidget*>(event->child()))
                w->setGeometry(rect());
        }
    }
};

// A one-pixel line between the sidebar and the detail column.
class HairlineSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override
    {
        class Handle : public QSplitterHandle {
        public:
            using QSplitterHandle::QSplitterHandle;

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                // The colour is worked out at paint time, so a change of appearance needs no more
                // than a repaint.
                QColor line = primaryForeground();
                line.setAlphaF(currentAppearance() == VelmoraAppearance::dark ? 0.14f : 0.10f);
                painter.fillRect(rect(), line);
            }
        };
        return new Handle(orientation(), this);
    }
};

// The window toolbar, drawn flat in the window colour with a hairline under it.
class WindowToolbar : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    // The base class is not called, which keeps the style's own toolbar background and frame away.
    // The line takes the bottom pixel row: at a height of 46 that is y = 45.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QGuiApplication::palette().color(QPalette::Window));
        QColor line = primaryForeground();
        line.setAlphaF(currentAppearance() == VelmoraAppearance::dark ? 0.14f : 0.10f);
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    }
};

// The colour is baked into the pixmaps, so an icon has to be built again when the palette changes;
// buildToolbar arranges that. The disabled state gets its own pixmaps at 35% opacity instead of
// ones derived by the style.
QIcon toolbarIcon(const QString& symbol)
{
    QIcon icon;
    for (int size : { 16, 20, 24 }) {
        icon.addPixmap(symbolPixmap(symbol, size, primaryForeground(), 1.0), QIcon::Normal);
        QColor dim = primaryForeground();
        dim.setAlphaF(0.35f);
        icon.addPixmap(symbolPixmap(symbol, size, dim, 1.0), QIcon::Disabled);
    }
    return icon;
}

} // namespace

ContentView::ContentView(QString windowId, platform::ModelContainer& container, RecordingFileMonitor* recordingFiles,
    PageServices services, QWidget* parent)
    : QMainWindow(parent), m_windowId(std::move(windowId)), m_context(container.mainContext()),
      m_recordingFiles(recordingFiles ? recordingFiles : new RecordingFileMonitor({}, this)),
      m_services(std::move(services))
{
    // The window becomes the owner of the monitor even when it was passed in, so the monitor is
    // destroyed with this window.
    m_recordingFiles->setParent(this);
    setMinimumSize(minimumWidth, minimumHeight);
    // The window is still hidden, so Qt holds back the resize event. That matters because
    // resizeEvent calls alignToolbar, which uses widgets created further down.
    resize(defaultWidth, defaultHeight);
    setWindowTitle(QStringLiteral("Lunavek"));
    setUnifiedTitleAndToolBarOnMac(true);
    applyWindowTint(this);

    auto& prefs = platform::Preferences::shared();
    const QString key = QString::fromLatin1(selectedTabKey);
    // Stored under the window's id, so windows with different ids remember their own tabs. With
    // nothing stored, 0 is looked up.
    m_selectedTab = rootTabOrHome(prefs.sceneContains(m_windowId, key) ? prefs.sceneValue(m_windowId, key).toInt() : 0);

    m_layers = new WindowLayers(this);
    m_split = new HairlineSplitter(Qt::Horizontal, m_layers);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_sidebar = new RootSidebar(m_split);
    m_stack = new NavigationStack(m_split);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_stack);
    // Extra width goes to the page stack, and the sidebar keeps its own when the window grows.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({ RootSidebar::idealWidth, defaultWidth - RootSidebar::idealWidth });
    setCentralWidget(m_layers);

    // Has to come before showRootPage, which ends in updateToolbar and so needs the actions and
    // the title label.
    buildToolbar();
    connect(m_split, &QSplitter::splitterMoved, this, &ContentView::alignToolbar);

    m_sidebar->setSelectedTab(m_selectedTab);
    connect(m_sidebar, &RootSidebar::tabSelected, this, &ContentView::setSelectedTab);
    // A draft counts as left when its page is no longer in the path or has been destroyed. The
    // handler also runs for path changes made by this class, so the methods that touch the draft
    // must keep the pair consistent before they change the stack.
    connect(m_stack, &NavigationStack::pathChanged, this, [this] {
        // Navigating back from the editor clears the draft.
        if (m_draft && !(m_draftPage && m_stack->path().contains(m_draftPage.data()))) {
            m_draftPage = nullptr;
            m_draft.reset();
        }
        updateToolbar();
    });
    connect(
        m_stack, &NavigationStack::titleChanged, this, [this](const QString& title) { m_pageTitle->setText(title); });
    showRootPage();

    // The live lists behind the counts; the recordings' file names also move
    // the monitor.
    m_scripts = new ScriptQuery(m_context, liveScripts(), this);
    m_recordings = new RecordingQuery(m_context, liveRecordings(), this);
    // Records the starting names so that recordingsChanged reloads the monitor only on a real
    // difference from them.
    for (const auto& recording : m_recordings->results())
        m_recordingFileNames << recording->fileName();
    connect(m_scripts, &platform::LiveQuery::changed, this, &ContentView::updateCounts);
    connect(m_recordings, &platform::LiveQuery::changed, this, &ContentView::recordingsChanged);
    connect(m_recordingFiles, &RecordingFileMonitor::revisionChanged, this, &ContentView::updateCounts);
    // The signals report later changes only; the contents already loaded are counted here.
    updateCounts();

    EnvironmentValues environment;
    environment.newScript = [this] { createScript(); };
    environment.presentPrompterSession
        = [this](const std::shared_ptr<ScriptItem>& script) { presentPrompterSession(script); };
    environment.recordingFiles = m_recordingFiles;
    environment.modelContext = &m_context;
    EnvironmentValues::install(this, std::move(environment));
    publishWindowActions();
    retranslate();
}

ContentView::~ContentView()
{
    // The published closures capture this window and must not outlive it.
    FocusedValues::instance().publishWindowActions(this, std::nullopt);
}

void ContentView::buildToolbar()
{
    m_toolbar = new WindowToolbar(this);
    m_toolbar->setObjectName(QStringLiteral("windowToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // QMainWindow's context menu would let the user hide the toolbar, and Back and New with it.
    // Hiding the toggle action keeps the toolbar out of that menu as well.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(18, 18));
    m_toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->setContentsMargins(0, 0, 6, 0);
    m_toolbar->setMinimumHeight(46);

    // Over the sidebar: the sidebar's title.
    m_sidebarTitle = new QLabel(QStringLiteral("Lunavek"), m_toolbar);
    m_sidebarTitle->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::Bold));
    m_sidebarTitle->setContentsMargins(14, 0, 0, 0);
    m_toolbar->addWidget(m_sidebarTitle);

    m_back = new QAction(this);
    // updateToolbar hides this action at the root, and a hidden QAction does not answer its
    // shortcut.
    m_back->setShortcut(QKeySequence::Back);
    connect(m_back, &QAction::triggered, this, [this] { m_stack->pop(); });
    m_toolbar->addAction(m_back);

    m_pageTitle = new QLabel(m_toolbar);
    m_pageTitle->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::DemiBold));
    m_pageTitle->setContentsMargins(6, 0, 8, 0);
    // A widget placed in a QToolBar is shown and hidden through the action returned here, not
    // through the widget itself.
    m_pageTitleAction = m_toolbar->addWidget(m_pageTitle);

    // Takes up the free width and so pushes the new-script button to the right edge.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    m_newScript = new QAction(this);
    connect(m_newScript, &QAction::triggered, this, &ContentView::createScript);
    m_toolbar->addAction(m_newScript);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    auto refreshIcons = [this] {
        m_back->setIcon(toolbarIcon(QStringLiteral("chevron.left")));
        m_newScript->setIcon(toolbarIcon(QStringLiteral("square.and.pencil")));
    };
    refreshIcons();
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this, refreshIcons);
}

void ContentView::alignToolbar()
{
    // The sidebar's title sits over the sidebar, the page's over the detail.
    const int sidebarRight = m_sidebar->mapTo(this, QPoint(m_sidebar->width(), 0)).x();
    // Both positions are mapped to the window because the sidebar and the label have different
    // parents. With the sidebar ending at 240 and the label starting at 6, the label becomes 242
    // wide; qMax keeps the width from going negative.
    const int titleLeft = m_sidebarTitle->mapTo(this, QPoint(0, 0)).x();
    m_sidebarTitle->setFixedWidth(qMax(0, sidebarRight - titleLeft + 8));
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    alignToolbar();
}

// Choosing the current tab again does nothing, so pushed pages stay open. The member is assigned
// before the sidebar is told, so a tabSelected signal sent back with the same tab ends at the
// first test.
void ContentView::setSelectedTab(RootTab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    platform::Preferences::shared().setSceneValue(m_windowId, QString::fromLatin1(selectedTabKey), int(tab));
    m_sidebar->setSelectedTab(tab);
    tabChanged();
    emit selectedTabChanged(tab);
}

void ContentView::tabChanged()
{
    // The draft goes first, then the path, so the new tab's root shows.
    clearDraft();
    m_stack->popToRoot();
    showRootPage();
}

void ContentView::showRootPage()
{
    m_stack->setRoot(makeRootPage(m_selectedTab, *this));
    updateToolbar();
}

// The members are emptied before the page is removed, so a pathChanged sent by the removal finds
// no draft to handle. The local pointer keeps hold of the page for that last step.
void ContentView::clearDraft()
{
    QPointer<QWidget> page = m_draftPage;
    m_draftPage = nullptr;
    m_draft.reset();
    if (page)
        m_stack->remove(page);
}

// An earlier draft is dropped first, so there is one at most. The selected tab does not change:
// the editor goes on top of its root page.
void ContentView::createScript()
{
    m_stack->popToRoot();
    clearDraft();
    m_draft = ScriptItem::makeDraft(platform::Preferences::shared());
    QWidget* editor = makeScriptEditorPage(m_draft, true, pageContext());
    // Set before the push: the pathChanged handler would otherwise see a draft without a page and
    // discard it at once.
    m_draftPage = editor;
    m_stack->push(editor);
    updateToolbar();
}

// Blank scripts are left out, so five scripts with two blank ones show as 3, and recordings count
// only as far as the monitor reports them available. The sidebar is updated on each call, the
// signal sent only when a number differs.
void ContentView::updateCounts()
{
    qint64 scripts = 0;
    for (const auto& script : m_scripts->results()) {
        if (!script->isBlank())
            ++scripts;
    }
    const qint64 recordings = qint64(m_recordingFiles->availableRecordings(m_recordings->results()).size());
    m_sidebar->setCount(RootTab::scripts, scripts);
    m_sidebar->setCount(RootTab::recordings, recordings);
    if (scripts == m_scriptsCount && recordings == m_recordingsCount)
        return;
    m_scriptsCount = scripts;
    m_recordingsCount = recordings;
    emit countsChanged();
}

void ContentView::recordingsChanged()
{
    QStringList fileNames;
    for (const auto& recording : m_recordings->results())
        fileNames << recording->fileName();
    // The comparison includes the order, so the same names in a new order also reload the monitor.
    // A change that leaves the names alone, such as a new title, only refreshes the counts.
    if (fileNames != m_recordingFileNames) {
        m_recordingFileNames = fileNames;
        // The reload announces a new revision, which updates the counts.
        m_recordingFiles->reload();
        return;
    }
    updateCounts();
}

void ContentView::navigate(RootTab tab)
{
    setSelectedTab(tab);
}

// Opens a session, or replaces the one on screen. In a replacement the active flag is already
// true, so sessionActiveChanged is not sent a second time.
void ContentView::presentPrompterSession(const std::shared_ptr<ScriptItem>& script)
{
    if (m_sessionPage) {
        m_sessionPage->disappear();
        delete m_sessionPage.data();
    }
    m_activeSessionScript = script;
    PrompterSessionView* page = makePrompterSessionPage(
        script, [this] { dismissPrompterSession(); },
        m_sessionServices ? m_sessionServices() : makeMachineSessionServices(m_services), pageContext());
    // setParent() leaves a widget hidden, so show() has to follow it; raise() then puts the page
    // above the split view, and appear() runs once it is sized and visible.
    page->setParent(m_layers);
    m_sessionPage = page;
    page->setGeometry(m_layers->rect());
    page->show();
    page->raise();
    page->appear();
    const bool changed = !m_sessionActive;
    m_sessionActive = true;
    // The split view stays in place behind the session but takes no input
    // and is not shown.
    m_split->setEnabled(false);
    m_split->hide();
    m_toolbar->hide();
    // Runs after the flag is set, because publishWindowActions decides by m_sessionActive.
    publishWindowActions();
    if (changed)
        emit sessionActiveChanged(true);
}

void ContentView::dismissPrompterSession()
{
    if (!m_sessionActive)
        return;
    // Cleared first, so a second call during the teardown returns at once.
    m_sessionActive = false;
    m_activeSessionScript.reset();
    if (m_sessionPage) {
        m_sessionPage->disappear();
        m_sessionPage->hide();
        // The page holds the callback that leads here, so this may be running inside the page's
        // own code; deletion waits for the event loop.
        m_sessionPage->deleteLater();
        m_sessionPage = nullptr;
    }
    m_split->setEnabled(true);
    m_split->show();
    m_toolbar->show();
    publishWindowActions();
    emit sessionActiveChanged(false);
}

// Applies from the next session on. An empty function brings back makeMachineSessionServices.
void ContentView::setSessionServicesFactory(std::function<PrompterSessionServices()> factory)
{
    m_sessionServices = std::move(factory);
}

// During a session nothing is offered, since creating a script or switching tabs would act on the
// hidden split view.
void ContentView::publishWindowActions()
{
    if (m_sessionActive) {
        FocusedValues::instance().publishWindowActions(this, std::nullopt);
        return;
    }
    VelmoraWindowActions actions;
    actions.createScript = [this] { createScript(); };
    actions.navigate = [this](RootTab tab) { navigate(tab); };
    FocusedValues::instance().publishWindowActions(this, std::move(actions));
}

void ContentView::updateToolbar()
{
    const bool atRoot = m_stack->depth() == 0;
    m_back->setVisible(!atRoot);
    m_newScript->setVisible(atRoot);
    // The root page shows its own title; a pushed page's title stands by
    // the Back button.
    m_pageTitleAction->setVisible(!atRoot);
    if (QWidget* page = m_stack->currentPage())
        m_pageTitle->setText(page->windowTitle());
}

void ContentView::retranslate()
{
    m_back->setText(appLocalizedString(QStringLiteral("返回")));
    m_back->setToolTip(appLocalizedString(QStringLiteral("返回")));
    m_newScript->setText(appLocalizedString(QStringLiteral("新建文稿")));
    m_newScript->setToolTip(appLocalizedString(QStringLiteral("新建文稿 (Ctrl+N)")));
    m_toolbar->setWindowTitle(appLocalizedString(QStringLiteral("工具栏")));
}

void ContentView::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Aligned again here because layouts may not have placed the sidebar and the label before the
    // window is shown.
    alignToolbar();
}

void ContentView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    } else if (event->type() == QEvent::ActivationChange) {
        // This event comes both when the window gains and when it loses activation. Comparing with
        // the previous state reloads the monitor only on the way in, to catch files changed while
        // another window was in use.
        const bool active = isActiveWindow();
        if (active && !m_sceneActive)
            m_recordingFiles->reload();
        m_sceneActive = active;
    }
    QMainWindow::changeEvent(event);
}

} // namespace lunavek
