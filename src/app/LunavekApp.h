#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

#include "app/SettingsWindow.h"
#include "shell/ContentView.h"

#include <QtWidgets/QApplication>

namespace lunavek {

namespace platform {
class Preferences;
}
class AppLanguage;
class VelmoraCommands;

// The application object: the settings, the interface language (applied to
// every window and switched live), the main window with its menu commands,
// and the Settings window.
class LunavekApp : public QObject {
    Q_OBJECT
public:
    explicit LunavekApp(QApplication& app);
    ~LunavekApp() override;

    // Opens the main window. Returns the exit status of the event loop.
    int run();

    platform::Preferences& preferences() { return *m_preferences; }
    AppLanguage& language() { return *m_language; }

    // Opens a main window (the first one keeps its scene storage under "main").
    ContentView* openMainWindow();
    ContentView* mainWindow() const;
    // Opens the Settings window, or brings it to the front.
    SettingsWindow* openSettings();
    SettingsWindow* settingsWindow() const { return m_settings; }
    VelmoraCommands* commands(ContentView* window) const;

    void quit();

private:
    QApplication& m_app;
    std::unique_ptr<platform::Preferences> m_preferences;
    std::unique_ptr<AppLanguage> m_language;
    QList<QPointer<ContentView>> m_windows;
    QPointer<SettingsWindow> m_settings;
};

} // namespace lunavek
