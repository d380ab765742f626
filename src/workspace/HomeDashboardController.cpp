/*
 * Feeds the home page from two sources: a live query over the scripts, filtered anew at each call,
 * and a child RecordingLibraryController to which takes, undo and errors are forwarded. Changes
 * come back as signals that carry no data, so a listener calls the getters again. The undo offer
 * and the error text are held by that child, not here.
 */
#include "workspace/HomeDashboardController.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/store/ModelContext.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingLibraryController.h"

#include <algorithm>

namespace lunavek {

HomeDashboardController::HomeDashboardController(platform::ModelContext& context, RecordingFileMonitor* recordingFiles,
    platform::Scheduler& scheduler, const DateClock& clock, QObject* parent)
    : QObject(parent), m_context(context)
{
    m_scripts = std::make_unique<ScriptQuery>(m_context, liveScripts());
    connect(m_scripts.get(), &platform::LiveQuery::changed, this, &HomeDashboardController::scriptsChanged);
    m_recordings = new RecordingLibraryController(m_context, recordingFiles, scheduler, clock, this);
    connect(m_recordings, &RecordingLibraryController::listChanged, this, &HomeDashboardController::recordingsChanged);
    connect(m_recordings, &RecordingLibraryController::pendingUndoChanged, this,
        &HomeDashboardController::pendingUndoChanged);
    connect(m_recordings, &RecordingLibraryController::operationErrorChanged, this,
        &HomeDashboardController::operationErrorChanged);
}

HomeDashboardController::~HomeDashboardController() = default;

HomeDashboardController::Scripts HomeDashboardController::visibleScripts()
{
    // Worked out at each call, so it is current even before the store's
    // change reaches scriptsChanged (a blank test stops at the first letter).
    Scripts visible;
    for (auto& script : m_scripts->results()) {
        if (!script->isBlank())
            visible.push_back(std::move(script));
    }
    return visible;
}

std::shared_ptr<ScriptItem> HomeDashboardController::continueScript()
{
    // The loop keeps the returned list alive until it ends, so moving the pointer out of it is
    // fine. The move is explicit because script is a reference, which a plain return would copy.
    for (auto& script : visibleScripts()) {
        const QString body = script->body();
        // One character that is not white space is enough: a body of two line breaks and an "a"
        // qualifies, one of spaces alone is passed over although its script may still be in the
        // recent list.
        if (std::any_of(body.begin(), body.end(), [](QChar c) { return !c.isSpace(); }))
            return std::move(script);
    }
    return nullptr;
}

HomeDashboardController::Scripts HomeDashboardController::recentScripts()
{
    Scripts visible = visibleScripts();
    // Cuts only a longer list: six scripts become the first four. Without the test, two scripts
    // would be padded to four with null pointers.
    if (visible.size() > size_t(recentScriptLimit))
        visible.resize(size_t(recentScriptLimit));
    return visible;
}

HomeDashboardController::Recordings HomeDashboardController::availableRecordings()
{
    return m_recordings->availableRecordings();
}

std::shared_ptr<RecordingItem> HomeDashboardController::newestRecording()
{
    const Recordings available = availableRecordings();
    // The list is ordered newest first, so its front is the newest take; an empty list gives null.
    return available.empty() ? nullptr : available.front();
}

void HomeDashboardController::showRecordingUndo(const std::shared_ptr<RecordingItem>& recording)
{
    if (recording)
        m_recordings->showUndo({ recording });
}

void HomeDashboardController::undoRecordingDelete()
{
    m_recordings->undoMove();
}

void HomeDashboardController::dismissUndo()
{
    m_recordings->dismissUndo();
}

const HomeDashboardController::Recordings& HomeDashboardController::pendingUndoRecordings() const
{
    return m_recordings->pendingUndoRecordings();
}

bool HomeDashboardController::hasPendingUndo() const
{
    return m_recordings->hasPendingUndo();
}

const std::optional<QString>& HomeDashboardController::operationError() const
{
    return m_recordings->operationError();
}

void HomeDashboardController::setOperationError(std::optional<QString> message)
{
    m_recordings->setOperationError(std::move(message));
}

RecordingFileMonitor* HomeDashboardController::recordingFiles() const
{
    return m_recordings->recordingFiles();
}

} // namespace lunavek
