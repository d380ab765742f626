#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/PcmBuffer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lunavek::platform {

// One buffer of audio for the analyzer and where it starts on the run's
// audio timeline (frames submitted so far, at the analyzer's sample rate).
struct AnalyzerInput {
    std::shared_ptr<const PcmBuffer> buffer;
    MediaTime bufferStartTime;
};

// The audio road from a sink to an analyzer: a bounded queue that keeps the
// newest inputs not yet taken (24 by default). When it is full, yielding
// drops the oldest waiting input, so a recogniser that falls behind holds a
// bounded amount of audio and catches up with the newest speech.
//
// Shared (shared_ptr) by its two ends, thread-safe throughout:
// - producing end (the sink, on an audio thread): yield(), finish();
// - consuming end (one analyzer, on any one thread): setOnAvailable(),
//   tryNext(), waitNext(), close().
// The stream ends when finish() or close() is called; after the end,
// yielding is ignored, and the consumer takes what is still waiting (after
// finish) and then sees the end.
class AnalyzerInputStream {
public:
    static constexpr int defaultCapacity = 24;

    explicit AnalyzerInputStream(int capacity = defaultCapacity);

    // --- Producing end ---
    // Queues an input; drops the oldest waiting one when full; ignored once
    // the stream has ended.
    void yield(AnalyzerInput input);
    // Ends the stream: no more inputs; what waits can still be taken.
    void finish();

    // --- Consuming end ---
    // Called on the producing thread whenever an input was queued or the
    // stream ended; called at once when set on a stream that has inputs
    // waiting or has ended. Keep it short (e.g. post to a worker); it runs
    // with no lock held and must not call back into yield(). A handler that
    // was just replaced may still run once on a producing thread, so it must
    // not rely on its consumer being alive (hold a weak reference).
    void setOnAvailable(std::function<void()> onAvailable);
    // The oldest waiting input, or none when nothing waits.
    std::optional<AnalyzerInput> tryNext();
    // Blocks until an input waits (returned) or the stream has ended with
    // nothing waiting (none). For a consumer on a worker thread.
    std::optional<AnalyzerInput> waitNext();
    // Ends the stream and discards what waits (the analyzer stops at once).
    void close();

    // Finished or closed.
    bool isFinished() const;
    // Finished or closed, with nothing left to take.
    bool isEnded() const;
    int capacity() const { return m_capacity; }
    int waitingCount() const;

private:
    void notify();

    const int m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<AnalyzerInput> m_waiting;
    bool m_finished = false;
    std::shared_ptr<std::function<void()>> m_onAvailable;
};

} // namespace lunavek::platform
