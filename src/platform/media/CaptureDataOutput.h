#pragma once

#include "platform/media/CaptureDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace lunavek::platform {

class SerialQueue;

// Where a capture session hands its camera frames (4:2:0 bi-planar, NV12) or
// its microphone audio (signed 16-bit interleaved). The delegate runs on the
// queue it was given, one sample at a time and in order; samples carry their
// presentation times on the session's one pipeline clock.
class CaptureDataOutput final : public std::enable_shared_from_this<CaptureDataOutput> {
public:
    using Delegate = std::function<void(const CaptureDataOutput& output, const CaptureSampleBuffer& sample)>;

    static std::shared_ptr<CaptureDataOutput> make(CaptureMediaType mediaType);

    CaptureMediaType mediaType() const { return m_mediaType; }

    // Video: drop a frame while the delegate still has the previous one,
    // instead of queueing frames up behind a slow delegate. On by default.
    void setAlwaysDiscardsLateVideoFrames(bool discards) { m_discardsLateFrames = discards; }
    bool alwaysDiscardsLateVideoFrames() const { return m_discardsLateFrames; }
    // Video: frames are flipped left to right, as a mirror shows the viewer.
    // Read when the session is configured.
    void setVideoMirrored(bool mirrored) { m_mirrored = mirrored; }
    bool isVideoMirrored() const { return m_mirrored; }

    // Installs the delegate and its queue; an empty delegate stops delivery.
    // Samples already handed to the queue for an earlier delegate are
    // dropped. The queue must outlive the running session.
    void setSampleBufferDelegate(Delegate delegate, SerialQueue* queue);

    bool hasSampleBufferDelegate() const
    {
        std::lock_guard lock(m_mutex);
        return bool(m_delegate);
    }

    // Called by the session on its capture threads.
    void deliver(CaptureSampleBuffer sample);
    // Samples handed to the queue that the delegate has not finished yet.
    int pendingDeliveries() const { return m_pending; }
    // Samples dropped as late since the output was made.
    quint64 droppedLateFrames() const { return m_droppedLate; }

private:
    explicit CaptureDataOutput(CaptureMediaType mediaType) : m_mediaType(mediaType) { }

    const CaptureMediaType m_mediaType;
    std::atomic<bool> m_discardsLateFrames { true };
    std::atomic<bool> m_mirrored { false };

    mutable std::mutex m_mutex; // guards the delegate, the queue and the generation
    Delegate m_delegate;
    SerialQueue* m_queue = nullptr;
    quint64 m_generation = 0;

    std::atomic<int> m_pending { 0 };
    std::atomic<quint64> m_droppedLate { 0 };
};

} // namespace lunavek::platform
