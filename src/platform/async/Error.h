#pragma once

#include <QString>

#include <expected>

namespace lunavek::platform {

// The kinds of what went wrong are listed in ErrorKind.h, which a file
// includes where it names one. Here the kind is only declared: most files
// pass errors on without naming a kind, and a new kind rebuilds only the
// files that do.
enum class ErrorKind;

// What went wrong, in a form callers can branch on. The message is already
// localised (or is the underlying library's own text) and ready to show.
struct Error {
    Error();
    Error(ErrorKind kind, QString message, QString detail = {})
        : kind(kind), message(std::move(message)), detail(std::move(detail))
    {
    }

    // ErrorKind::other unless given.
    ErrorKind kind;
    QString message;
    // The underlying library's own text, for the log, when the message is
    // a sentence of ours; empty otherwise.
    QString detail;

    static Error cancelled();
    // The text for the log: the library's own when there is one.
    const QString& logText() const { return detail.isEmpty() ? message : detail; }
    bool isCancellation() const;
    friend bool operator==(const Error&, const Error&) = default;
};

template <typename T> using Expected = std::expected<T, Error>;

// The error value of work that was cancelled or overtaken.
inline std::unexpected<Error> cancellation()
{
    return std::unexpected<Error>(Error::cancelled());
}

inline std::unexpected<Error> fail(ErrorKind kind, QString message)
{
    return std::unexpected<Error>(Error { kind, std::move(message) });
}

} // namespace lunavek::platform
