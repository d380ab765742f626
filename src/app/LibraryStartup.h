#pragma once

#include "platform/async/Error.h"

#include <QString>

#include <memory>

namespace lunavek {

namespace platform {
class ModelContainer;
}

// The line written to standard error when the library cannot be opened:
// "Unable to open the Lunavek library: " and the error's text.
QString libraryOpenFailureMessage(const platform::Error& error);

// Opens the library at its default location. When it cannot be opened, writes
// libraryOpenFailureMessage to standard error and ends the process with a
// non-zero status at once: the program never runs without its library.
std::unique_ptr<platform::ModelContainer> openLibraryOrExit();

} // namespace lunavek
