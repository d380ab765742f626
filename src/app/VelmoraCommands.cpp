/*
 * Fills a window's menu bar with File, Go and View menus and routes their commands to what the
 * window offers at that moment. The constructor creates the actions without text; retranslate then
 * writes the titles and updateEnabled sets which commands can be chosen. Both run again later:
 * retranslate on a language change, updateEnabled when FocusedValues reports a change or the File
 * or Go menu is about to open. The run methods look the action up again when triggered, so an
 * outdated enabled state is harmless. An event filter on the window brings in language and window
 * state changes.
 */
#include "app/VelmoraCommands.h"

#include "platform/i18n/Localization.h"
#include "shell/FocusedValues.h"
#include "shell/VelmoraWindowActions.h"

#include <QEvent>
#include <QKeySequence>

#include <QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace lunavek {

namespace {

// A menu title with its Alt mnemonic: "&File" in Latin text, "文件(&F)" otherwise.
QString withMnemonic(const QString& title, QChar letter)
{
    // The empty check must come first, since at(0) needs a character. A Latin title that starts
    // with another letter takes the suffix too: "Datei" with F gives "Datei(&F)".
    if (!title.isEmpty() && title.at(0).toUpper() == letter.toUpper())
        return QLatin1Char('&') + title;
    return title + QStringLiteral("(&") + letter.toUpper() + QLatin1Char(')');
}

} // namespace

// The window must not be null: it is the QObject parent, which deletes this object, and its menu
// bar is used at once.
VelmoraCommands::VelmoraCommands(QMainWindow* window, std::function<void()> openSettings, std::function<void()> quit)
    : QObject(window), m_window(window)
{
    QMenuBar* bar = window->menuBar();
    m_fileMenu = bar->addMenu(QString());
    m_newScript = m_fileMenu->addAction(QString());
    m_newScript->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_newScript->setObjectName(QLatin1String(VelmoraWindowActions::newScriptCommandName));
    m_save = m_fileMenu->addAction(QString());
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_save->setObjectName(QLatin1String(VelmoraWindowActions::saveCommandName));
    m_fileMenu->addSeparator();
    m_settings = m_fileMenu->addAction(QString());
    m_settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_settings->setMenuRole(QAction::PreferencesRole);
    m_fileMenu->addSeparator();
    m_quit = m_fileMenu->addAction(QString());
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);

    m_goMenu = bar->addMenu(QString());
    for (RootTab tab : allRootTabs) {
        // Raw value 0 gives Ctrl+1 and 8 gives Ctrl+9. A raw value of 9 would run past the digit
        // keys.
        QAction* go = m_goMenu->addAction(QString());
        // Ctrl and the tab's raw value plus one.
        go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(tab))));
        connect(go, &QAction::triggered, this, [this, tab] { runGo(tab); });
        m_go.insert(tab, go);
    }

    m_viewMenu = bar->addMenu(QString());
    m_fullScreen = m_viewMenu->addAction(QString());
    m_fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    connect(m_fullScreen, &QAction::triggered, this, &VelmoraCommands::toggleFullScreen);
    // The window holds the commands too, so their keys work while full
    // screen hides the menu bar.
    for (QMenu* menu : { m_fileMenu, m_goMenu, m_viewMenu }) {
        // This pass sees only actions already in the menus, so one added after it would lose its
        // key in full screen.
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                window->addAction(action);
        }
    }

    connect(m_newScript, &QAction::triggered, this, &VelmoraCommands::runNewScript);
    connect(m_save, &QAction::triggered, this, &VelmoraCommands::runSave);
    // Calling an empty std::function throws, hence the test before the call; quit below is treated
    // the same way.
    connect(m_settings, &QAction::triggered, this, [openSettings = std::move(openSettings)] {
        if (openSettings)
            openSettings();
    });
    connect(m_quit, &QAction::triggered, this, [quit = std::move(quit)] {
        if (quit)
            quit();
    });
    connect(&FocusedValues::instance(), &FocusedValues::changed, this, &VelmoraCommands::updateEnabled);
    connect(m_fileMenu, &QMenu::aboutToShow, this, &VelmoraCommands::updateEnabled);
    connect(m_goMenu, &QMenu::aboutToShow, this, &VelmoraCommands::updateEnabled);
    window->installEventFilter(this);
    // Needs every menu and action to exist, the full-screen one included, because it ends in
    // fullScreenChanged.
    retranslate();
    updateEnabled();
}

void VelmoraCommands::updateEnabled()
{
    if (!m_window)
        return;
    // The two lookups are separate: a window can offer its actions while no editor offers a save.
    const bool hasActions = FocusedValues::instance().velmoraWindowActions(m_window).has_value();
    const bool hasSave = bool(FocusedValues::instance().velmoraSaveAction(m_window));
    m_newScript->setEnabled(hasActions);
    for (QAction* go : std::as_const(m_go))
        go->setEnabled(hasActions);
    m_save->setEnabled(hasSave);
}

void VelmoraCommands::runNewScript()
{
    // The set of actions can be present with createScript left empty, so both are tested. The
    // local copy stays valid while the call runs.
    if (const auto actions = FocusedValues::instance().velmoraWindowActions(m_window); actions && actions->createScript)
        actions->createScript();
}

void VelmoraCommands::runSave()
{
    if (const auto save = FocusedValues::instance().velmoraSaveAction(m_window))
        save();
}

void VelmoraCommands::runGo(RootTab tab)
{
    if (const auto actions = FocusedValues::instance().velmoraWindowActions(m_window); actions && actions->navigate)
        actions->navigate(tab);
}

void VelmoraCommands::toggleFullScreen()
{
    // The exclusive or flips just the full-screen bit, so a maximised window (2) becomes 6 and
    // returns to 2, still maximised. The menu bar and the title follow from the WindowStateChange
    // event, not from here.
    if (m_window)
        m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
}

void VelmoraCommands::fullScreenChanged()
{
    auto* window = qobject_cast<QMainWindow*>(m_window.data());
    if (!window)
        return;
    // Full screen gives the whole screen to the window's content: the
    // prompter stage during a session.
    window->menuBar()->setVisible(!window->isFullScreen());
    // The text names what the next trigger will do, not the present state.
    m_fullScreen->setText(appLocalizedString(
        window->isFullScreen() ? QStringLiteral("退出全屏幕") : QStringLiteral("进入全屏幕"), interfaceLocale()));
}

void VelmoraCommands::retranslate()
{
    // Resolved once here, in the interface locale; the menu shows plain texts.
    const QLocale locale = interfaceLocale();
    m_fileMenu->setTitle(withMnemonic(appLocalizedString(QStringLiteral("文件"), locale), QLatin1Char('F')));
    m_goMenu->setTitle(withMnemonic(appLocalizedString(QStringLiteral("前往"), locale), QLatin1Char('G')));
    m_newScript->setText(appLocalizedString(QStringLiteral("新建文稿"), locale));
    m_save->setText(appLocalizedString(QStringLiteral("保存文稿"), locale));
    m_settings->setText(appLocalizedString(QStringLiteral("设置…"), locale));
    m_quit->setText(appLocalizedString(QStringLiteral("退出"), locale));
    m_viewMenu->setTitle(withMnemonic(appLocalizedString(QStringLiteral("显示"), locale), QLatin1Char('V')));
    for (auto it = m_go.cbegin(); it != m_go.cend(); ++it)
        it.value()->setText(rootTabTitle(it.key(), locale));
    // The full-screen title depends on the window state as well as the language, so it is set
    // there for both cases.
    fullScreenChanged();
}

bool VelmoraCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::LanguageChange)
        retranslate();
    else if (watched == m_window && event->type() == QEvent::WindowStateChange)
        fullScreenChanged();
    // The events are only observed: the base returns false, so the window still handles them
    // itself.
    return QObject::eventFilter(watched, event);
}

} // namespace lunavek
