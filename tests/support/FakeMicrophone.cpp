/*
 * Plays a microphone through a stored handler: start installs it, push calls it and stop removes
 * it. A held start waits on a completion that either releaseStart() or stop() completes.
 */
#include "support/FakeMicrophone.h"

namespace lunavek::test {

using platform::Error;
using platform::Expected;
using platform::SharedCompletion;
using platform::Task;

Task<Expected<void>> FakeMicrophone::start(BufferHandler handler)
{
    stop();
    ++m_starts;
    if (m_hold) {
        SharedCompletion gate;
        m_pending = gate;
        m_pendingCancelled = false;
        co_await gate;
        // stop() while waiting cancels the start.
        if (m_pendingCancelled)
            co_return std::unexpected(Error::cancelled());
    }
    // Looked at after the wait, so a start cancelled while held leaves the failure for the next
    // one.
    if (m_nextFailure) {
        Error error = *m_nextFailure;
        m_nextFailure.reset();
        co_return std::unexpected(error);
    }
    {
        std::lock_guard lock(m_lock);
        m_handler = std::move(handler);
    }
    m_running = true;
    co_return {};
}

void FakeMicrophone::releaseStart()
{
    if (auto gate = std::exchange(m_pending, std::nullopt))
        gate->complete();
}

void FakeMicrophone::stop()
{
    if (auto gate = std::exchange(m_pending, std::nullopt)) {
        m_pendingCancelled = true;
        gate->complete();
    }
    m_running = false;
    std::lock_guard lock(m_lock);
    m_handler = nullptr;
}

bool FakeMicrophone::push(const platform::PcmBuffer& buffer)
{
    // Held during the handler call, so once stop() returns no call is under way. The handler must
    // not call stop() itself, as this mutex is not recursive.
    std::lock_guard lock(m_lock);
    if (!m_running || !m_handler)
        return false;
    m_handler(buffer);
    return true;
}

} // namespace lunavek::test
