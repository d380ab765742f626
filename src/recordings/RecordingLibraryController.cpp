/*
 * Sorts the live takes into all, available, visible and missing, and passes soft deletion and its
 * undo on to a helper object. The query, the folder monitor and the search are the three inputs. A
 * change in any of them drops the cached lists and emits listChanged, and the next getter builds
 * them again in one pass. Deletions don't touch the lists directly.
 */
#include "recordings/RecordingLibraryController.h"

#include "model/DateClock.h"
#include "model/LocalizedSearch.h"
#include "model/RecordingItem.h"
#include "platform/store/ModelContext.h"
#include "recordings/RecordingFileMonitor.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace lunavek {

RecordingLibraryController::RecordingLibraryController(platform::ModelContext& context,
    RecordingFileMonitor* recordingFiles, platform::Scheduler& scheduler, const DateClock& clock, QObject* parent)
    : QObject(parent), m_context(context), m_recordingFiles(recordingFiles), m_scheduler(scheduler), m_clock(clock)
{
    m_undo = new SoftDeleteUndoController<RecordingItem>(m_context, m_scheduler, m_clock, this);
    connect(m_undo, &SoftDeleteUndo::pendingUndoChanged, this, &RecordingLibraryController::pendingUndoChanged);
    connect(m_undo, &SoftDeleteUndo::operationErrorChanged, this, &RecordingLibraryController::operationErrorChanged);
    m_query = std::make_unique<RecordingQuery>(m_context, liveRecordings());
    connect(m_query.get(), &platform::LiveQuery::changed, this, &RecordingLibraryController::invalidate);
    // Without a monitor nothing is known about the folder, so lists() counts every take as
    // available.
    if (m_recordingFiles)
        connect(
            m_recordingFiles, &RecordingFileMonitor::revisionChanged, this, &RecordingLibraryController::invalidate);
}

RecordingLibraryController::~RecordingLibraryController() = default;

void RecordingLibraryController::invalidate()
{
    // Dropped before the signal, so that a listener reading the lists in its slot gets new ones.
    m_lists.reset();
    emit listChanged();
}

const RecordingLibraryController::Lists& RecordingLibraryController::lists()
{
    // Worked out once per change of the store, the folder or the search,
    // however often the screen asks.
    if (m_lists)
        return *m_lists;
    Lists lists;
    lists.all = uniqueRecordings();
    // Null both without a monitor and before the first listing, which is not the same as a listed
    // but empty folder: null makes every take available, an empty set makes every take missing.
    const auto* names = m_recordingFiles && m_recordingFiles->fileNames() ? &*m_recordingFiles->fileNames() : nullptr;
    const QString query = m_search.trimmed();
    for (const auto& r : lists.all) {
        // Each take lands in either available or missing; the search narrows visible alone.
        const bool available = !names || names->contains(r->fileName());
        if (!available) {
            lists.missing.push_back(r);
            continue;
        }
        lists.available.push_back(r);
        if (query.isEmpty() || localizedStandardContains(r->title(), query))
            lists.visible.push_back(r);
    }
    m_lists = std::move(lists);
    return *m_lists;
}

RecordingLibraryController::Recordings RecordingLibraryController::recordings()
{
    // A copy, so the caller's list outlives the next reset of the cache.
    return lists().all;
}

RecordingLibraryController::Recordings RecordingLibraryController::uniqueRecordings()
{
    Recordings all = m_query->results();
    // A damaged store may hold one take twice; it is one take, listed once.
    QSet<QUuid> seen;
    seen.reserve(qsizetype(all.size()));
    // The first of equal ids stays and the order is kept: ids A, B, A leave A, B.
    std::erase_if(all, [&](const auto& r) {
        if (seen.contains(r->id()))
            return true;
        seen.insert(r->id());
        return false;
    });
    return all;
}

RecordingLibraryController::Recordings RecordingLibraryController::availableRecordings()
{
    return lists().available;
}

RecordingLibraryController::Recordings RecordingLibraryController::visibleRecordings()
{
    return lists().visible;
}

RecordingLibraryController::Recordings RecordingLibraryController::missingRecordings()
{
    return lists().missing;
}

void RecordingLibraryController::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    // The raw text is kept and compared, so adding a space still signals although the trimmed
    // query finds the same takes.
    m_search = search;
    m_lists.reset();
    emit searchChanged();
    emit listChanged();
}

void RecordingLibraryController::moveToRecentlyDeleted(const std::shared_ptr<RecordingItem>& recording)
{
    if (recording)
        move({ recording });
}

void RecordingLibraryController::moveToRecentlyDeleted(std::vector<int> offsets)
{
    // Sorted and without repeats, so that no take is moved twice. With three visible rows, offsets
    // 3, 1, 3 become 1, 3; 3 is past the end, and only the take at 1 moves.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    const Recordings visible = visibleRecordings();
    Recordings chosen;
    for (int offset : offsets) {
        if (offset >= 0 && size_t(offset) < visible.size())
            chosen.push_back(visible[size_t(offset)]);
    }
    if (!chosen.empty())
        move(chosen);
}

void RecordingLibraryController::removeStaleRecords()
{
    // Missing takes are set apart before the search is applied, so those that don't match it go
    // too.
    const Recordings missing = missingRecordings();
    if (!missing.empty())
        move(missing);
}

void RecordingLibraryController::move(const Recordings& recordings)
{
    // A failed save puts the takes back and reports through operationError.
    (void)m_undo->moveToRecentlyDeleted(recordings);
}

void RecordingLibraryController::showUndo(const Recordings& recordings)
{
    m_undo->offerUndo(recordings);
}

void RecordingLibraryController::undoMove()
{
    // A failed undo leaves the offer to run out.
    (void)m_undo->undoMove();
}

void RecordingLibraryController::dismissUndo()
{
    m_undo->dismissUndo();
}

} // namespace lunavek
