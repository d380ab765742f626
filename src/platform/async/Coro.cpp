#include "platform/async/Coro.h"

#include <QCoreApplication>

namespace lunavek::platform {

struct CancellableSleep::State {
    std::coroutine_handle<> handle;
    bool resumed = false;
    bool completed = false;
    TimerHandle timer;
    quint64 cancelId = 0;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

CancellableSleep::CancellableSleep(Scheduler& scheduler, double seconds, CancelToken token)
    : m_scheduler(scheduler), m_seconds(seconds), m_token(std::move(token)), m_state(std::make_shared<State>())
{
}

CancellableSleep::~CancellableSleep()
{
    m_state->timer.cancel();
    if (m_state->cancelId)
        m_token.removeCallback(m_state->cancelId);
}

bool CancellableSleep::await_ready() const noexcept
{
    // An already cancelled token skips the suspension; completed is still false, so the co_await
    // yields false.
    return m_token.isCancelled();
}

void CancellableSleep::await_suspend(std::coroutine_handle<> handle)
{
    auto state = m_state;
    state->handle = handle;
    auto resume = [weak = std::weak_ptr<State>(state)](bool completed) {
        // This reference keeps the state alive through resume(), during which the coroutine may
        // destroy the sleep.
        auto s = weak.lock();
        if (!s || s->resumed)
            return;
        s->resumed = true;
        s->completed = completed;
        s->timer.cancel();
        s->handle.resume();
    };
    state->timer = m_scheduler.singleShot(m_seconds, [resume] { resume(true); });
    state->cancelId = m_token.onCancel(state->context.get(), [resume] { resume(false); });
}

bool CancellableSleep::await_resume() const noexcept
{
    return m_state->completed;
}

SharedCompletion::SharedCompletion() : m_state(std::make_shared<CompletionState>()) { }

SharedCompletion SharedCompletion::completed()
{
    SharedCompletion c;
    c.m_state->done = true;
    return c;
}

void SharedCompletion::complete()
{
    if (m_state->done)
        return;
    m_state->done = true;
    // Moved to a local first, because a resumed coroutine may destroy this event while the loop is
    // still running.
    auto waiters = std::move(m_state->waiters);
    m_state->waiters.clear();
    for (auto h : waiters)
        h.resume();
}

bool SharedCompletion::Awaiter::await_ready() const noexcept
{
    return state->done;
}

void SharedCompletion::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    state->waiters.push_back(handle);
}

} // namespace lunavek::platform
