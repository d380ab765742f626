#pragma once

#include "platform/media/PcmBuffer.h"

#include <memory>
#include <mutex>

namespace lunavek {

class AnalyzerAudioSink;

// Hands microphone buffers from the audio thread to the speech engine's
// current sink. It has no switch of its own: the sink's enabled state gates
// the audio, and buffers that come while no sink is attached are dropped.
//
// attach() and detach() come from the main thread, append() from the audio
// thread. The lock only guards which sink is current; the sink is always
// called after the lock is released, so the relay's lock and the sink's are
// never held together.
class SpeechAudioBufferRelay {
public:
    // Makes sink current and switches it on; the previous sink, if any, is
    // finished.
    void attach(std::shared_ptr<AnalyzerAudioSink> sink);
    // Switches the current sink off and finishes it; the relay then has none.
    void detach();
    // One microphone buffer, for the current sink if there is one.
    void append(const platform::PcmBuffer& buffer);

    bool hasSink() const;

private:
    mutable std::mutex m_stateLock;
    std::shared_ptr<AnalyzerAudioSink> m_sink;
};

} // namespace lunavek
