#pragma once

#include "platform/async/Error.h"
#include "platform/async/Scheduler.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/PersistentObject.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace lunavek::platform {

class LiveQuery;
class ModelContainer;

// What one save wrote, as handed to the other contexts of the container.
struct SavedChanges {
    struct Row {
        int entity = 0;
        qint64 rowId = 0;
        quint64 attributes = 0; // the attributes written (every one for an insert)
        std::vector<QVariant> values; // all values of the record after the save
    };
    std::vector<Row> inserted;
    std::vector<Row> updated;
    std::vector<std::pair<int, qint64>> deleted; // entity, row
};

// A working set of records on a container: an identity map (one record per
// stored row), the pending inserts, changes and deletions, fetches that see
// those pending changes, and the live queries that follow them.
//
// Saving writes every pending change in one transaction. A failed save
// changes nothing on disk and leaves every change pending in memory. What a
// context saves reaches the records and live queries of the container's
// other contexts at once; a record whose row another context deleted leaves
// this context (its state becomes removed) and writes to it are harmless.
// A save that finds a record's row gone from the file (another program
// deleted it) is not a failed save of that kind: see save().
//
// Automatic saving, when enabled, saves a short while after the first
// unsaved change (changes made in the meantime join that save) and once more
// when the application quits. A failed automatic save keeps the changes
// pending for the next save.
//
// Ownership: the container must outlive the context. Main thread only.
class ModelContext : public QObject {
    Q_OBJECT
public:
    // The delay of an automatic save after the first unsaved change, seconds:
    // at most this much of the latest work is lost when the program dies
    // without leaving (a display connection that breaks ends it at once).
    static constexpr double autosaveDelay = 1.0;

    // A further context on the container, for work kept apart from the main
    // context until it saves. Automatic saving starts off.
    explicit ModelContext(ModelContainer& container, QObject* parent = nullptr);
    ~ModelContext() override;

    ModelContainer* container() const;

    // Adds a transient record; it is written at the next save. A record that
    // is already in this context stays as it is. Returns false (and changes
    // nothing) for a record of another context, a removed record, or a record
    // of an entity outside the schema.
    bool insert(const std::shared_ptr<PersistentObject>& object);
    // Deletes a record of this context at the next save; deleting a record
    // that was inserted and not yet saved cancels the insertion (the record
    // becomes transient again). Returns false when the record is not in this
    // context.
    bool remove(const std::shared_ptr<PersistentObject>& object);

    bool hasChanges() const;
    // Writes every pending change in one transaction. A failure is logged
    // in SQLite's words and handed back as the container words it. A change
    // or deletion whose row is gone from the file (another program deleted
    // it) is no save: the rest is written, that record leaves every context
    // of the container (its state becomes removed) and the save fails with
    // ErrorKind::notFound.
    Expected<void> save();

    // The records of entity matching the descriptor, as this context sees
    // them: unsaved inserts and changes count, pending deletions do not.
    Expected<std::vector<std::shared_ptr<PersistentObject>>> fetch(
        const EntityDescription& entity, const FetchDescriptor& descriptor = {});
    template <class T> Expected<std::vector<std::shared_ptr<T>>> fetch(const FetchDescriptor& descriptor = {});

    bool autosaveEnabled() const { return m_autosaveEnabled; }
    void setAutosaveEnabled(bool enabled);

signals:
    // After each successful save of this context that wrote something.
    void didSave();

private:
    friend class PersistentObject;
    friend class LiveQuery;
    friend class ModelContainer;

    struct EntityState {
        // Rows registered in this context; records without changes are held
        // weakly, so they go when nobody uses them.
        std::unordered_map<qint64, std::pair<PersistentObject*, std::weak_ptr<PersistentObject>>> rows;
        std::vector<std::shared_ptr<PersistentObject>> inserted;
    };

    int entityIndex(const EntityDescription& entity) const;
    Expected<std::vector<std::shared_ptr<PersistentObject>>> fetchResolved(int entity, const ResolvedFetch& fetch);
    std::shared_ptr<PersistentObject> materialize(int entity, qint64 rowId, sqlite3_stmt* row);
    // Writes the pending changes inside the open transaction; changes and
    // deletions whose row was gone are listed in gone.
    Expected<void> writeChanges(
        std::vector<std::pair<PersistentObject*, qint64>>& newRows, std::vector<PersistentObject*>& gone);
    // Logs the store's own text and words the error for the caller.
    std::unexpected<Error> failedSave(const Error& error) const;

    // Calls from records.
    void objectChanged(PersistentObject& object, int attribute);
    void objectDestroyed(PersistentObject& object);

    void notifyQueries(PersistentObject& object);
    void refetchQueries(int entity);
    void mergeSaved(const SavedChanges& changes);
    void scheduleAutosave();
    void autosave();
    void detachFromContainer();

    QPointer<ModelContainer> m_container;
    std::vector<EntityState> m_entities;
    std::vector<std::shared_ptr<PersistentObject>> m_updated;
    std::vector<std::shared_ptr<PersistentObject>> m_deleted;
    std::vector<LiveQuery*> m_queries;
    qint64 m_insertSequence = 0;
    bool m_autosaveEnabled = false;
    TimerHandle m_autosaveTimer;
};

template <class T> Expected<std::vector<std::shared_ptr<T>>> ModelContext::fetch(const FetchDescriptor& descriptor)
{
    auto objects = fetch(T::entityDescription(), descriptor);
    if (!objects)
        return std::unexpected(objects.error());
    std::vector<std::shared_ptr<T>> typed;
    typed.reserve(objects->size());
    for (auto& o : *objects)
        typed.push_back(std::static_pointer_cast<T>(std::move(o)));
    return typed;
}

} // namespace lunavek::platform
