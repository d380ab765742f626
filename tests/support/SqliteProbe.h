#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lunavek::test {

// Reads an SQLite file directly, apart from the store under test, so a test
// sees what really is on disk. Each row comes back as text (NULL as "<null>").
// An error (the file cannot be opened, the statement fails) yields no rows and
// its text in *error.
QList<QStringList> sqliteRows(const QString& path, const QString& sql, QString* error = nullptr);
// Runs statements that return nothing (setting up a damaged or foreign file).
bool sqliteExecute(const QString& path, const QString& sql, QString* error = nullptr);

} // namespace lunavek::test
