#pragma once

#include "platform/async/Error.h"

namespace lunavek::platform {

// The kind of an Error, for the files that make one or branch on it.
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

} // namespace lunavek::platform
