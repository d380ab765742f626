/*
 * Passes audio buffers to the attached sink. Methods that call the sink first take a shared
 * pointer to it under the lock, which keeps it alive if another thread replaces it meanwhile. The
 * working order is attach(), setEnabled(true), buffers through forward(), then detach().
 */
#include "platform/media/CaptureAudioSampleRelay.h"

#include <utility>

namespace lunavek::platform {

void CaptureAudioSampleRelay::attach(std::shared_ptr<CaptureAudioSink> sink)
{
    std::shared_ptr<CaptureAudioSink> previous;
    {
        std::lock_guard lock(m_stateLock);
        previous = std::exchange(m_sink, std::move(sink));
        // Swapping sinks switches forwarding off even if it was on, so setEnabled(true) is needed
        // after each attach().
        m_enabled = false;
    }
    if (previous)
        previous->finish();
}

void CaptureAudioSampleRelay::detach()
{
    std::shared_ptr<CaptureAudioSink> previous;
    {
        std::lock_guard lock(m_stateLock);
        m_enabled = false;
        previous = std::move(m_sink);
        m_sink.reset();
    }
    if (previous) {
        previous->setEnabled(false);
        previous->finish();
    }
}

void CaptureAudioSampleRelay::setEnabled(bool on)
{
    std::shared_ptr<CaptureAudioSink> sink;
    {
        std::lock_guard lock(m_stateLock);
        // Enabling without a sink leaves the flag false, and a later attach() does not bring the
        // request back.
        m_enabled = on && m_sink != nullptr;
        sink = m_sink;
    }
    if (sink)
        sink->setEnabled(on);
}

void CaptureAudioSampleRelay::forward(const CaptureSampleBuffer& sample)
{
    std::shared_ptr<CaptureAudioSink> sink;
    {
        std::lock_guard lock(m_stateLock);
        if (!m_enabled)
            return;
        // A detach() that runs after this copy does not stop the current buffer: it still reaches
        // the old sink, possibly after finish().
        sink = m_sink;
    }
    if (sink)
        sink->appendSampleBuffer(sample);
}

void CaptureAudioSampleRelay::captureOutput(const void*, const CaptureSampleBuffer& sample)
{
    forward(sample);
}

bool CaptureAudioSampleRelay::isEnabled() const
{
    std::lock_guard lock(m_stateLock);
    return m_enabled;
}

bool CaptureAudioSampleRelay::hasSink() const
{
    std::lock_guard lock(m_stateLock);
    return m_sink != nullptr;
}

} // namespace lunavek::platform
