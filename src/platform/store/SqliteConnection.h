#pragma once

#include "platform/async/Error.h"
#include "platform/store/Schema.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace lunavek::platform {

// One connection to an SQLite file, with its prepared statements kept for
// reuse. The store's only door to SQLite. Main thread only.
class SqliteConnection {
public:
    // Opens (creating when absent) the file read-write. A file that cannot be
    // opened or written is an error carrying SQLite's own text.
    static Expected<std::unique_ptr<SqliteConnection>> open(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    // The connection's last error, in SQLite's words, of the kind its
    // result code names (errorKindOfResult).
    Error lastError() const;
    // Runs statements that take no parameters and return no rows.
    Expected<void> execute(const char* sql);
    // A prepared statement for sql, made once and kept; reset it after use
    // (StatementUse does).
    Expected<sqlite3_stmt*> statement(const QByteArray& sql);
    bool inTransaction() const;

private:
    explicit SqliteConnection(sqlite3* db) : m_db(db) { }
    sqlite3* m_db;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
};

// The kind of error an SQLite result code is: a full disk (or a store that
// may grow no further) is diskFull, a lock another program holds busy, a file
// that may not be written readOnly, other input and output failures io, a
// damaged file corrupt, a broken rule constraint, anything else database.
// systemError is the operating system's errno behind an input/output failure.
ErrorKind errorKindOfResult(int code, int systemError);

// Resets a kept statement and clears its bindings when the use ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) { }
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

// Binds a value of an attribute to parameter index (1-based).
int bindAttributeValue(sqlite3_stmt* statement, int index, AttributeType type, const QVariant& value);
// Reads column index of the current row as a value of the attribute's type.
QVariant readAttributeValue(sqlite3_stmt* statement, int index, AttributeType type);
// The declared SQL type of a column holding this attribute type.
const char* sqlTypeName(AttributeType type);
// An identifier quoted for SQL.
QByteArray quotedIdentifier(const QString& identifier);

} // namespace lunavek::platform
