#pragma once

#include "platform/async/Error.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/PersistentObject.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace lunavek::platform {

class ModelContext;

// The records of one entity that match a fetch descriptor, kept current as
// the context changes: inserts, deletions and every write to a record, saved
// or not, and what other contexts save. changed() is emitted once per turn of
// the event loop after the results changed or a record among them changed
// (so a count of non-blank scripts follows typing); reading the results in
// between brings them up to date at once.
//
// The first fetch runs in the constructor. When a fetch fails the previous
// results stay and error() tells why; the next change retries.
//
// The query holds its records (std::shared_ptr), so they stay valid while
// listed. It must not outlive its context's container; it may outlive the
// context, and then stays as it was. Main thread only.
class LiveQuery : public QObject {
    Q_OBJECT
public:
    LiveQuery(
        ModelContext& context, const EntityDescription& entity, FetchDescriptor descriptor, QObject* parent = nullptr);
    ~LiveQuery() override;

    const std::vector<std::shared_ptr<PersistentObject>>& objects();
    qsizetype count() { return qsizetype(objects().size()); }
    const std::optional<Error>& error() const { return m_error; }
    const FetchDescriptor& descriptor() const { return m_descriptor; }

signals:
    void changed();

private:
    friend class ModelContext;

    int entity() const { return m_entity; }
    // Calls from the context.
    void objectChanged(PersistentObject& object);
    void needsRefetch();

    void refresh();
    void refetch();
    bool qualifies(const PersistentObject& object) const;
    void schedule();
    void deliver();

    QPointer<ModelContext> m_context;
    int m_entity = -1;
    FetchDescriptor m_descriptor;
    std::optional<ResolvedFetch> m_fetch;
    std::vector<std::shared_ptr<PersistentObject>> m_results;
    // Held until the next refresh, so a record another query just let go of
    // is still the same record when this one looks at it.
    std::vector<std::shared_ptr<PersistentObject>> m_changedObjects;
    std::optional<Error> m_error;
    bool m_refetch = false;
    bool m_signalPending = false;
    bool m_deliveryPosted = false;
};

// A live query of one record type T (a PersistentObject subclass with a
// static entityDescription()).
template <class T> class Query : public LiveQuery {
public:
    explicit Query(ModelContext& context, FetchDescriptor descriptor = {}, QObject* parent = nullptr)
        : LiveQuery(context, T::entityDescription(), std::move(descriptor), parent)
    {
    }

    std::vector<std::shared_ptr<T>> results()
    {
        const auto& all = objects();
        std::vector<std::shared_ptr<T>> typed;
        typed.reserve(all.size());
        for (const auto& o : all)
            typed.push_back(std::static_pointer_cast<T>(o));
        return typed;
    }
    std::shared_ptr<T> at(qsizetype index) { return std::static_pointer_cast<T>(objects().at(size_t(index))); }
};

} // namespace lunavek::platform
