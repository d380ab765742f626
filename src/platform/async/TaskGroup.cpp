#include "platform/async/TaskGroup.h"

#include <QMetaObject>

namespace lunavek::platform {

void TaskGroup::Handle::cancel() const
{
    if (m_state)
        m_state->token.cancel();
}

bool TaskGroup::Handle::isRunning() const
{
    return m_state && !m_state->finished;
}

bool TaskGroup::Handle::isCancelled() const
{
    return m_state && m_state->token.isCancelled();
}

CancelToken TaskGroup::Handle::token() const
{
    return m_state ? m_state->token : CancelToken::none();
}

TaskGroup::TaskGroup(QObject* parent) : QObject(parent) { }

TaskGroup::~TaskGroup()
{
    cancelAll();
}

TaskGroup::Handle TaskGroup::start(Body body)
{
    auto state = std::make_shared<Handle::State>();
    // Entries whose task state is gone are dropped here, so the list does not grow with every task
    // ever started.
    std::erase_if(m_tasks, [](const std::weak_ptr<Handle::State>& t) { return t.expired(); });
    m_tasks.push_back(state);
    // Counted now, not when the body runs, so whenIdle() called right after start() waits for this
    // task.
    ++m_running;
    QMetaObject::invokeMethod(
        this,
        [this, state, body = std::move(body)]() mutable {
            if (state->token.isCancelled()) {
                finish(state);
                return;
            }
            run(std::move(body), state);
        },
        Qt::QueuedConnection);
    return Handle(state);
}

Task<> TaskGroup::run(Body body, std::shared_ptr<Handle::State> state)
{
    // The group lives until it is idle, so this frame may come back to it.
    Task<> task = body(state->token);
    co_await task;
    finish(state);
}

void TaskGroup::finish(const std::shared_ptr<Handle::State>& state)
{
    if (state->finished)
        return;
    state->finished = true;
    if (--m_running > 0)
        return;
    // The list is moved out first: a waiter that starts a task and calls whenIdle() again then
    // adds to m_idleWaiters, not to the vector being walked.
    auto waiters = std::move(m_idleWaiters);
    m_idleWaiters.clear();
    emit becameIdle();
    for (auto& fn : waiters)
        fn();
}

void TaskGroup::cancelAll()
{
    for (const auto& weak : m_tasks)
        if (auto state = weak.lock())
            state->token.cancel();
}

void TaskGroup::whenIdle(std::function<void()> fn)
{
    if (m_running == 0) {
        fn();
        return;
    }
    m_idleWaiters.push_back(std::move(fn));
}

} // namespace lunavek::platform
