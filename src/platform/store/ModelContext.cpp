/*
 * Tracks records in memory and moves them to and from SQLite as one unit of work. Each stored row
 * has at most one live object per context, found through a per-entity map of weak references,
 * while records with unsaved changes are held strongly in the inserted, updated or deleted lists.
 * insert(), remove() and objectChanged() maintain those lists and tell the live queries; save()
 * writes them in one transaction and only then changes the records' states. The saved set is
 * handed to the other contexts, where mergeSaved() applies it to what they have loaded.
 */
#include "platform/store/ModelContext.h"

#include "platform/async/ErrorKind.h"
#include "platform/store/LiveQuery.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/SqliteConnection.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

#include <sqlite3.h>

namespace lunavek::platform {

Q_LOGGING_CATEGORY(storeLog, "lunavek.store")

namespace {

// Unsaved inserts sort after every stored row, in the order they were made.
constexpr qint64 kInsertOrderBase = qint64(1) << 62;

Error storeClosed()
{
    return Error { ErrorKind::unavailable, QStringLiteral("the store is closed") };
}

QByteArray columnList(const EntityDescription& entity)
{
    // Columns follow attribute order, which the readers rely on: with rowid selected first,
    // attribute i is result column i + 1.
    QByteArrayList columns;
    for (const auto& a : entity.attributes)
        columns << quotedIdentifier(a.name);
    return columns.join(", ");
}

} // namespace

ModelContext::ModelContext(ModelContainer& container, QObject* parent) : QObject(parent), m_container(&container)
{
    // One slot per entity, indexed like schema().entities(). The size is fixed here, so an index
    // handed out earlier stays valid even after the container is gone.
    m_entities.resize(container.schema().entities().size());
    container.attach(this);
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_autosaveEnabled && hasChanges())
                (void)save();
        });
    }
}

ModelContext::~ModelContext()
{
    // Unsaved changes are not written here; they remain only in the objects that others still
    // hold.
    m_autosaveTimer.cancel();
    for (LiveQuery* query : m_queries)
        query->m_context = nullptr;
    // Records outlive the context as plain in-memory objects.
    for (auto& state : m_entities) {
        for (auto& [row, entry] : state.rows) {
            if (auto object = entry.second.lock())
                object->m_context = nullptr;
        }
        for (auto& object : state.inserted)
            object->m_context = nullptr;
    }
    for (auto& object : m_updated)
        object->m_context = nullptr;
    for (auto& object : m_deleted)
        object->m_context = nullptr;
    if (m_container)
        m_container->detach(this);
}

ModelContainer* ModelContext::container() const
{
    return m_container.data();
}

void ModelContext::detachFromContainer()
{
    // Pending changes stay listed in memory, but from now on a fetch, or a save that has something
    // to write, answers that the store is closed.
    m_autosaveTimer.cancel();
    m_container = nullptr;
}

int ModelContext::entityIndex(const EntityDescription& entity) const
{
    return m_container ? m_container->schema().indexOf(entity) : -1;
}

bool ModelContext::insert(const std::shared_ptr<PersistentObject>& object)
{
    if (!object)
        return false;
    // Inserting again is harmless: true when the record is already live here, false when its
    // deletion is pending, which insert() does not take back.
    if (object->m_context == this)
        return object->m_state == PersistentObject::State::inserted
            || object->m_state == PersistentObject::State::persisted;
    if (object->m_state != PersistentObject::State::transient)
        return false;
    const int entity = entityIndex(object->entity());
    if (entity < 0)
        return false;
    object->m_context = this;
    object->m_state = PersistentObject::State::inserted;
    // The first insert gets 2^62 + 1 and the second 2^62 + 2, far above ordinary rowids, so ties
    // in a sort place unsaved records last. save() later replaces the value with the real rowid.
    object->m_storeOrder = kInsertOrderBase + ++m_insertSequence;
    object->m_changed = 0;
    m_entities[size_t(entity)].inserted.push_back(object);
    notifyQueries(*object);
    scheduleAutosave();
    return true;
}

bool ModelContext::remove(const std::shared_ptr<PersistentObject>& object)
{
    if (!object || object->m_context != this)
        return false;
    const int entity = entityIndex(object->entity());
    switch (object->m_state) {
    case PersistentObject::State::inserted:
        // The store never saw this record, so nothing has to be deleted there; it becomes
        // transient and may be inserted again.
        std::erase(m_entities[size_t(entity)].inserted, object);
        object->m_context = nullptr;
        object->m_state = PersistentObject::State::transient;
        object->m_storeOrder = 0;
        break;
    case PersistentObject::State::persisted:
        // A record sits in one pending list at a time; without this step save() would run an
        // UPDATE and then a DELETE for the same row.
        if (object->m_inUpdateList) {
            std::erase(m_updated, object);
            object->m_inUpdateList = false;
        }
        object->m_state = PersistentObject::State::deleted;
        m_deleted.push_back(object);
        scheduleAutosave();
        break;
    case PersistentObject::State::deleted:
        return true;
    default:
        return false;
    }
    notifyQueries(*object);
    return true;
}

bool ModelContext::hasChanges() const
{
    if (!m_updated.empty() || !m_deleted.empty())
        return true;
    return std::any_of(m_entities.begin(), m_entities.end(), [](const auto& e) { return !e.inserted.empty(); });
}

void ModelContext::setAutosaveEnabled(bool enabled)
{
    m_autosaveEnabled = enabled;
    if (!enabled)
        m_autosaveTimer.cancel();
    else if (hasChanges())
        scheduleAutosave();
}

void ModelContext::scheduleAutosave()
{
    // A running timer is not restarted: it counts from the first unsaved change, so steady typing
    // cannot postpone the save without end.
    if (!m_autosaveEnabled || !m_container || m_autosaveTimer.isActive())
        return;
    QPointer<ModelContext> self(this);
    m_autosaveTimer = m_container->scheduler().singleShot(autosaveDelay, [self] {
        if (self)
            self->autosave();
    });
}

void ModelContext::autosave()
{
    if (m_autosaveEnabled && hasChanges())
        (void)save();
}

void ModelContext::objectChanged(PersistentObject& object, int attribute)
{
    switch (object.m_state) {
    case PersistentObject::State::persisted:
        // Bit n stands for attribute n: writing attributes 0 and 2 gives 5, and the next save
        // updates just these two columns.
        object.m_changed |= quint64(1) << attribute;
        if (!object.m_inUpdateList) {
            object.m_inUpdateList = true;
            // The list takes a strong reference, so a record with unsaved edits survives even when
            // nobody else holds it.
            m_updated.push_back(object.shared_from_this());
        }
        scheduleAutosave();
        notifyQueries(object);
        break;
    case PersistentObject::State::inserted:
        scheduleAutosave();
        notifyQueries(object);
        break;
    default:
        // A pending deletion stands whatever is written to the record.
        break;
    }
}

void ModelContext::objectDestroyed(PersistentObject& object)
{
    // Only records without pending changes can die while registered.
    if (object.m_state != PersistentObject::State::persisted || !m_container)
        return;
    const int entity = entityIndex(object.entity());
    if (entity < 0)
        return;
    auto& rows = m_entities[size_t(entity)].rows;
    // The rowid may by now be mapped to a newer object, since materialize() replaces an entry
    // whose weak reference has expired; the address test keeps that newer entry in place.
    if (auto it = rows.find(object.m_rowId); it != rows.end() && it->second.first == &object)
        rows.erase(it);
}

void ModelContext::notifyQueries(PersistentObject& object)
{
    const int entity = entityIndex(object.entity());
    // The queries only note the change and post a delivery, so no observer runs inside this loop
    // and m_queries cannot change under it.
    for (LiveQuery* query : m_queries) {
        if (query->entity() == entity)
            query->objectChanged(object);
    }
}

void ModelContext::refetchQueries(int entity)
{
    for (LiveQuery* query : m_queries) {
        if (query->entity() == entity)
            query->needsRefetch();
    }
}

std::shared_ptr<PersistentObject> ModelContext::materialize(int entity, qint64 rowId, sqlite3_stmt* row)
{
    auto& rows = m_entities[size_t(entity)].rows;
    // A row already loaded keeps its object and its in-memory values; what the statement just read
    // is ignored, otherwise a fetch would overwrite unsaved edits.
    if (auto it = rows.find(rowId); it != rows.end()) {
        if (auto existing = it->second.second.lock())
            return existing;
    }
    const EntityDescription& description = *m_container->schema().entities()[size_t(entity)];
    std::shared_ptr<PersistentObject> object = description.makeEmpty();
    for (size_t i = 0; i < description.attributes.size(); ++i) {
        QVariant value = readAttributeValue(row, int(i) + 1, description.attributes[i].type);
        // A required value that the file lacks keeps the initial value.
        if (value.isValid() || description.attributes[i].isOptional)
            object->fill(int(i), std::move(value));
    }
    object->m_context = this;
    object->m_state = PersistentObject::State::persisted;
    object->m_rowId = rowId;
    object->m_storeOrder = rowId;
    // The raw pointer serves the identity test in objectDestroyed(), when the weak reference can
    // no longer be locked. The weak one lets the record die once nobody uses it.
    rows[rowId] = { object.get(), object };
    return object;
}

Expected<std::vector<std::shared_ptr<PersistentObject>>> ModelContext::fetch(
    const EntityDescription& entity, const FetchDescriptor& descriptor)
{
    if (!m_container)
        return std::unexpected(storeClosed());
    const int index = entityIndex(entity);
    if (index < 0)
        return fail(ErrorKind::invalidArgument, QStringLiteral("%1 is not part of this store").arg(entity.name));
    auto resolved = ResolvedFetch::resolve(entity, descriptor);
    if (!resolved)
        return std::unexpected(resolved.error());
    return fetchResolved(index, *resolved);
}

Expected<std::vector<std::shared_ptr<PersistentObject>>> ModelContext::fetchResolved(
    int entity, const ResolvedFetch& fetch)
{
    if (!m_container)
        return std::unexpected(storeClosed());
    if (auto failure = m_container->takeFetchFailure())
        return std::unexpected(*failure);
    const EntityDescription& description = fetch.entity();
    SqliteConnection& db = m_container->connection();
    QByteArray sql = "SELECT rowid, " + columnList(description) + " FROM " + quotedIdentifier(description.name);
    if (!fetch.whereClause().isEmpty())
        sql += " WHERE " + fetch.whereClause();
    auto statement = db.statement(sql);
    if (!statement)
        return std::unexpected(statement.error());

    std::vector<std::shared_ptr<PersistentObject>> results;
    {
        StatementUse use(*statement);
        int parameter = 0;
        for (const auto& [type, value] : fetch.parameters()) {
            if (bindAttributeValue(use.get(), ++parameter, type, value) != SQLITE_OK)
                return std::unexpected(db.lastError());
        }
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            auto object = materialize(entity, sqlite3_column_int64(use.get(), 0), use.get());
            // Records with unsaved changes are judged on their values in
            // memory below; pending deletions are gone already.
            if (object->m_state == PersistentObject::State::persisted && object->m_changed == 0)
                results.push_back(std::move(object));
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(db.lastError());
    }
    // Take a stored name A edited to B but not saved: a fetch for A gets the row from SQL and
    // drops it above because m_changed is not 0, while a fetch for B finds it only here.
    for (const auto& object : m_updated) {
        if (&object->entity() == &description && fetch.matches(*object))
            results.push_back(object);
    }
    for (const auto& object : m_entities[size_t(entity)].inserted) {
        if (fetch.matches(*object))
            results.push_back(object);
    }
    // Neither ORDER BY nor LIMIT goes into the SQL, because unsaved changes can alter both
    // membership and order; the cut comes after the merged list is sorted. With a limit of 2, two
    // stored rows and an insert that sorts first, the insert stays and the last row is dropped.
    std::sort(
        results.begin(), results.end(), [&fetch](const auto& a, const auto& b) { return fetch.lessThan(*a, *b); });
    if (fetch.fetchLimit() && results.size() > size_t(*fetch.fetchLimit()))
        results.resize(size_t(*fetch.fetchLimit()));
    return results;
}

// Runs inside the transaction that save() opened and leaves the records untouched, so a failure
// halfway needs no repair in memory. newRows is filled entity by entity, in insertion order within
// each, and save() depends on that order.
Expected<void> ModelContext::writeChanges(
    std::vector<std::pair<PersistentObject*, qint64>>& newRows, std::vector<PersistentObject*>& gone)
{
    SqliteConnection& db = m_container->connection();
    const Schema& schema = m_container->schema();
    for (size_t e = 0; e < m_entities.size(); ++e) {
        const EntityDescription& entity = *schema.entities()[e];
        if (m_entities[e].inserted.empty())
            continue;
        QByteArrayList placeholders;
        for (size_t i = 0; i < entity.attributes.size(); ++i)
            placeholders << "?" + QByteArray::number(i + 1);
        auto statement = db.statement("INSERT INTO " + quotedIdentifier(entity.name) + " (" + columnList(entity)
            + ") VALUES (" + placeholders.join(", ") + ")");
        if (!statement)
            return std::unexpected(statement.error());
        for (const auto& object : m_entities[e].inserted) {
            StatementUse use(*statement);
            for (size_t i = 0; i < entity.attributes.size(); ++i)
                bindAttributeValue(use.get(), int(i) + 1, entity.attributes[i].type, object->value(int(i)));
            if (sqlite3_step(use.get()) != SQLITE_DONE)
                return std::unexpected(db.lastError());
            // Read right after the step, because the next insert on this connection overwrites it.
            newRows.emplace_back(object.get(), sqlite3_last_insert_rowid(db.handle()));
        }
    }
    for (const auto& object : m_updated) {
        const EntityDescription& entity = object->entity();
        QByteArrayList assignments;
        std::vector<int> written;
        for (size_t i = 0; i < entity.attributes.size(); ++i) {
            // With m_changed at 5, written becomes {0, 2}, the two assignments use ?1 and ?2, and
            // the rowid is bound to ?3.
            if (object->m_changed & (quint64(1) << i)) {
                written.push_back(int(i));
                assignments << quotedIdentifier(entity.attributes[i].name) + " = ?"
                        + QByteArray::number(qsizetype(written.size()));
            }
        }
        auto statement = db.statement("UPDATE " + quotedIdentifier(entity.name) + " SET " + assignments.join(", ")
            + " WHERE rowid = ?" + QByteArray::number(qsizetype(written.size()) + 1));
        if (!statement)
            return std::unexpected(statement.error());
        StatementUse use(*statement);
        int parameter = 0;
        for (int i : written)
            bindAttributeValue(use.get(), ++parameter, entity.attributes[size_t(i)].type, object->value(i));
        sqlite3_bind_int64(use.get(), ++parameter, object->m_rowId);
        if (sqlite3_step(use.get()) != SQLITE_DONE)
            return std::unexpected(db.lastError());
        // A row that is gone (deleted by another program) updates nothing.
        if (sqlite3_changes(db.handle()) == 0)
            gone.push_back(object.get());
    }
    for (const auto& object : m_deleted) {
        auto statement = db.statement("DELETE FROM " + quotedIdentifier(object->entity().name) + " WHERE rowid = ?1");
        if (!statement)
            return std::unexpected(statement.error());
        StatementUse use(*statement);
        sqlite3_bind_int64(use.get(), 1, object->m_rowId);
        if (sqlite3_step(use.get()) != SQLITE_DONE)
            return std::unexpected(db.lastError());
        if (sqlite3_changes(db.handle()) == 0)
            gone.push_back(object.get());
    }
    return {};
}

std::unexpected<Error> ModelContext::failedSave(const Error& error) const
{
    qCWarning(storeLog, "Saving the store failed: %s", qUtf8Printable(error.logText()));
    return std::unexpected(m_container->worded(error));
}

Expected<void> ModelContext::save()
{
    if (!hasChanges())
        return {};
    if (!m_container)
        return std::unexpected(storeClosed());
    // This save takes over the timer's work. If it fails, the changes stay pending and, with
    // autosave on, the next change starts a new timer.
    m_autosaveTimer.cancel();
    SqliteConnection& db = m_container->connection();
    // IMMEDIATE takes the write lock at once, so a store locked by another writer fails here,
    // before any row is written.
    if (auto begin = db.execute("BEGIN IMMEDIATE"); !begin)
        return failedSave(begin.error());
    std::vector<std::pair<PersistentObject*, qint64>> newRows;
    std::vector<PersistentObject*> gone;
    Expected<void> written = writeChanges(newRows, gone);
    if (written) {
        // A failure set by failNextSave() is taken only after the writes, so the rollback below
        // runs with real changes in the transaction.
        if (auto failure = m_container->takeSaveFailure())
            written = std::unexpected(*failure);
    }
    if (written)
        written = db.execute("COMMIT");
    if (!written) {
        // Nothing reaches the file; every change stays pending in memory.
        if (db.inTransaction())
            db.execute("ROLLBACK");
        return failedSave(written.error());
    }

    // The transaction is in the file: bring the records up to date.
    SavedChanges saved;
    auto describe = [](int entity, const PersistentObject& object, quint64 attributes) {
        return SavedChanges::Row { entity, object.m_rowId, attributes, object.m_values };
    };
    size_t next = 0;
    for (size_t e = 0; e < m_entities.size(); ++e) {
        auto& state = m_entities[e];
        for (auto& object : state.inserted) {
            // Walks entities and inserts in the same order as writeChanges(), so newRows[next]
            // belongs to this object; changing one loop without the other would hand out wrong
            // rowids.
            object->m_rowId = newRows[next++].second;
            object->m_state = PersistentObject::State::persisted;
            object->m_storeOrder = object->m_rowId;
            object->m_changed = 0;
            state.rows[object->m_rowId] = { object.get(), object };
            saved.inserted.push_back(describe(int(e), *object, ~quint64(0)));
        }
        // The context now refers to these records only weakly through the map, so one that nobody
        // else holds can be destroyed here.
        state.inserted.clear();
    }
    const auto isGone = [&gone](const std::shared_ptr<PersistentObject>& object) {
        return std::find(gone.begin(), gone.end(), object.get()) != gone.end();
    };
    // Records whose rows were gone leave this context as a deletion would
    // take them, and leave the other contexts as well.
    std::vector<std::shared_ptr<PersistentObject>> deleted;
    deleted.swap(m_deleted);
    std::vector<std::shared_ptr<PersistentObject>> lost;
    for (auto& object : m_updated) {
        object->m_inUpdateList = false;
        if (isGone(object)) {
            lost.push_back(object);
            continue;
        }
        // The bits are copied before they are cleared; the other contexts use them to merge only
        // the columns that were written.
        saved.updated.push_back(describe(entityIndex(object->entity()), *object, object->m_changed));
        object->m_changed = 0;
    }
    m_updated.clear();
    for (auto& object : deleted) {
        if (isGone(object))
            lost.push_back(object);
    }
    // Queries were told of these when remove() was called, so they leave without another notice; a
    // lost update, handled below, still has to be announced.
    for (auto& object : deleted) {
        const int entity = entityIndex(object->entity());
        saved.deleted.emplace_back(entity, object->m_rowId);
        m_entities[size_t(entity)].rows.erase(object->m_rowId);
        object->m_state = PersistentObject::State::removed;
        object->m_context = nullptr;
    }
    for (auto& object : lost) {
        if (object->m_state == PersistentObject::State::removed)
            continue;
        const int entity = entityIndex(object->entity());
        saved.deleted.emplace_back(entity, object->m_rowId);
        m_entities[size_t(entity)].rows.erase(object->m_rowId);
        object->m_changed = 0;
        object->m_state = PersistentObject::State::removed;
        notifyQueries(*object);
        object->m_context = nullptr;
    }
    // Observers in other contexts may run during broadcast() and destroy this one, so afterwards
    // its members are touched only if self is still set.
    QPointer<ModelContext> self(this);
    m_container->broadcast(this, saved);
    if (!lost.empty()) {
        // The transaction is already committed at this point: the error reports the missing rows,
        // while the other changes are saved. didSave() is not emitted in this case.
        const Error gone { ErrorKind::notFound,
            QStringLiteral("%1 record(s) no longer in the store").arg(qsizetype(lost.size())) };
        return self ? failedSave(gone) : std::unexpected(gone);
    }
    if (self)
        emit didSave();
    return {};
}

void ModelContext::mergeSaved(const SavedChanges& changes)
{
    QPointer<ModelContext> self(this);
    std::vector<bool> refetch(m_entities.size(), false);
    // Inserted rows are not built here; queries on their entity fetch again, and materialize()
    // makes the objects.
    for (const auto& row : changes.inserted)
        refetch[size_t(row.entity)] = true;
    // Changed records first take their new values, then announce them, so
    // observers of one record see the others already current.
    std::vector<std::pair<std::shared_ptr<PersistentObject>, std::vector<int>>> announced;
    for (const auto& row : changes.updated) {
        auto& rows = m_entities[size_t(row.entity)].rows;
        auto it = rows.find(row.rowId);
        std::shared_ptr<PersistentObject> object = it != rows.end() ? it->second.second.lock() : nullptr;
        if (!object) {
            // Not loaded here: it may now match a query that did not list it.
            refetch[size_t(row.entity)] = true;
            continue;
        }
        std::vector<int> changed;
        for (size_t i = 0; i < row.values.size(); ++i) {
            // Attributes outside the mask were not written by the other save and are left alone;
            // the rest are announced only if merge() returns true.
            if ((row.attributes & (quint64(1) << i)) && object->merge(int(i), row.values[i]))
                changed.push_back(int(i));
        }
        if (!changed.empty())
            announced.emplace_back(std::move(object), std::move(changed));
    }
    std::vector<std::shared_ptr<PersistentObject>> removed;
    for (const auto& [entity, rowId] : changes.deleted) {
        auto& rows = m_entities[size_t(entity)].rows;
        auto it = rows.find(rowId);
        if (it == rows.end())
            continue;
        std::shared_ptr<PersistentObject> object = it->second.second.lock();
        rows.erase(it);
        if (!object)
            continue;
        // The other context's deletion wins over edits made here: the record leaves the pending
        // lists, otherwise the next save would address a row that no longer exists.
        if (object->m_inUpdateList) {
            std::erase(m_updated, object);
            object->m_inUpdateList = false;
        }
        if (object->m_state == PersistentObject::State::deleted)
            std::erase(m_deleted, object);
        object->m_changed = 0;
        object->m_state = PersistentObject::State::removed;
        removed.push_back(object);
    }
    for (const auto& object : removed) {
        notifyQueries(*object);
        object->m_context = nullptr;
    }
    // One request per entity, however many rows asked for it: 50 inserted rows of one entity set
    // the same flag.
    for (size_t e = 0; e < refetch.size(); ++e) {
        if (refetch[e])
            refetchQueries(int(e));
    }
    // self is tested before each record because an observer of the previous one may have destroyed
    // the context; the shared_ptr in announced keeps the record itself alive.
    for (const auto& [object, attributes] : announced) {
        if (!self)
            return;
        notifyQueries(*object);
        for (int attribute : attributes)
            object->attributeChanged(attribute);
    }
}

} // namespace lunavek::platform
