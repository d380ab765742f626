#pragma once

#include <QLocale>
#include <QString>

namespace lunavek {

// A file size the way file managers show it: decimal units (1 KB is 1000
// bytes), whole kilobytes, one decimal for megabytes, two above; plain bytes
// below a kilobyte ("0 bytes", never a spelled-out zero).
QString formatFileSize(qint64 bytes, const QLocale& locale);

// The size of the file at path, 0 when it cannot be read.
qint64 fileSizeAt(const QString& path);

// Total size in bytes of the files in the recordings folder and its
// sub-folders, hidden files and folders left out; 0 when there is no folder.
qint64 recordingsDirectorySize();

} // namespace lunavek
