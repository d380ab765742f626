/*
 * Wraps one SQLite connection: opening and configuring it, keeping its prepared statements, and
 * converting attribute values to and from columns. Failures leave as an Error whose kind comes
 * from errorKindOfResult and whose text is SQLite's own. statement() hands out cached statements
 * that the connection goes on owning, and a StatementUse around each use leaves them ready for the
 * next. bindAttributeValue, readAttributeValue and sqlTypeName must agree on how each attribute
 * type is stored, so a change to one needs the same change in the others.
 */
#include "platform/store/SqliteConnection.h"

#include "platform/async/ErrorKind.h"

#include <QDateTime>
#include <QUuid>

#include <cerrno>

#include <sqlite3.h>

namespace lunavek::platform {

Expected<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    // NOMUTEX leaves out SQLite's lock per connection, so two threads must not use this handle at
    // the same time.
    const int rc = sqlite3_open_v2(
        file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed error and must be
        // closed. It is null when SQLite could not allocate one, and then only rc is left to
        // describe the failure. Text and codes are read before the close, which frees them.
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        const ErrorKind kind
            = errorKindOfResult(db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_system_errno(db) : 0);
        sqlite3_close(db);
        return fail(kind, message);
    }
    sqlite3_extended_result_codes(db, 1);
    // Double quotes name columns and nothing else: a misspelt column is an
    // error, never quietly a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A second program holding the write lock for a moment is waited for
    // briefly instead of failing the save at once.
    sqlite3_busy_timeout(db, 2000);
    // From here the unique_ptr owns the handle, so the read-only return below closes it through
    // the destructor.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // SQLite quietly falls back to read-only when the file cannot be written.
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(ErrorKind::readOnly, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));
    return connection;
}

SqliteConnection::~SqliteConnection()
{
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while any is still unfinalized,
    // and the connection would stay open.
    for (sqlite3_stmt* s : std::as_const(m_statements))
        sqlite3_finalize(s);
    sqlite3_close(m_db);
}

ErrorKind errorKindOfResult(int code, int systemError)
{
    // Extended codes keep their primary code in the low byte. SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, which is SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return ErrorKind::diskFull;
    case SQLITE_IOERR:
        return systemError == ENOSPC || systemError == EDQUOT ? ErrorKind::diskFull : ErrorKind::io;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ErrorKind::readOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorKind::corrupt;
    case SQLITE_CONSTRAINT:
        return ErrorKind::constraint;
    case SQLITE_CANTOPEN:
        return ErrorKind::io;
    default:
        return ErrorKind::database;
    }
}

Error SqliteConnection::lastError() const
{
    // SQLite keeps only the latest outcome, so this must be read before another call on the
    // connection replaces it.
    const int code = sqlite3_extended_errcode(m_db);
    return Error { errorKindOfResult(code, sqlite3_system_errno(m_db)), QString::fromUtf8(sqlite3_errmsg(m_db)) };
}

Expected<void> SqliteConnection::execute(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::unexpected(lastError());
    return {};
}

Expected<sqlite3_stmt*> SqliteConnection::statement(const QByteArray& sql)
{
    // Equal SQL text gives the same statement object, so two overlapping uses of one text would
    // share its cursor and bindings.
    if (auto it = m_statements.constFind(sql); it != m_statements.constEnd())
        return *it;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        return std::unexpected(lastError());
    m_statements.insert(sql, s);
    return s;
}

bool SqliteConnection::inTransaction() const
{
    // SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, including a
    // rollback it makes itself after some errors.
    return sqlite3_get_autocommit(m_db) == 0;
}

StatementUse::~StatementUse()
{
    // The reset ends the execution, since a statement still being stepped refuses new bindings. It
    // leaves the old values bound, hence the separate clearing.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int bindAttributeValue(sqlite3_stmt* statement, int index, AttributeType type, const QVariant& value)
{
    if (!value.isValid())
        return sqlite3_bind_null(statement, index);
    switch (type) {
    case AttributeType::uuid: {
        const QByteArray text = value.value<QUuid>().toByteArray(QUuid::WithoutBraces);
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; text is destroyed on return,
        // before the statement is stepped.
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    case AttributeType::string: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    case AttributeType::date:
        return sqlite3_bind_int64(statement, index, value.toDateTime().toMSecsSinceEpoch());
    case AttributeType::real:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case AttributeType::boolean:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    }
    return SQLITE_MISUSE;
}

QVariant readAttributeValue(sqlite3_stmt* statement, int index, AttributeType type)
{
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return {};
    switch (type) {
    case AttributeType::uuid: {
        // The text is fetched before its size because sqlite3_column_text may convert the value,
        // and the byte count has to describe the converted form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        const int size = sqlite3_column_bytes(statement, index);
        return QVariant::fromValue(QUuid::fromString(QLatin1StringView(text, size)));
    }
    case AttributeType::string: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        const int size = sqlite3_column_bytes(statement, index);
        return QString::fromUtf8(text, size);
    }
    case AttributeType::date:
        return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, index), Qt::UTC);
    case AttributeType::real:
        return sqlite3_column_double(statement, index);
    case AttributeType::boolean:
        return sqlite3_column_int64(statement, index) != 0;
    }
    return {};
}

const char* sqlTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::uuid:
    case AttributeType::string:
        return "TEXT";
    case AttributeType::date: // milliseconds since 1970-01-01 UTC
    case AttributeType::boolean:
        return "INTEGER";
    case AttributeType::real:
        return "REAL";
    }
    return "BLOB";
}

QByteArray quotedIdentifier(const QString& identifier)
{
    QByteArray out = identifier.toUtf8();
    // An embedded quote is doubled so that it cannot end the identifier: a"b becomes "a""b".
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

} // namespace lunavek::platform
