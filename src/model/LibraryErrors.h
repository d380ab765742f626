#pragma once

#include "platform/async/Error.h"

namespace lunavek {

// A failed operation on the library as the user reads it: one sentence in
// the interface language for each kind of failure (a full disk, a library
// locked by another program, one that is read-only, a disk error, a damaged
// file, a broken rule, a record that is no longer there) and one general
// sentence for the rest, with the store's own text (SQLite's) kept as the
// detail for the log. A cancellation is handed on as it is.
platform::Error wordedLibraryError(const platform::Error& error);

} // namespace lunavek
