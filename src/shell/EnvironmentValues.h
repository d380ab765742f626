#pragma once

#include <QPointer>

#include <functional>

class QWidget;

namespace lunavek {

class RecordingFileMonitor;
class ScriptItem;

// What a main window hands down to every view inside it: the action that
// opens a new script draft, the action that lays a prompter session over the
// window, and the window's recording file monitor. A view finds them by
// walking up its parents; outside any window the actions do nothing and
// there is no monitor.
struct EnvironmentValues {
    std::function<void()> newScript = [] {};
    std::function<void(ScriptItem*)> presentPrompterSession = [](ScriptItem*) {};
    QPointer<RecordingFileMonitor> recordingFiles;

    // Installs values for owner and everything below it.
    static void install(QWidget* owner, EnvironmentValues values);
    // The values of the nearest owner at or above widget, else the defaults.
    static EnvironmentValues of(const QWidget* widget);
};

} // namespace lunavek
