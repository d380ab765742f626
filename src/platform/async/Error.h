#pragma once

#include <QString>

#include <expected>

namespace lunavek::platform {

// What went wrong, in a form callers can branch on. The message is already
// localised (or is the underlying library's own text) and ready to show.
enum class ErrorKind {
    cancelled,
    io,
    // A database failure of no kind below.
    database,
    // No space is left where the data goes (the disk, a quota).
    diskFull,
    // Another program holds the data locked for longer than is waited.
    busy,
    // The data may be read but not written (permissions, a read-only disk).
    readOnly,
    // The stored data is damaged or is not what it should be.
    corrupt,
    // The change breaks a rule of the stored data.
    constraint,
    // What the change was for is no longer there (another program removed it).
    notFound,
    format,
    unsupported,
    unavailable,
    permission,
    invalidArgument,
    other,
};

struct Error {
    Error() = default;
    Error(ErrorKind kind, QString message, QString detail = {})
        : kind(kind), message(std::move(message)), detail(std::move(detail))
    {
    }

    ErrorKind kind = ErrorKind::other;
    QString message;
    // The underlying library's own text, for the log, when the message is
    // a sentence of ours; empty otherwise.
    QString detail;

    static Error cancelled() { return {ErrorKind::cancelled, QStringLiteral("cancelled")}; }
    // The text for the log: the library's own when there is one.
    const QString& logText() const { return detail.isEmpty() ? message : detail; }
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
