#pragma once

#include "platform/media/CaptureSampleBuffer.h"

#include <memory>
#include <mutex>

namespace lunavek {

class AnalyzerAudioSink;

// Forwards the camera's audio sample buffers to the recording follower's
// current sink, only while a sink is attached and forwarding is enabled.
// Owned by the camera recorder for its whole life (handed to the follower
// as a shared pointer that the follower only keeps weakly); its movie writer
// calls forward() on the writer queue for every audio sample it receives.
//
// attach(), detach() and setEnabled() come from the main thread. The lock
// guards the sink and the switch only; the sink is always called after the
// lock is released, so the relay's lock and the sink's are never nested.
class CaptureAudioSampleRelay {
public:
    // Makes sink current, forwarding off; the previous sink, if any, is
    // finished. The new sink is not switched on here.
    void attach(std::shared_ptr<AnalyzerAudioSink> sink);
    // Forwarding off; the current sink is switched off and finished, and
    // the relay has none.
    void detach();
    // Forwarding on or off; on only takes hold while a sink is attached.
    // The current sink is switched on or off with it. The camera recorder
    // calls it with false when a take pauses or stops.
    void setEnabled(bool on);
    // One camera audio sample buffer (writer queue).
    void forward(const platform::CaptureSampleBuffer& sample);

    bool isEnabled() const;
    bool hasSink() const;

private:
    mutable std::mutex m_stateLock;
    std::shared_ptr<AnalyzerAudioSink> m_sink;
    bool m_enabled = false;
};

} // namespace lunavek
