#pragma once

// Lets a Task's result be an Expected of a type that can be made from
// nullptr (shared_ptr, unique_ptr, optional<shared_ptr>, std::function...).
//
// Awaiting a Task compares its coroutine handle with nullptr. Under GCC 12
// that comparison also looks at std::expected's comparison with any value
// (the handle's promise names the Expected, so its friends are candidates),
// whose exception specification then depends on itself: the program does not
// compile. An exact comparison of the handle with nullptr, found in the
// promise's namespace, wins the overload resolution and keeps the expected
// one out of it. Include this before awaiting such a Task.

#include <QCoro/QCoroTask>

#include <coroutine>
#include <cstddef>

namespace QCoro::detail {

template <typename T> constexpr bool operator==(std::coroutine_handle<TaskPromise<T>> handle, std::nullptr_t) noexcept
{
    return !handle;
}

} // namespace QCoro::detail
