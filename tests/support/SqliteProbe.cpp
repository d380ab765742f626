/*
 * Runs SQL on a database file through a connection of its own, opened and closed within each call.
 * sqliteRows collects a query's result as text, and sqliteExecute runs statements for their
 * effect; both leave *error untouched on success.
 */
#include "support/SqliteProbe.h"

#include <sqlite3.h>

namespace lunavek::test {

QList<QStringList> sqliteRows(const QString& path, const QString& sql, QString* error)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    auto report = [&] {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
    };
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        report();
        // A failed open usually still hands out a handle, which holds the message and must be
        // closed after it is read.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        report();
        sqlite3_close(db);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                row << QStringLiteral("<null>");
            else
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        }
        rows << row;
    }
    // Rows read before a failing step are dropped, so a partial result is never returned.
    if (rc != SQLITE_DONE) {
        report();
        rows.clear();
    }
    // Finalized first, because sqlite3_close refuses a connection with open statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool sqliteExecute(const QString& path, const QString& sql, QString* error)
{
    sqlite3* db = nullptr;
    // Here a missing file is created. sqlite3_exec accepts several statements separated by
    // semicolons and stops at the first that fails.
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK
        && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

} // namespace lunavek::test
