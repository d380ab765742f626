#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace lunavek::platform {

// The asynchronous tasks of one owner, usually coroutines that capture the
// owner itself. Each task gets a cancel token of its own; cancelAll() cancels
// every one, and whenIdle() runs its function only once no task is suspended
// any more, so an owner can be destroyed without a coroutine resuming into a
// dead object.
//
// A task's body starts on the next turn of the event loop, not inside
// start(); a task cancelled before then never starts. Main thread only.
class TaskGroup : public QObject {
    Q_OBJECT
public:
    using Body = std::function<Task<>(CancelToken)>;

    // One task of the group. Copies refer to the same task; a default
    // handle refers to none.
    class Handle {
    public:
        Handle() = default;
        // Asks the task to stop; it notices at its next check of the token.
        void cancel() const;
        // Started (or about to start) and not yet finished.
        bool isRunning() const;
        bool isCancelled() const;
        CancelToken token() const;

    private:
        friend class TaskGroup;
        struct State {
            CancelToken token;
            bool finished = false;
        };
        explicit Handle(std::shared_ptr<State> state) : m_state(std::move(state)) { }
        std::shared_ptr<State> m_state;
    };

    explicit TaskGroup(QObject* parent = nullptr);
    // Cancels every task. Destroy the group only when it is idle: a task
    // that resumes later would find it gone.
    ~TaskGroup() override;

    // Schedules body for the next event-loop turn with the task's token.
    Handle start(Body body);
    // Cancels every task of the group.
    void cancelAll();
    // Tasks started or about to start that have not finished.
    int runningCount() const { return m_running; }
    bool isIdle() const { return m_running == 0; }
    // Runs fn once no task runs any more: at once when the group is idle.
    void whenIdle(std::function<void()> fn);

signals:
    void becameIdle();

private:
    Task<> run(Body body, std::shared_ptr<Handle::State> state);
    void finish(const std::shared_ptr<Handle::State>& state);

    std::vector<std::weak_ptr<Handle::State>> m_tasks;
    std::vector<std::function<void()>> m_idleWaiters;
    int m_running = 0;
};

} // namespace lunavek::platform
