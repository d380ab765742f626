/*
 * Runs the countdown of the undo offer and holds the last save error, signalling only on a real
 * change. Each restart cancels the previous timer, so one countdown at most leads to dismissUndo.
 */
#include "model/SoftDeleteUndoController.h"

namespace lunavek {

SoftDeleteUndo::SoftDeleteUndo(
    platform::ModelContext& context, platform::Scheduler& scheduler, const DateClock& clock, QObject* parent)
    : QObject(parent), m_context(context), m_scheduler(scheduler), m_clock(clock)
{
}

SoftDeleteUndo::~SoftDeleteUndo()
{
    // The timer's callback captures this, so it must not outlive the object.
    m_undoTimer.cancel();
}

void SoftDeleteUndo::dismissUndo()
{
    m_undoTimer.cancel();
    m_undoTimer = {};
    if (!hasPendingUndo())
        return;
    clearPending();
    emit pendingUndoChanged();
}

void SoftDeleteUndo::setOperationError(std::optional<QString> message)
{
    if (m_operationError == message)
        return;
    m_operationError = std::move(message);
    emit operationErrorChanged();
}

void SoftDeleteUndo::restartTimer()
{
    m_undoTimer.cancel();
    m_undoTimer = m_scheduler.singleShot(kUndoSeconds, [this] { dismissUndo(); });
}

} // namespace lunavek
