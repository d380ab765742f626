#pragma once

#include <QString>

namespace lunavek::platform {

// What stands where a movie is to be written.
enum class MovieFileSlot {
    absent,
    regularFile,
    // A device, a pipe, a folder, a link, a socket: never removed, replaced
    // or written through by the movie writer.
    other,
};

// Looks at path itself, never at what a link there points to.
MovieFileSlot movieFileSlot(const QString& path);

// Removes the movie at path when it is a regular file; anything else there
// stays. Returns whether a file was removed.
bool removeMovieFile(const QString& path);

} // namespace lunavek::platform
