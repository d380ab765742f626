#pragma once

#include "platform/async/Error.h"

namespace lunavek {

// A failed save of the library as the user reads it. A full disk becomes one
// sentence in the interface language (the disk is full, nothing was lost,
// free some space and try again) with SQLite's own text kept as the detail
// for the log; every other error is handed on as it is.
platform::Error wordedLibraryError(const platform::Error& error);

} // namespace lunavek
