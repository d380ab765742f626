/*
 * Opens the library for the application, or prints one line with the reason and ends the process,
 * so the caller has no failure to handle.
 */
#include "app/LibraryStartup.h"

#include "model/LibrarySchema.h"
#include "platform/store/ModelContainer.h"

#include <cstdio>
#include <cstdlib>

namespace lunavek {

QString libraryOpenFailureMessage(const platform::Error& error)
{
    return QStringLiteral("Unable to open the Lunavek library: ") + error.message;
}

std::unique_ptr<platform::ModelContainer> openLibraryOrExit()
{
    auto container = openLibrary();
    if (!container) {
        const QByteArray line = libraryOpenFailureMessage(container.error()).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        // std::_Exit runs no destructors or exit handlers and need not flush streams, so the line
        // must go out first.
        std::fflush(stderr);
        // No window exists yet and nothing has been written: stop here.
        std::_Exit(EXIT_FAILURE);
    }
    return std::move(*container);
}

} // namespace lunavek
