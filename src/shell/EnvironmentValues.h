#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace lunavek {

namespace platform {
class ModelContext;
}
class RecordingFileMonitor;
class ScriptItem;

// What a window hands down to every view inside it: the action that opens a
// new script draft, the action that lays a prompter session over the window,
// the window's recording file monitor and the store's context. A view finds
// them by walking up its parents; outside a main window the actions do
// nothing and there is no monitor.
struct EnvironmentValues {
    using PresentPrompterSession = std::function<void(const std::shared_ptr<ScriptItem>&)>;

    std::function<void()> newScript = [] {};
    PresentPrompterSession presentPrompterSession = [](const std::shared_ptr<ScriptItem>&) {};
    QPointer<RecordingFileMonitor> recordingFiles;
    QPointer<platform::ModelContext> modelContext;

    // Installs values for owner and everything below it.
    static void install(QWidget* owner, EnvironmentValues values);
    // The values of the nearest owner at or above widget, else the defaults.
    static EnvironmentValues of(const QWidget* widget);
};

} // namespace lunavek
