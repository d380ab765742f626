#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Scheduler.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <vector>

namespace lunavek::platform {

struct CompletionState {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};

template <typename T = void> using Task = QCoro::Task<T>;

// Awaitable sleep on a Scheduler that resumes early, on the main thread, when
// the token is cancelled. co_await yields true when the time ran out and false
// when the token cut it short.
class CancellableSleep {
public:
    CancellableSleep(Scheduler& scheduler, double seconds, CancelToken token);
    ~CancellableSleep();

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept;

private:
    struct State;
    Scheduler& m_scheduler;
    double m_seconds;
    CancelToken m_token;
    std::shared_ptr<State> m_state;
};

inline CancellableSleep sleepFor(Scheduler& scheduler, double seconds, CancelToken token = CancelToken::none())
{
    return CancellableSleep(scheduler, seconds, std::move(token));
}

// A one-time event several coroutines can wait for: every awaiter resumes
// when complete() is called, and awaiting an already completed event does
// not suspend. Shared by copies. Main thread only.
class SharedCompletion {
public:
    SharedCompletion();

    void complete();
    bool isComplete() const { return m_state->done; }

    struct Awaiter {
        std::shared_ptr<CompletionState> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() const { return Awaiter { m_state }; }

    // An already completed event.
    static SharedCompletion completed();

private:
    std::shared_ptr<CompletionState> m_state;
};

} // namespace lunavek::platform
