/*
 * Walks the embedded icon folder with its subfolders and adds each PNG found to one QIcon, which
 * stays null when there are none.
 */
#include "app/ApplicationIcon.h"

#include <QDirIterator>

namespace lunavek {

QIcon applicationIcon()
{
    // One picture per size, ":/lunavek/icon/<size>x<size>/apps/lunavek.png".
    QIcon icon;
    QDirIterator pictures(
        QStringLiteral(":/lunavek/icon"), { QStringLiteral("*.png") }, QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext())
        icon.addFile(pictures.next());
    return icon;
}

} // namespace lunavek
