/*
 * Passes analyzer inputs from producers to a consumer through a bounded queue guarded by one
 * mutex. A consumer can block in waitNext or poll with tryNext when the handler fires. Ending
 * through finish leaves queued inputs to be read, while close discards them. Handlers run after
 * the mutex is released, so they can call back into the stream.
 */
#include "platform/recognizer/AnalyzerInputStream.h"

#include <algorithm>

namespace lunavek::platform {

AnalyzerInputStream::AnalyzerInputStream(int capacity) : m_capacity(std::max(1, capacity)) { }

void AnalyzerInputStream::yield(AnalyzerInput input)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        // A full queue drops its oldest input instead of blocking the producer: at capacity 2, A
        // and B become B and C.
        if (int(m_waiting.size()) >= m_capacity)
            m_waiting.pop_front();
        m_waiting.push_back(std::move(input));
    }
    m_changed.notify_all();
    notify();
}

void AnalyzerInputStream::finish()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
    }
    m_changed.notify_all();
    notify();
}

void AnalyzerInputStream::close()
{
    bool wasFinished;
    {
        std::lock_guard lock(m_mutex);
        wasFinished = m_finished;
        m_finished = true;
        m_waiting.clear();
    }
    m_changed.notify_all();
    if (!wasFinished)
        notify();
}

void AnalyzerInputStream::setOnAvailable(std::function<void()> onAvailable)
{
    bool callNow;
    std::shared_ptr<std::function<void()>> handler;
    {
        std::lock_guard lock(m_mutex);
        m_onAvailable = onAvailable ? std::make_shared<std::function<void()>>(std::move(onAvailable)) : nullptr;
        handler = m_onAvailable;
        // A handler set late is called at once if inputs wait or the stream has finished, so it
        // doesn't miss earlier events.
        callNow = handler && (m_finished || !m_waiting.empty());
    }
    if (callNow)
        (*handler)();
}

void AnalyzerInputStream::notify()
{
    std::shared_ptr<std::function<void()>> handler;
    {
        std::lock_guard lock(m_mutex);
        // This shared copy keeps the function alive during the call even if setOnAvailable
        // replaces it meanwhile.
        handler = m_onAvailable;
    }
    if (handler)
        (*handler)();
}

std::optional<AnalyzerInput> AnalyzerInputStream::tryNext()
{
    std::lock_guard lock(m_mutex);
    // Empty doesn't mean ended here; isEnded tells the two apart.
    if (m_waiting.empty())
        return std::nullopt;
    AnalyzerInput input = std::move(m_waiting.front());
    m_waiting.pop_front();
    return input;
}

std::optional<AnalyzerInput> AnalyzerInputStream::waitNext()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished || !m_waiting.empty(); });
    // Still empty after the wait means finished, so nullopt marks the end.
    if (m_waiting.empty())
        return std::nullopt;
    AnalyzerInput input = std::move(m_waiting.front());
    m_waiting.pop_front();
    return input;
}

bool AnalyzerInputStream::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool AnalyzerInputStream::isEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_finished && m_waiting.empty();
}

int AnalyzerInputStream::waitingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiting.size());
}

} // namespace lunavek::platform
