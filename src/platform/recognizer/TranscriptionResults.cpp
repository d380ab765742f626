#include "platform/recognizer/TranscriptionResults.h"

#include "platform/async/SerialQueue.h"

#include <coroutine>
#include <deque>
#include <mutex>

namespace lunavek::platform {

struct TranscriptionResults::State {
    std::mutex mutex;
    std::deque<TranscriptionResult> results;
    bool ended = false;
    std::optional<Error> failure;
    std::coroutine_handle<> waiter;
    bool resumePosted = false;

    // Main thread: resumes the waiting consumer, if any.
    static void resumeWaiter(const std::shared_ptr<State>& state)
    {
        std::coroutine_handle<> handle;
        {
            std::lock_guard lock(state->mutex);
            state->resumePosted = false;
            handle = std::exchange(state->waiter, nullptr);
        }
        if (handle)
            handle.resume();
    }

    // Any thread, with the lock held by the caller released afterwards.
    void wakeLocked(const std::shared_ptr<State>& self)
    {
        if (!waiter || resumePosted)
            return;
        resumePosted = true;
        postToMain(nullptr, [weak = std::weak_ptr<State>(self)] {
            if (auto state = weak.lock())
                resumeWaiter(state);
        });
    }
};

namespace {

// Suspends the consumer until the producer or the token wakes it. Wake-ups
// may be spurious; the caller looks at the state again after each. Copies
// share one registration (the awaiter may be copied on its way into the
// coroutine machinery).
struct WaitForResult {
    struct Registration {
        CancelToken token;
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
        quint64 cancelId = 0;
    };
    std::shared_ptr<TranscriptionResults::State> state;
    std::shared_ptr<Registration> registration;

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        {
            std::lock_guard lock(state->mutex);
            if (!state->results.empty() || state->ended)
                return false;
            state->waiter = handle;
        }
        registration->cancelId
            = registration->token.onCancel(registration->context.get(), [weak = std::weak_ptr(state)] {
                  if (auto s = weak.lock())
                      TranscriptionResults::State::resumeWaiter(s);
              });
        return true;
    }
    void await_resume()
    {
        if (registration->cancelId)
            registration->token.removeCallback(std::exchange(registration->cancelId, 0));
    }
};

} // namespace

TranscriptionResults::TranscriptionResults() : m_state(std::make_shared<State>()) { }

TranscriptionResults::~TranscriptionResults() = default;

void TranscriptionResults::push(TranscriptionResult result)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->ended)
        return;
    m_state->results.push_back(std::move(result));
    m_state->wakeLocked(m_state);
}

void TranscriptionResults::finish()
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->ended)
        return;
    m_state->ended = true;
    m_state->wakeLocked(m_state);
}

void TranscriptionResults::fail(Error error)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->ended)
        return;
    m_state->ended = true;
    m_state->failure = std::move(error);
    m_state->wakeLocked(m_state);
}

bool TranscriptionResults::isEnded() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->ended && m_state->results.empty();
}

Task<Expected<std::optional<TranscriptionResult>>> TranscriptionResults::next(CancelToken token)
{
    // Keep the state alive across the wait even if this object goes away.
    const std::shared_ptr<State> state = m_state;
    for (;;) {
        if (token.isCancelled())
            co_return std::unexpected(Error::cancelled());
        {
            std::lock_guard lock(state->mutex);
            if (!state->results.empty()) {
                TranscriptionResult result = std::move(state->results.front());
                state->results.pop_front();
                co_return std::optional<TranscriptionResult>(std::move(result));
            }
            if (state->ended) {
                if (state->failure)
                    co_return std::unexpected(*state->failure);
                co_return std::optional<TranscriptionResult>();
            }
        }
        // A named awaiter: GCC 12 mishandles temporaries with destructors
        // inside co_await expressions.
        WaitForResult wait { state, std::make_shared<WaitForResult::Registration>(token) };
        co_await wait;
    }
}

} // namespace lunavek::platform
