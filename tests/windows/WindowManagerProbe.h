#pragma once

#include <QMargins>
#include <QString>
#include <QStringList>

#include <QtWidgets/QWidget>

#include <optional>

namespace lunavek::test {

// What the X server and its window manager hold about a window, read with
// xprop as any other client would see it.
class WindowManagerProbe {
public:
    struct Hints {
        bool managed = false; // the window manager has taken the window
        WId transientFor = 0;
        QStringList allowedActions; // _NET_WM_ACTION_… the manager offers
        QStringList windowTypes; // _NET_WM_WINDOW_TYPE, first choice first
        std::optional<QMargins> frameExtents; // the manager's frame around it
        QString text; // what xprop said, for a failure message
    };

    // An X server with a window manager that says so on the root window.
    static bool available();
    // The hints of window's top level, once the manager has taken it (or
    // what there is after five seconds).
    static Hints read(QWidget* window);
    // The whole screen with the manager's frames, as the user sees it, to
    // <build>/grabs/windows/<folder>/<name>.png; returns the path.
    static QString grabScreen(const QString& folder, const QString& name);
};

} // namespace lunavek::test
