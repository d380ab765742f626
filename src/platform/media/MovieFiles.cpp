/*
 * Classifies what a path names with lstat, and unlinks it only when that check finds a regular
 * file.
 */
#include "platform/media/MovieFiles.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace lunavek::platform {

MovieFileSlot movieFileSlot(const QString& path)
{
    struct stat info { };
    // Failures other than ENOENT, such as a denied folder, give other, so a path that can't be
    // examined doesn't pass for a free one.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? MovieFileSlot::absent : MovieFileSlot::other;
    return S_ISREG(info.st_mode) ? MovieFileSlot::regularFile : MovieFileSlot::other;
}

bool removeMovieFile(const QString& path)
{
    if (path.isEmpty() || movieFileSlot(path) != MovieFileSlot::regularFile)
        return false;
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

} // namespace lunavek::platform
