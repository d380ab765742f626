#pragma once

#include "ui/RootTab.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

namespace lunavek {

// The menu bar of a main window. New and Save act on the script of this
// window, Go switches its tab, Settings opens the Settings window and Quit
// ends the program. New and Go are enabled while the window offers its
// actions, Save while the focused editor offers its save action; a command
// reads the action at the moment it runs and does nothing if it has gone.
// View toggles the window's full screen (F11), where the menu bar is hidden
// and the keys of its commands still work; nothing of it is kept. Titles follow the
// interface language live.
class VelmoraCommands : public QObject {
    Q_OBJECT
public:
    VelmoraCommands(QMainWindow* window, std::function<void()> openSettings, std::function<void()> quit);

    QAction* newScriptAction() const { return m_newScript; }
    QAction* saveAction() const { return m_save; }
    QAction* goAction(RootTab tab) const { return m_go.value(tab); }
    QAction* settingsAction() const { return m_settings; }
    QAction* quitAction() const { return m_quit; }
    QAction* fullScreenAction() const { return m_fullScreen; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* goMenu() const { return m_goMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }

    // Re-reads what the window offers (the focus moved, a value changed).
    void updateEnabled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void runNewScript();
    void runSave();
    void runGo(RootTab tab);
    void toggleFullScreen();
    void fullScreenChanged();

    // Held as a plain widget: the focus and action lookups need no more, and
    // they still run while the window tears its children down, when it is no
    // longer a main window.
    QPointer<QWidget> m_window;
    QMenu* m_fileMenu;
    QMenu* m_goMenu;
    QMenu* m_viewMenu;
    QAction* m_newScript;
    QAction* m_save;
    QAction* m_settings;
    QAction* m_quit;
    QAction* m_fullScreen;
    QHash<RootTab, QAction*> m_go;
};

} // namespace lunavek
