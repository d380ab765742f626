/*
 * Swaps or copies the current sink under the lock, then works on a local shared_ptr, which keeps
 * the sink alive through the call even if another thread replaces it meanwhile.
 */
#include "speech/SpeechAudioBufferRelay.h"

#include "speech/AnalyzerAudioSink.h"

namespace lunavek {

void SpeechAudioBufferRelay::attach(std::shared_ptr<AnalyzerAudioSink> sink)
{
    std::shared_ptr<AnalyzerAudioSink> previous;
    {
        std::lock_guard lock(m_stateLock);
        previous = std::exchange(m_sink, sink);
    }
    // Attaching the current sink again must not finish it, only switch it on.
    if (previous && previous != sink)
        previous->finish();
    if (sink)
        sink->setEnabled(true);
}

void SpeechAudioBufferRelay::detach()
{
    std::shared_ptr<AnalyzerAudioSink> sink;
    {
        std::lock_guard lock(m_stateLock);
        sink = std::exchange(m_sink, nullptr);
    }
    if (sink) {
        sink->setEnabled(false);
        sink->finish();
    }
}

void SpeechAudioBufferRelay::append(const platform::PcmBuffer& buffer)
{
    std::shared_ptr<AnalyzerAudioSink> sink;
    {
        std::lock_guard lock(m_stateLock);
        // An append that copied the pointer just before a detach() can still reach the sink
        // afterwards.
        sink = m_sink;
    }
    if (sink)
        sink->append(buffer);
}

bool SpeechAudioBufferRelay::hasSink() const
{
    std::lock_guard lock(m_stateLock);
    return m_sink != nullptr;
}

} // namespace lunavek
