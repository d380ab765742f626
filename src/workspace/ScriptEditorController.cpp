/*
 * Turns edits of one script into saves and reports the outcome through signals. A title or body
 * change reaches scheduleSave(), which arms two timers; whichever fires first enters saveNow(),
 * which cancels both, runs the save rule on m_savedContent and sets the save state and error.
 * handleDisappear() ends in the same save unless a blank draft is to be removed. Once m_lost is
 * set no later save runs, and clearing the error then asks the view to close.
 */
#include "workspace/ScriptEditorController.h"

#include "model/DateClock.h"
#include "model/ScriptItem.h"
#include "platform/store/ModelContext.h"
#include "speech/ScriptLines.h"

#include <QCoreApplication>

namespace lunavek {

using State = platform::PersistentObject::State;

// m_savedContent is built from m_script because the parameter has been moved from by then;
// m_script is declared earlier in the class and so is ready first.
ScriptEditorController::ScriptEditorController(std::shared_ptr<ScriptItem> script, bool deleteIfEmptyOnExit,
    platform::ModelContext& context, platform::Scheduler& scheduler, const DateClock& clock, QObject* parent)
    : QObject(parent), m_script(std::move(script)), m_deleteIfEmptyOnExit(deleteIfEmptyOnExit), m_context(&context),
      m_scheduler(scheduler), m_clock(clock), m_savedContent(*m_script)
{
    // Set without signals, as nothing can be connected yet; a view reads both values once for
    // itself.
    m_canPreview = hasVisibleText(m_script->body());
    m_characterCount = lunavek::characterCount(m_script->body());
    connect(m_script.get(), &ScriptItem::titleChanged, this, &ScriptEditorController::scheduleSave);
    connect(m_script.get(), &ScriptItem::bodyChanged, this, [this] {
        bodyChanged();
        scheduleSave();
    });
    connect(m_script.get(), &ScriptItem::deletedAtChanged, this, &ScriptEditorController::handleDeletedAtChange);
    // Quitting (the menu, the last window, or a termination signal that the
    // application turns into a normal quit) must not lose the last keystrokes
    // nor keep a blank draft.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_onScreen)
                handleDisappear();
        });
}

ScriptEditorController::~ScriptEditorController()
{
    // The timer callbacks hold this, so neither may run after the controller is gone. Nothing is
    // saved here: the leaving step has to come first.
    m_saveTask.cancel();
    m_saveDeadline.cancel();
}

void ScriptEditorController::bodyChanged()
{
    const QString body = m_script->body();
    const bool canPreview = hasVisibleText(body);
    const qsizetype count = lunavek::characterCount(body);
    if (canPreview != m_canPreview) {
        m_canPreview = canPreview;
        emit canPreviewChanged();
    }
    if (count != m_characterCount) {
        m_characterCount = count;
        emit characterCountChanged();
    }
}

void ScriptEditorController::scheduleSave()
{
    if (m_lost)
        return;
    m_saveTask.cancel();
    setSaveState(SaveState::saving);
    m_saveTask = m_scheduler.singleShot(saveDelay, [this] { saveNow(); });
    // Started by the first unsaved change and not pushed back by later ones. With changes at 0,
    // 0.4 and 0.8 seconds the short wait would end at 1.25, but this one saves at 1.0.
    if (!m_saveDeadline.isActive())
        m_saveDeadline = m_scheduler.singleShot(longestSaveWait, [this] { saveNow(); });
}

void ScriptEditorController::saveNow()
{
    m_saveTask.cancel();
    m_saveDeadline.cancel();
    if (!m_context || m_lost)
        return;
    const bool force = m_saveState == SaveState::failed;
    ScriptSaveSnapshot working = m_savedContent;
    const auto saved = working.saveIfNeeded(m_script, *m_context, force, m_clock);
    m_savedContent = working;
    if (saved) {
        setSaveState(SaveState::saved);
        return;
    }
    setSaveState(SaveState::failed);
    // A script deleted for good elsewhere is let go once the user has read why.
    m_lost = m_script->persistenceState() == State::removed;
    setSaveError(saved.error().message);
}

void ScriptEditorController::handleDeletedAtChange()
{
    if (m_script->deletedAt())
        emit dismissRequested();
}

void ScriptEditorController::handleDisappear()
{
    m_onScreen = false;
    m_saveTask.cancel();
    m_saveDeadline.cancel();
    if (m_lost)
        return;
    if (m_deleteIfEmptyOnExit && m_script->isBlank()) {
        const State state = m_script->persistenceState();
        // Only a script the store holds is removed; a blank draft in another state is simply let
        // go.
        if (m_context && (state == State::inserted || state == State::persisted)) {
            m_context->remove(m_script);
            if (auto saved = m_context->save(); !saved) {
                setSaveState(SaveState::failed);
                setSaveError(saved.error().message);
            }
        }
        return;
    }
    saveNow();
}

void ScriptEditorController::handleAppear()
{
    m_onScreen = true;
}

void ScriptEditorController::setSaveState(SaveState state)
{
    if (state == m_saveState)
        return;
    m_saveState = state;
    emit saveStateChanged();
}

void ScriptEditorController::setSaveError(std::optional<QString> message)
{
    if (message == m_saveError)
        return;
    // Stored before the signal, because the view's alert can send the same message back here,
    // where the comparison above ends the round trip.
    m_saveError = std::move(message);
    emit saveErrorChanged();
    if (m_lost && !m_saveError)
        emit dismissRequested();
}

} // namespace lunavek
