#pragma once

#include "platform/media/CaptureAudioSink.h"
#include "platform/media/CaptureSampleBuffer.h"

#include <memory>
#include <mutex>

namespace lunavek::platform {

// Hands the camera's audio buffers on to the speech engine's sink while a
// sink is attached and forwarding is enabled. The camera recorder owns it
// and lends it to the recording speech follower, which alone attaches sinks
// and switches forwarding; the recorder only detaches when its session stops.
//
// Threads: attach, detach and setEnabled come from the main thread,
// forward from the capture writer queue. The lock guards only the sink and
// the flag; the sink is always called after the lock is released, so the
// relay's lock and the sink's are never held together.
class CaptureAudioSampleRelay {
public:
    CaptureAudioSampleRelay() = default;
    CaptureAudioSampleRelay(const CaptureAudioSampleRelay&) = delete;
    CaptureAudioSampleRelay& operator=(const CaptureAudioSampleRelay&) = delete;

    // Takes the new sink (not enabled) and finishes the previous one.
    void attach(std::shared_ptr<CaptureAudioSink> sink);
    // Disables and drops the sink, which is switched off and finished.
    void detach();
    // Forwarding is on only with a sink; the sink is switched as asked.
    void setEnabled(bool on);
    // One camera audio buffer: to the sink when enabled, else dropped.
    void forward(const CaptureSampleBuffer& sample);
    // The audio output's callback: forwards as forward() does.
    void captureOutput(const void* output, const CaptureSampleBuffer& sample);

    bool isEnabled() const;
    bool hasSink() const;

private:
    mutable std::mutex m_stateLock;
    std::shared_ptr<CaptureAudioSink> m_sink;
    bool m_enabled = false;
};

} // namespace lunavek::platform
