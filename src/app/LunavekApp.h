#pragma once

#include <QObject>

#include <memory>

#include <QtWidgets/QMainWindow>

class QApplication;
class QListWidget;
class QLabel;

namespace lunavek {

namespace platform {
class ModelContainer;
class ModelContext;
class Preferences;
}
class AppLanguage;

// The first main window: the four tabs and a title page for each.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QListWidget* m_sidebar = nullptr;
    QLabel* m_page = nullptr;
};

// The application object: settings, the interface language and the windows.
class LunavekApp : public QObject {
    Q_OBJECT
public:
    explicit LunavekApp(QApplication& app);
    ~LunavekApp() override;

    // Opens the main window. Returns the exit status of the event loop.
    int run();

    platform::Preferences& preferences() { return *m_preferences; }
    // The library's store, opened before any window; lives as long as the app.
    platform::ModelContainer& container() { return *m_container; }
    platform::ModelContext& mainContext();
    AppLanguage& language() { return *m_language; }
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    void openMainWindow();

private:
    QApplication& m_app;
    std::unique_ptr<platform::Preferences> m_preferences;
    std::unique_ptr<AppLanguage> m_language;
    std::unique_ptr<platform::ModelContainer> m_container;
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace lunavek
