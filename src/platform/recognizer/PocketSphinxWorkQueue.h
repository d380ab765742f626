#pragma once

#include "platform/async/Coro.h"
#include "platform/async/SerialQueue.h"

#include <memory>
#include <optional>
#include <utility>

namespace lunavek::platform {

// Runs work on a worker queue and resumes the awaiting coroutine on the main
// thread with its value. The work must not touch main-thread objects.
template <typename T, typename Work> Task<T> runOnQueue(std::shared_ptr<SerialQueue> queue, Work work)
{
    struct Reply {
        std::optional<T> value;
        SharedCompletion done;
    };
    auto reply = std::make_shared<Reply>();
    queue->post([reply, work = std::move(work)]() mutable {
        T value = work();
        postToMain(nullptr, [reply, value = std::move(value)]() mutable {
            reply->value = std::move(value);
            reply->done.complete();
        });
    });
    queue.reset();
    co_await reply->done;
    co_return std::move(*reply->value);
}

} // namespace lunavek::platform
