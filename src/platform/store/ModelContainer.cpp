/*
 * Opens an SQLite file as an object store and ties together the contexts that work on it. open()
 * connects, lets prepareTables() either create the whole schema or verify the existing tables, and
 * switches the journal mode only after that, so a rejected file is not converted. The container
 * then creates its main context, and each context registers itself through attach(). What one
 * context saves travels through broadcast() to the others as row values, not as shared objects.
 */
#include "platform/store/ModelContainer.h"

#include "platform/async/ErrorKind.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SqliteConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include <sqlite3.h>

namespace lunavek::platform {

namespace {

// The text SQLite keeps as a column's declared default.
QByteArray defaultLiteral(const AttributeDescription& attribute)
{
    // Used on both sides: written into CREATE TABLE and compared with the text SQLite reports for
    // an existing column. A change in formatting here would make stores already on disk fail the
    // check.
    const QVariant& v = attribute.declaredDefault;
    switch (attribute.type) {
    case AttributeType::uuid:
    case AttributeType::string: {
        QByteArray text = attribute.type == AttributeType::uuid ? v.value<QUuid>().toByteArray(QUuid::WithoutBraces)
                                                                : v.toString().toUtf8();
        // A quote inside a literal is doubled: it's becomes 'it''s'.
        text.replace('\'', "''");
        return '\'' + text + '\'';
    }
    case AttributeType::date:
        return QByteArray::number(v.toDateTime().toMSecsSinceEpoch());
    case AttributeType::real:
        // Seventeen significant digits are enough to read any double back exactly; 0.1 becomes
        // 0.10000000000000001.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case AttributeType::boolean:
        return v.toBool() ? "1" : "0";
    }
    return {};
}

QByteArray createTableStatement(const EntityDescription& entity)
{
    QByteArrayList columns;
    for (const auto& a : entity.attributes) {
        QByteArray column = quotedIdentifier(a.name) + ' ' + sqlTypeName(a.type);
        if (!a.isOptional)
            column += " NOT NULL";
        if (a.declaredDefault.isValid())
            column += " DEFAULT " + defaultLiteral(a);
        columns << column;
    }
    return "CREATE TABLE " + quotedIdentifier(entity.name) + " (" + columns.join(", ") + ")";
}

// Compares a table as SQLite describes it with the entity. SQLite's own error
// text comes first (a missing table or column); what SQLite accepts but the
// entity does not (order, types, nullability, defaults, keys) follows.
Expected<void> checkTable(SqliteConnection& connection, const EntityDescription& entity)
{
    QByteArrayList columns;
    for (const auto& a : entity.attributes)
        columns << quotedIdentifier(a.name);
    // This statement is never stepped here; preparing it is enough to get SQLite's own complaint
    // about a missing table.
    const QByteArray select = "SELECT rowid, " + columns.join(", ") + " FROM " + quotedIdentifier(entity.name);
    auto probe = connection.statement(select);
    if (!probe)
        return std::unexpected(probe.error());

    auto info = connection.statement(R"(SELECT name, type, "notnull", dflt_value, pk FROM pragma_table_info(?1))");
    if (!info)
        return std::unexpected(info.error());
    StatementUse use(*info);
    const QByteArray table = entity.name.toUtf8();
    sqlite3_bind_text(use.get(), 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    auto mismatch = [&](const QString& what) {
        return fail(ErrorKind::database,
            QStringLiteral("table %1 does not match the store's schema: %2").arg(entity.name, what));
    };
    // index is both the position expected next and the number of columns matched so far: with
    // three attributes, a fourth row is unexpected, and an end after two reports the third as
    // missing.
    size_t index = 0;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        if (index >= entity.attributes.size())
            return mismatch(
                QStringLiteral("unexpected column %1")
                    .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0)))));
        const auto& a = entity.attributes[index];
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0)));
        const QByteArray type = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 1));
        const bool notNull = sqlite3_column_int(use.get(), 2) != 0;
        const bool hasDefault = sqlite3_column_type(use.get(), 3) != SQLITE_NULL;
        const QByteArray dflt = hasDefault ? reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 3)) : "";
        const bool key = sqlite3_column_int(use.get(), 4) != 0;
        if (name != a.name)
            return mismatch(QStringLiteral("column %1 is %2, expected %3").arg(index + 1).arg(name, a.name));
        if (type.compare(sqlTypeName(a.type), Qt::CaseInsensitive) != 0)
            return mismatch(QStringLiteral("column %1 has type %2").arg(a.name, QString::fromUtf8(type)));
        // The two flags have opposite senses, so equal values are the mismatch: a NOT NULL column
        // for an optional attribute, or a nullable column for a required one.
        if (notNull == a.isOptional)
            return mismatch(QStringLiteral("column %1 is %2").arg(a.name, notNull ? "required" : "optional"));
        if (hasDefault != a.declaredDefault.isValid() || (hasDefault && dflt != defaultLiteral(a)))
            return mismatch(QStringLiteral("column %1 has a different default").arg(a.name));
        if (key)
            return mismatch(QStringLiteral("column %1 is a key").arg(a.name));
        ++index;
    }
    // Any other end of the loop is a read error, which must not be taken for a short table.
    if (rc != SQLITE_DONE)
        return std::unexpected(connection.lastError());
    if (index != entity.attributes.size())
        return mismatch(QStringLiteral("column %1 is missing").arg(entity.attributes[index].name));
    return {};
}

} // namespace

QString ModelContainer::defaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName() + QStringLiteral(".sqlite");
}

Expected<std::unique_ptr<ModelContainer>> ModelContainer::open(
    const Schema& schema, const QString& path, Scheduler* scheduler)
{
    for (const auto* entity : schema.entities()) {
        // The context tracks changed attributes as bits of a 64-bit mask, so attribute 63 is the
        // last that has a bit; shifting by 64 would be undefined.
        if (entity->attributes.size() > 64)
            return fail(ErrorKind::invalidArgument, QStringLiteral("%1 has more than 64 attributes").arg(entity->name));
    }
    // A folder that cannot be made shows up as SQLite's "unable to open".
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto connection = SqliteConnection::open(path);
    if (!connection)
        return std::unexpected(connection.error());
    SqliteConnection& db = **connection;

    // The first statement reads the file; one that is not a database fails
    // here. Nothing is written to a file whose tables are not this schema's.
    if (auto tables = prepareTables(db, schema); !tables)
        return std::unexpected(tables.error());
    if (auto wal = db.execute("PRAGMA journal_mode=WAL"); !wal)
        return std::unexpected(wal.error());
    // Each save reaches the disk before it reports success, so not even a
    // power cut loses a save the user saw succeed. Saves are few (edits are
    // coalesced), so the flush costs little.
    if (auto sync = db.execute("PRAGMA synchronous=FULL"); !sync)
        return std::unexpected(sync.error());

    return std::unique_ptr<ModelContainer>(
        new ModelContainer(schema, path, std::move(*connection), scheduler ? *scheduler : QtScheduler::shared()));
}

Expected<void> ModelContainer::prepareTables(SqliteConnection& db, const Schema& schema)
{
    // One row tells whether the file holds any schema object, its application id and its user
    // version. The count covers views, indexes and triggers as well as tables, so a file with only
    // a view is not treated as empty.
    auto header = db.statement("SELECT (SELECT count(*) FROM sqlite_schema), application_id, user_version "
                               "FROM pragma_application_id, pragma_user_version");
    if (!header)
        return std::unexpected(header.error());
    bool empty;
    qint32 applicationID;
    qint32 userVersion;
    {
        // The three values are copied out so that the use of this statement ends with the scope,
        // before the writing below.
        StatementUse use(*header);
        if (sqlite3_step(use.get()) != SQLITE_ROW)
            return std::unexpected(db.lastError());
        empty = sqlite3_column_int64(use.get(), 0) == 0;
        applicationID = sqlite3_column_int(use.get(), 1);
        userVersion = sqlite3_column_int(use.get(), 2);
    }
    const qint32 ours = schema.applicationID();
    if (ours != 0) {
        // Another program's file, even one without tables yet, is not ours
        // to write into.
        if (applicationID != 0 && applicationID != ours)
            return fail(ErrorKind::database,
                QStringLiteral("the file belongs to another program (application id %1)").arg(applicationID));
        // An empty file with id 0 and user version 3 is refused, while the same version in a file
        // that has tables is left for checkTable() to judge.
        if (applicationID == 0 && empty && userVersion != 0)
            return fail(ErrorKind::database,
                QStringLiteral("the file belongs to another program (user version %1)").arg(userVersion));
    }
    const QByteArray markAsOurs = "PRAGMA application_id = " + QByteArray::number(ours);
    if (empty) {
        // A new store: every table at once, or none.
        if (auto begin = db.execute("BEGIN IMMEDIATE"); !begin)
            return std::unexpected(begin.error());
        // Table creation is transactional in SQLite, so ROLLBACK also takes back the tables made
        // earlier in this loop, and likewise the application id.
        for (const auto* entity : schema.entities()) {
            if (auto created = db.execute(createTableStatement(*entity).constData()); !created) {
                db.execute("ROLLBACK");
                return std::unexpected(created.error());
            }
        }
        if (ours != 0) {
            if (auto marked = db.execute(markAsOurs.constData()); !marked) {
                db.execute("ROLLBACK");
                return std::unexpected(marked.error());
            }
        }
        // A failed COMMIT can leave the transaction open, for instance when the database is busy,
        // or already rolled back; only an open one needs the ROLLBACK.
        if (auto commit = db.execute("COMMIT"); !commit) {
            if (db.inTransaction())
                db.execute("ROLLBACK");
            return std::unexpected(commit.error());
        }
    }
    // Newly created tables go through the same check, so a difference between what
    // createTableStatement() writes and what checkTable() expects shows at the first opening, not
    // the second.
    for (const auto* entity : schema.entities()) {
        if (auto checked = checkTable(db, *entity); !checked)
            return checked;
    }
    // A store made before the schema had an id.
    if (!empty && ours != 0 && applicationID == 0) {
        // Marked last, so a file whose tables do not fit never receives the id.
        if (auto marked = db.execute(markAsOurs.constData()); !marked)
            return std::unexpected(marked.error());
    }
    return {};
}

ModelContainer::ModelContainer(
    const Schema& schema, QString path, std::unique_ptr<SqliteConnection> connection, Scheduler& scheduler)
    : m_schema(schema), m_path(std::move(path)), m_connection(std::move(connection)), m_scheduler(&scheduler)
{
    // The context's constructor reads the schema and calls attach(), so it can only be made once
    // the members it uses are ready; m_contexts is declared before m_mainContext.
    m_mainContext = std::make_unique<ModelContext>(*this);
    m_mainContext->setAutosaveEnabled(true);
}

ModelContainer::~ModelContainer()
{
    // The main context goes first, while the connection and the list it detaches from are intact.
    // The remaining ones are only cut off, since others own them.
    m_mainContext.reset();
    // Contexts made by others and still alive can no longer reach the store.
    for (ModelContext* context : std::vector<ModelContext*>(m_contexts))
        context->detachFromContainer();
    m_contexts.clear();
}

void ModelContainer::attach(ModelContext* context)
{
    m_contexts.push_back(context);
}

void ModelContainer::detach(ModelContext* context)
{
    std::erase(m_contexts, context);
}

void ModelContainer::broadcast(ModelContext* from, const SavedChanges& changes)
{
    // A context may go away while another one reacts to the changes.
    std::vector<QPointer<ModelContext>> targets;
    // The sender is left out: its records already carry what it saved.
    for (ModelContext* context : m_contexts) {
        if (context != from)
            targets.emplace_back(context);
    }
    for (const auto& context : targets) {
        if (context)
            context->mergeSaved(changes);
    }
}

} // namespace lunavek::platform
