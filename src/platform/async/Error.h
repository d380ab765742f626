#pragma once

#include <QString>

#include <expected>

namespace lunavek::platform {

// What went wrong, in a form callers can branch on. The message is already
// localised (or is the underlying library's own text) and ready to show.
enum class ErrorKind {
    cancelled,
    io,
    database,
    format,
    unsupported,
    unavailable,
    permission,
    invalidArgument,
    other,
};

struct Error {
    ErrorKind kind = ErrorKind::other;
    QString message;

    static Error cancelled() { return {ErrorKind::cancelled, QStringLiteral("cancelled")}; }
    bool isCancellation() const { return kind == ErrorKind::cancelled; }
    friend bool operator==(const Error&, const Error&) = default;
};

template <typename T>
using Expected = std::expected<T, Error>;

// The error value of work that was cancelled or overtaken.
inline std::unexpected<Error> cancellation()
{
    return std::unexpected<Error>(Error::cancelled());
}

inline std::unexpected<Error> fail(ErrorKind kind, QString message)
{
    return std::unexpected<Error>(Error{kind, std::move(message)});
}

} // namespace lunavek::platform
