#pragma once

#include "platform/store/Schema.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

namespace lunavek::platform {

class ModelContext;

// The base of every stored record type.
//
// Ownership: records are always owned through std::shared_ptr (make them with
// std::make_shared, never give them a QObject parent, never deleteLater them).
// A context keeps the records with unsaved changes alive and remembers the
// others weakly, so each stored row has at most one record per context for as
// long as anyone holds it (so within a context, pointer equality is record
// identity). A view that holds a record keeps it valid, with its
// last values, even after the row was deleted; writes to such a record then
// only change memory.
//
// The attribute values live here and nowhere else: subclasses read them with
// value() and write them with setValue(), which announces each real change
// through attributeChanged() (for the subclass's NOTIFY signals) and to the
// owning context (change tracking, live queries, automatic saving).
//
// Main thread only.
class PersistentObject : public QObject, public std::enable_shared_from_this<PersistentObject> {
    Q_OBJECT
public:
    enum class State {
        // Not in any store: built in memory and never inserted, or its
        // insertion was cancelled by deleting it before a save.
        transient,
        // Inserted into a context, not yet saved.
        inserted,
        // A stored row, registered in a context.
        persisted,
        // A stored row its context will delete at the next save.
        deleted,
        // Its row was deleted from the store (by any context).
        removed,
    };

    ~PersistentObject() override;

    const EntityDescription& entity() const { return *m_entity; }
    State persistenceState() const { return m_state; }
    // The context the record belongs to: none while transient or removed.
    ModelContext* context() const;
    // Whether the record has changes its context has not saved yet.
    bool hasChanges() const;
    // Bit i set: attribute i changed since the last save.
    quint64 changedAttributes() const { return m_changed; }

    const QVariant& value(int attribute) const { return m_values[size_t(attribute)]; }

    // The position of the record in the store's own order (the tie-break of
    // every sort): stored rows by row number, then unsaved inserts.
    qint64 storeOrder() const { return m_storeOrder; }

protected:
    explicit PersistentObject(const EntityDescription& entity);

    // Stores a value and announces it when it differs from the current one.
    void setValue(int attribute, const QVariant& value);
    // Called after an attribute took a different value, by a write or by the
    // store bringing in a change saved elsewhere.
    virtual void attributeChanged(int attribute) { Q_UNUSED(attribute); }

private:
    friend class ModelContext;

    // Sets the value without any announcement (filling from a row).
    void fill(int attribute, QVariant value) { m_values[size_t(attribute)] = std::move(value); }
    // Takes a value saved by another context, unless this record changed the
    // same attribute itself. Returns whether the value changed.
    bool merge(int attribute, const QVariant& value);

    const EntityDescription* m_entity;
    std::vector<QVariant> m_values;
    QPointer<ModelContext> m_context;
    State m_state = State::transient;
    qint64 m_rowId = 0;
    qint64 m_storeOrder = 0;
    quint64 m_changed = 0;
    bool m_inUpdateList = false;
};

} // namespace lunavek::platform
