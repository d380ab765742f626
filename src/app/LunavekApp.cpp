/*
 * Takes one start of the program from claiming the library to the last save. Two constructors
 * claim the library first, then set up settings, language and signals, and open the store; the
 * third is handed a store and claims nothing. When the claim fails, m_handover holds the exit
 * status, and run() and the destructor leave early because neither preferences nor store were
 * created. Otherwise run() opens a window if there is none and enters the event loop; leftover
 * edits are saved after it, and again once the windows are deleted.
 */
#include "app/LunavekApp.h"

#include "app/ApplicationIcon.h"
#include "app/LibraryStartup.h"
#include "app/SettingsWindow.h"
#include "app/VelmoraCommands.h"
#include "model/LibrarySchema.h"
#include "platform/async/TerminationSignals.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/i18n/AppLanguage.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/ContentView.h"
#include "ui/VelmoraDialogWindow.h"
#include "ui/VelmoraSymbols.h"

#include <QFileInfo>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace lunavek {

LunavekApp::LunavekApp(QApplication& app) : m_app(app)
{
    if (!claimLibrary())
        return;
    setUp();
    m_container = openLibraryOrExit();
}

LunavekApp::LunavekApp(QApplication& app, PageServices services) : m_app(app)
{
    if (!claimLibrary())
        return;
    setUp();
    // Has to follow setUp(), which stores the desktop services in the same member and would
    // overwrite these.
    m_services = std::move(services);
    m_container = openLibraryOrExit();
}

LunavekApp::LunavekApp(QApplication& app, std::unique_ptr<platform::ModelContainer> container)
    : m_app(app), m_container(std::move(container))
{
    setUp();
}

void LunavekApp::nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lunavek"));
    QGuiApplication::setDesktopFileName(QStringLiteral("lunavek"));
}

bool LunavekApp::claimLibrary()
{
    nameApplication();
    // One copy per library in a desktop session: the library's folder is
    // the scope, so a copy on other data (another data folder) runs apart.
    const QFileInfo folder(QFileInfo(defaultLibraryPath()).absolutePath());
    // canonicalFilePath() resolves symbolic links, so two routes to one folder give one scope, but
    // it returns an empty string for a folder that does not exist yet; the absolute path stands in
    // then.
    const QString scope = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
    m_instance = platform::SingleInstance::claim(QString::fromLatin1(applicationId), scope);
    switch (m_instance->role()) {
    case platform::SingleInstance::Role::primary:
        connect(m_instance.get(), &platform::SingleInstance::activationRequested, this, &LunavekApp::bringToFront);
        return true;
    case platform::SingleInstance::Role::alone:
        return true;
    case platform::SingleInstance::Role::handedOver:
        // Zero still counts as handed over: the checks ask whether the optional holds a value, not
        // what the value is.
        m_handover = 0;
        return false;
    case platform::SingleInstance::Role::ownerSilent:
        std::fputs("Lunavek is already running on this library but did not answer; this copy ends without opening "
                   "it.\n",
            stderr);
        m_handover = 1;
        return false;
    }
    return true;
}

void LunavekApp::bringToFront()
{
    ContentView* window = mainWindow();
    if (!window)
        window = openMainWindow();
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void LunavekApp::setUp()
{
    nameApplication();
    QGuiApplication::setWindowIcon(applicationIcon());
    installIconThemeFallback();
    // The language object takes a reference to the preferences, so they are created first; being
    // declared before it in the class, they are also destroyed after it.
    m_preferences = std::make_unique<platform::Preferences>();
    platform::Preferences::setShared(m_preferences.get());
    m_language = std::make_unique<AppLanguage>(*m_preferences);
    // The machine's services, once for every window.
    m_services = PageServices::desktop();
    // Logout, shutdown, a closed terminal or Ctrl+C leave like Ctrl+Q does,
    // so nothing typed is lost.
    m_terminationSignals = std::make_unique<platform::TerminationSignals>();
    connect(m_terminationSignals.get(), &platform::TerminationSignals::received, this, [this] { quit(); });
}

LunavekApp::~LunavekApp()
{
    // After a handover setUp() never ran, so m_preferences is null and the sync below would
    // dereference it.
    if (m_handover)
        return;
    // The windows go before the store they show.
    for (auto& window : m_windows)
        delete window.data();
    delete m_settings.data();
    // What the windows handed to the store as they went.
    savePendingEdits();
    m_preferences->sync();
}

platform::ModelContext& LunavekApp::mainContext()
{
    return m_container->mainContext();
}

ContentView* LunavekApp::openMainWindow()
{
    // Closed windows stay in the list as null pointers, so its size counts the windows opened so
    // far: the first gets "main", the second "main-2", and the third "main-3" even when the first
    // two are closed.
    const QString id
        = m_windows.isEmpty() ? QStringLiteral("main") : QStringLiteral("main-%1").arg(m_windows.size() + 1);
    auto* window = new ContentView(id, *m_container, nullptr, m_services);
    // Closing deletes the window, which turns its QPointer in m_windows null; mainWindow() skips
    // such entries, and deleting one in the destructor does nothing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    new VelmoraCommands(
        window, [this] { openSettings(); }, [this] { quit(); });
    m_windows.append(window);
    window->show();
    return window;
}

ContentView* LunavekApp::mainWindow() const
{
    for (const auto& window : m_windows) {
        if (window)
            return window;
    }
    return nullptr;
}

VelmoraCommands* LunavekApp::commands(ContentView* window) const
{
    return window ? window->findChild<VelmoraCommands*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

SettingsWindow* LunavekApp::openSettings()
{
    // Closing deletes the Settings window and clears this pointer, so the next call builds a new
    // one; a window still open keeps its position and is only raised.
    if (!m_settings) {
        m_settings = new SettingsWindow(*m_container, m_services);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        // Over the main window, on its screen and whole, rather than where
        // the window manager would put a new window.
        if (ContentView* main = mainWindow(); main && main->isVisible()) {
            m_settings->setScreen(main->screen());
            m_settings->setGeometry(windowPlacementOver(main, QSize(SettingsWindow::width, SettingsWindow::height)));
        }
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
    return m_settings;
}

void LunavekApp::quit()
{
    m_app.closeAllWindows();
    QCoreApplication::quit();
}

int LunavekApp::run()
{
    if (m_handover)
        return *m_handover;
    if (!mainWindow())
        openMainWindow();
    const int status = m_app.exec();
    // The screens leave on aboutToQuit and may hand their last edits to the
    // store after its own save there; those are saved here.
    savePendingEdits();
    return status;
}

void LunavekApp::savePendingEdits()
{
    if (!m_container)
        return;
    platform::ModelContext& context = m_container->mainContext();
    if (!context.hasChanges())
        return;
    // A failed save is only reported: the status run() returns stays the event loop's.
    if (auto saved = context.save(); !saved) {
        const QByteArray line
            = "Lunavek: the last changes could not be saved: " + saved.error().logText().toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

} // namespace lunavek
