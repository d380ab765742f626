#pragma once

#include <memory>

namespace lunavek {

namespace platform {
class CaptureSystem;
class Clock;
class DevicePermissions;
class FileReveal;
class ModelContext;
class Scheduler;
class SpeechRecognizer;
} // namespace platform
class DateClock;
class RecordingFileMonitor;

// What the screens use of the machine. The application builds the real ones
// once (desktop()) and hands them to every window; a test hands a window
// fakes. An empty field stands for the machine's own.
struct PageServices {
    std::shared_ptr<platform::SpeechRecognizer> recognizer;
    std::shared_ptr<platform::CaptureSystem> captureSystem;
    platform::Scheduler* scheduler = nullptr;
    const platform::Clock* clock = nullptr; // uptime, for sessions
    const DateClock* dateClock = nullptr; // the date, for the libraries
    platform::DevicePermissions* permissions = nullptr;
    platform::FileReveal* fileReveal = nullptr;

    // The pocketsphinx recogniser, this machine's cameras and microphones,
    // the Qt event loop, the system clocks, the system's device permissions
    // and the desktop's file manager.
    static PageServices desktop();
};

// What a page factory builds a screen from: the window's store context and
// recording file monitor, and the services.
struct PageContext {
    platform::ModelContext* context = nullptr;
    RecordingFileMonitor* recordingFiles = nullptr;
    PageServices services;
};

} // namespace lunavek
