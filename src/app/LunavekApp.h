#pragma once

#include "app/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/PageServices.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

#include <QtWidgets/QApplication>

namespace lunavek {

namespace platform {
class ModelContainer;
class ModelContext;
class Preferences;
class SingleInstance;
class TerminationSignals;
} // namespace platform
class AppLanguage;
class VelmoraCommands;

// The application object: the settings, the library's store (opened once,
// before any window, and shared by every window), the interface language
// (applied to every window and switched live), the main window with its
// menu commands, and the Settings window.
class LunavekApp : public QObject {
    Q_OBJECT
public:
    // The application's name on the session bus, before the library's scope.
    static constexpr const char* applicationId = "org.lunavek.Lunavek";

    // Opens the store; when it cannot be opened the program ends here with
    // "Unable to open the Lunavek library: " and the reason on standard error.
    // When a copy of the program is already running on the same library in
    // this desktop session, nothing is opened (neither the settings nor the
    // library): that copy is asked to bring its window to the front and
    // run() returns at once, 0 when it answered.
    explicit LunavekApp(QApplication& app);
    // The same with what the screens use of the machine replaced by
    // services (an empty field stands for the machine's own): tests on
    // synthetic devices.
    LunavekApp(QApplication& app, PageServices services);
    // With a store already opened (tests).
    LunavekApp(QApplication& app, std::unique_ptr<platform::ModelContainer> container);
    ~LunavekApp() override;

    // Opens the main window (unless one is open already). Returns the exit
    // status of the event loop, once
    // everything that hooks into the application's leaving
    // (QCoreApplication::aboutToQuit) has run and the main context is saved.
    int run();
    // Whether this start handed over to a copy already running.
    bool handedOver() const { return m_handover.has_value(); }

    platform::Preferences& preferences() { return *m_preferences; }
    // The library's store, opened before any window; lives as long as the app.
    platform::ModelContainer& container() { return *m_container; }
    platform::ModelContext& mainContext();
    AppLanguage& language() { return *m_language; }

    // Opens a main window (the first one keeps its scene storage under "main").
    ContentView* openMainWindow();
    ContentView* mainWindow() const;
    // Opens the Settings window, or brings it to the front.
    SettingsWindow* openSettings();
    SettingsWindow* settingsWindow() const { return m_settings; }
    VelmoraCommands* commands(ContentView* window) const;

    // Leaves the application the normal way: every window is asked to
    // close, the event loop ends, QCoreApplication::aboutToQuit is emitted
    // and pending edits are saved. SIGTERM, SIGINT and SIGHUP come here too.
    void quit();

private:
    static void nameApplication();
    // Claims the library for this copy; false when another copy has it.
    bool claimLibrary();
    // Another start handed over: the main window comes to the front.
    void bringToFront();
    void setUp();
    void savePendingEdits();

    QApplication& m_app;
    std::unique_ptr<platform::Preferences> m_preferences;
    std::unique_ptr<AppLanguage> m_language;
    std::unique_ptr<platform::ModelContainer> m_container;
    PageServices m_services;
    QList<QPointer<ContentView>> m_windows;
    QPointer<SettingsWindow> m_settings;
    std::unique_ptr<platform::TerminationSignals> m_terminationSignals;
    std::unique_ptr<platform::SingleInstance> m_instance;
    // The exit status once this start has handed over to a running copy.
    std::optional<int> m_handover;
};

} // namespace lunavek
