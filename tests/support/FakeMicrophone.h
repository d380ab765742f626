#pragma once

#include "platform/async/Coro.h"
#include "platform/media/MicrophoneSource.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace lunavek::test {

// A microphone whose audio the test pushes by hand. Starts succeed at once
// unless told to fail or to wait for releaseStart().
class FakeMicrophone final : public platform::MicrophoneSource {
public:
    platform::Task<platform::Expected<void>> start(BufferHandler handler) override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    // The next start fails with this error.
    void failNextStart(platform::Error error) { m_nextFailure = std::move(error); }
    // Starts wait until releaseStart() (or stop()).
    void holdStarts(bool hold) { m_hold = hold; }
    void releaseStart();
    bool isStartPending() const { return m_pending.has_value(); }

    // Hands buffer to the handler on the calling thread, as the audio thread
    // would; false (and nothing done) when not running.
    bool push(const platform::PcmBuffer& buffer);

    int startCount() const { return m_starts; }

private:
    mutable std::mutex m_lock; // guards m_handler against push from another thread
    BufferHandler m_handler;
    std::atomic<bool> m_running = false;
    bool m_hold = false;
    std::optional<platform::Error> m_nextFailure;
    std::optional<platform::SharedCompletion> m_pending;
    bool m_pendingCancelled = false;
    int m_starts = 0;
};

} // namespace lunavek::test
