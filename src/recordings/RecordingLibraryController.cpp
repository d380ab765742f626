#include "recordings/RecordingLibraryController.h"

#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "platform/store/ModelContext.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingSearch.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace lunavek {

RecordingLibraryController::RecordingLibraryController(platform::ModelContext& context,
                                                       RecordingFileMonitor* recordingFiles,
                                                       platform::Scheduler& scheduler, const DateClock& clock,
                                                       QObject* parent)
    : QObject(parent), m_context(context), m_recordingFiles(recordingFiles), m_scheduler(scheduler), m_clock(clock)
{
    m_query = std::make_unique<RecordingQuery>(m_context, liveRecordings());
    connect(m_query.get(), &platform::LiveQuery::changed, this, &RecordingLibraryController::listChanged);
    if (m_recordingFiles)
        connect(m_recordingFiles, &RecordingFileMonitor::revisionChanged, this,
                &RecordingLibraryController::listChanged);
}

RecordingLibraryController::~RecordingLibraryController()
{
    m_undoTimer.cancel();
}

RecordingLibraryController::Recordings RecordingLibraryController::recordings()
{
    Recordings all = m_query->results();
    // A damaged store may hold one take twice; it is one take, listed once.
    QSet<QUuid> seen;
    seen.reserve(qsizetype(all.size()));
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
    Recordings all = recordings();
    if (!m_recordingFiles || !m_recordingFiles->fileNames())
        return all;
    const QSet<QString>& names = *m_recordingFiles->fileNames();
    std::erase_if(all, [&](const auto& r) { return !names.contains(r->fileName()); });
    return all;
}

RecordingLibraryController::Recordings RecordingLibraryController::visibleRecordings()
{
    Recordings available = availableRecordings();
    const QString query = m_search.trimmed();
    if (query.isEmpty())
        return available;
    std::erase_if(available, [&](const auto& r) { return !localizedStandardContains(r->title(), query); });
    return available;
}

RecordingLibraryController::Recordings RecordingLibraryController::missingRecordings()
{
    if (!m_recordingFiles || !m_recordingFiles->fileNames())
        return {};
    Recordings all = recordings();
    const QSet<QString>& names = *m_recordingFiles->fileNames();
    std::erase_if(all, [&](const auto& r) { return names.contains(r->fileName()); });
    return all;
}

void RecordingLibraryController::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    m_search = search;
    emit searchChanged();
    emit listChanged();
}

void RecordingLibraryController::moveToRecentlyDeleted(const std::shared_ptr<RecordingItem>& recording)
{
    if (recording)
        move({recording});
}

void RecordingLibraryController::moveToRecentlyDeleted(std::vector<int> offsets)
{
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
    const Recordings missing = missingRecordings();
    if (!missing.empty())
        move(missing);
}

void RecordingLibraryController::move(const Recordings& recordings)
{
    if (auto saved = moveRecordingsToRecentlyDeleted(recordings, m_context, m_clock); !saved) {
        setOperationError(saved.error().message);
        return;
    }
    showUndo(recordings);
}

void RecordingLibraryController::showUndo(const Recordings& recordings)
{
    m_undoTimer.cancel();
    bool grew = false;
    for (const auto& recording : recordings) {
        const bool pending = std::any_of(m_pending.begin(), m_pending.end(),
                                         [&](const auto& p) { return p->id() == recording->id(); });
        if (!pending) {
            m_pending.push_back(recording);
            grew = true;
        }
    }
    m_undoTimer = m_scheduler.singleShot(kUndoSeconds, [this] { dismissUndo(); });
    if (grew)
        emit pendingUndoChanged();
}

void RecordingLibraryController::undoMove()
{
    if (auto restored = restoreRecordings(m_pending, m_context, m_clock); !restored) {
        // The offer stays until its time runs out.
        setOperationError(restored.error().message);
        return;
    }
    dismissUndo();
}

void RecordingLibraryController::dismissUndo()
{
    m_undoTimer.cancel();
    m_undoTimer = {};
    if (m_pending.empty())
        return;
    m_pending.clear();
    emit pendingUndoChanged();
}

void RecordingLibraryController::setOperationError(std::optional<QString> message)
{
    if (m_operationError == message)
        return;
    m_operationError = std::move(message);
    emit operationErrorChanged();
}

} // namespace lunavek
