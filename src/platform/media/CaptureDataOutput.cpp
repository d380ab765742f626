/*
 * Passes samples from the capture threads to the delegate on its queue. Installing a delegate
 * raises a generation number, and each posted task carries the number it was posted under, so a
 * task left over from an earlier delegate finds a mismatch and drops its sample. The count of
 * unfinished tasks decides when a video frame is late.
 */
#include "platform/media/CaptureDataOutput.h"

#include "platform/async/SerialQueue.h"

namespace lunavek::platform {

std::shared_ptr<CaptureDataOutput> CaptureDataOutput::make(CaptureMediaType mediaType)
{
    return std::shared_ptr<CaptureDataOutput>(new CaptureDataOutput(mediaType));
}

void CaptureDataOutput::setSampleBufferDelegate(Delegate delegate, SerialQueue* queue)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
    m_queue = m_delegate ? queue : nullptr;
    ++m_generation;
}

void CaptureDataOutput::deliver(CaptureSampleBuffer sample)
{
    Delegate delegate;
    SerialQueue* queue = nullptr;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        delegate = m_delegate;
        queue = m_queue;
        generation = m_generation;
    }
    if (!delegate || !queue)
        return;

    const bool dropsLate = m_mediaType == CaptureMediaType::video && m_discardsLateFrames;
    // With one frame still pending, the next video frame is counted and dropped here; audio skips
    // this test and queues up.
    if (dropsLate && m_pending.load() > 0) {
        ++m_droppedLate;
        return;
    }
    ++m_pending;
    std::weak_ptr<CaptureDataOutput> weakSelf = weak_from_this();
    queue->post([weakSelf, generation, delegate = std::move(delegate), sample = std::move(sample)] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        bool current = false;
        {
            // Released before the delegate runs, so the delegate may itself call
            // setSampleBufferDelegate().
            std::lock_guard lock(self->m_mutex);
            current = self->m_generation == generation;
        }
        if (current)
            delegate(*self, sample);
        --self->m_pending;
    });
}

} // namespace lunavek::platform
