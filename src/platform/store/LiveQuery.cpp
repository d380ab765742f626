/*
 * Keeps a sorted result list in step with a context by two routes: a plain change is patched in
 * place, while a limit, an earlier error or an explicit request forces a new fetch. Notifications
 * from the context only record the object or set a flag and post one queued delivery; the work
 * happens in refresh(), reached from that delivery or from a caller reading objects(). What
 * refresh() finds is remembered in m_signalPending, so a read in between brings the list up to
 * date without swallowing the later signal.
 */
#include "platform/store/LiveQuery.h"

#include "platform/async/ErrorKind.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <unordered_set>

namespace lunavek::platform {

// Registers before validating, so the teardown on either side treats a failed query like a working
// one. A failure leaves m_fetch empty, which turns later notifications and refreshes into no-ops.
LiveQuery::LiveQuery(
    ModelContext& context, const EntityDescription& entity, FetchDescriptor descriptor, QObject* parent)
    : QObject(parent), m_context(&context), m_descriptor(std::move(descriptor))
{
    context.m_queries.push_back(this);
    m_entity = context.entityIndex(entity);
    if (m_entity < 0) {
        m_error = Error { ErrorKind::invalidArgument, QStringLiteral("%1 is not part of this store").arg(entity.name) };
        return;
    }
    auto resolved = ResolvedFetch::resolve(entity, m_descriptor);
    if (!resolved) {
        m_error = resolved.error();
        return;
    }
    m_fetch = std::move(*resolved);
    refetch();
    // The first results are the starting point, not a change, so nothing is announced for them.
    m_signalPending = false;
}

LiveQuery::~LiveQuery()
{
    if (m_context)
        std::erase(m_context->m_queries, this);
}

const std::vector<std::shared_ptr<PersistentObject>>& LiveQuery::objects()
{
    refresh();
    return m_results;
}

void LiveQuery::objectChanged(PersistentObject& object)
{
    if (!m_fetch)
        return;
    // A limited list may need rows it never loaded to fill a gap; a failed
    // fetch is retried from scratch.
    if (m_fetch->fetchLimit() || m_error)
        m_refetch = true;
    m_changedObjects.push_back(object.shared_from_this());
    schedule();
}

void LiveQuery::needsRefetch()
{
    if (!m_fetch)
        return;
    m_refetch = true;
    schedule();
}

void LiveQuery::schedule()
{
    // Ten writes in one turn post one delivery; the flag falls only when deliver() runs.
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(this, &LiveQuery::deliver, Qt::QueuedConnection);
}

void LiveQuery::deliver()
{
    // Cleared first, so a change made by a slot of changed() can post the next delivery.
    m_deliveryPosted = false;
    refresh();
    if (m_signalPending) {
        m_signalPending = false;
        emit changed();
    }
}

bool LiveQuery::qualifies(const PersistentObject& object) const
{
    const auto state = object.persistenceState();
    return object.context() == m_context.data()
        && (state == PersistentObject::State::inserted || state == PersistentObject::State::persisted)
        && m_fetch->matches(object);
}

void LiveQuery::refresh()
{
    if (!m_fetch || !m_context) {
        m_changedObjects.clear();
        return;
    }
    if (m_refetch) {
        // Any change to a listed record counts, even when the list itself
        // comes out the same.
        std::unordered_set<const PersistentObject*> listed;
        for (const auto& o : m_results)
            listed.insert(o.get());
        for (const auto& o : m_changedObjects) {
            if (listed.count(o.get()) || qualifies(*o))
                m_signalPending = true;
        }
        refetch();
        return;
    }
    if (m_changedObjects.empty())
        return;
    std::vector<std::shared_ptr<PersistentObject>> changed;
    changed.swap(m_changedObjects);
    std::unordered_set<const PersistentObject*> seen;
    auto before = [this](const std::shared_ptr<PersistentObject>& a, const std::shared_ptr<PersistentObject>& b) {
        return m_fetch->lessThan(*a, *b);
    };
    // Every changed record leaves the list before any goes back in: a record
    // still standing at its old place could be out of order by its new
    // values and mislead the search for the others' places.
    std::vector<std::shared_ptr<PersistentObject>> unique;
    for (const auto& object : changed) {
        // A record written three times is queued three times; only its first entry counts,
        // otherwise it would be inserted repeatedly.
        if (!seen.insert(object.get()).second)
            continue;
        unique.push_back(object);
        auto it = std::find(m_results.begin(), m_results.end(), object);
        if (it != m_results.end()) {
            m_results.erase(it);
            m_signalPending = true;
        }
    }
    for (const auto& object : unique) {
        if (qualifies(*object)) {
            m_results.insert(std::upper_bound(m_results.begin(), m_results.end(), object, before), object);
            m_signalPending = true;
        }
    }
}

void LiveQuery::refetch()
{
    // Both are cleared before fetching, so a failing fetch is not repeated on each read; the next
    // change sets m_refetch again because m_error is set.
    m_refetch = false;
    m_changedObjects.clear();
    auto fetched = m_context->fetchResolved(m_entity, *m_fetch);
    if (!fetched) {
        if (!m_error)
            m_signalPending = true;
        m_error = fetched.error();
        return;
    }
    if (m_error)
        m_signalPending = true;
    m_error.reset();
    if (*fetched != m_results) {
        m_results = std::move(*fetched);
        m_signalPending = true;
    }
}

} // namespace lunavek::platform
