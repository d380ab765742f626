// The phase machine of a session outside start-up and saving: reading,
// pausing, the keys, the end-session alert, finishing, failing, leaving, and
// keeping the display awake.

#include "prompter/PrompterSessionModel.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <utility>

namespace lunavek {

// Moves a running session between its phases; pause(), resume() and finishSession() check m_phase
// first and return without effect when called from the wrong one. Keys and alert actions lead into
// these same methods. In record mode the camera and m_recordingSpeech follow the phase, otherwise
// m_speech does, and pausing or resuming at fixed speed touches neither recognizer. Ending a take
// has two steps: finishSession() asks the camera to stop, and handleFinalizedRecording() later
// completes the session. handleAppear() and handleDisappear() bracket all this through m_appeared
// and m_disappeared.
void PrompterSessionModel::enterReading(double warmup)
{
    m_topControlsHideTask.cancel();
    if (recordMode())
        setShowRecordingTopControls(false);
    setScrollWarmup(warmup);
    setPhase(VantoPhase::reading);
}

void PrompterSessionModel::pause()
{
    if (m_phase != VantoPhase::reading)
        return;
    // A recognizer restart begun by resume() may still be under way; left alone, it could go on
    // bringing speech up while the session is paused.
    m_speechStartupTask.cancel();
    m_topControlsHideTask.cancel();
    setPhase(VantoPhase::paused);
    if (recordMode()) {
        if (!usesFixedSpeed()) {
            m_recordingSpeech->setFeedEnabled(false);
            m_recordingSpeech->pause();
            resetMatchGate();
        }
        // Outside the speed check, because the movie has to pause at fixed speed too.
        m_camera->pauseRecording();
    } else if (!usesFixedSpeed()) {
        m_speech->stop();
    }
}

void PrompterSessionModel::resume()
{
    if (m_phase != VantoPhase::paused)
        return;
    if (recordMode()) {
        m_camera->resumeRecording();
        if (!usesFixedSpeed()) {
            // The gate is reset before the feed opens again, so the first transcript after the
            // pause is matched from a fresh state.
            resetMatchGate();
            m_recordingSpeech->resume();
            m_recordingSpeech->setFeedEnabled(true);
        }
    } else if (!usesFixedSpeed()) {
        // Replaces an earlier restart, so two of them never compete for m_speech. Reading resumes
        // below without waiting for the new task.
        m_speechStartupTask.cancel();
        m_speechStartupTask = startTask([this](platform::CancelToken token) { return restartLiveSpeech(token); });
    }
    enterReading(0.3);
}

void PrompterSessionModel::togglePause()
{
    if (m_phase == VantoPhase::paused)
        resume();
    else
        pause();
}

KeyAnswer PrompterSessionModel::handleSpaceKey()
{
    switch (m_phase) {
    case VantoPhase::reading:
        pause();
        return KeyAnswer::handled;
    case VantoPhase::paused:
        resume();
        return KeyAnswer::handled;
    default:
        return KeyAnswer::ignored;
    }
}

KeyAnswer PrompterSessionModel::handleUpArrow()
{
    if (m_phase != VantoPhase::reading && m_phase != VantoPhase::paused)
        return KeyAnswer::ignored;
    jumpToLine(std::max(0, m_currentLine - 1));
    return KeyAnswer::handled;
}

KeyAnswer PrompterSessionModel::handleDownArrow()
{
    if (m_phase != VantoPhase::reading && m_phase != VantoPhase::paused)
        return KeyAnswer::ignored;
    jumpToLine(std::min(lineCount() - 1, m_currentLine + 1));
    return KeyAnswer::handled;
}

KeyAnswer PrompterSessionModel::handleEscapeKey()
{
    // While saving, Escape is passed over so the take can finish; once completed there is nothing
    // left to confirm, so it leaves without the alert.
    switch (m_phase) {
    case VantoPhase::saving:
        return KeyAnswer::ignored;
    case VantoPhase::completed:
        returnToScript();
        return KeyAnswer::handled;
    default:
        setShowExitConfirmation(true);
        return KeyAnswer::handled;
    }
}

KeyAnswer PrompterSessionModel::handleKey(SessionKey key)
{
    switch (key) {
    case SessionKey::space:
        return handleSpaceKey();
    case SessionKey::upArrow:
        return handleUpArrow();
    case SessionKey::downArrow:
        return handleDownArrow();
    case SessionKey::escape:
        return handleEscapeKey();
    }
    return KeyAnswer::ignored;
}

void PrompterSessionModel::requestExit()
{
    setShowExitConfirmation(true);
}

QString PrompterSessionModel::exitAlertTitleKey()
{
    return QStringLiteral(LUNAVEK_KEY("结束本次提词？"));
}

QString PrompterSessionModel::exitAlertTitle()
{
    return appLocalizedString(exitAlertTitleKey());
}

QString PrompterSessionModel::exitAlertMessageKey() const
{
    return recordMode() ? QStringLiteral(LUNAVEK_KEY("录制会先结束并保存，保存完成后才能返回。"))
                        : QStringLiteral(LUNAVEK_KEY("结束后将返回预览，你可以随时重新开始。"));
}

QString PrompterSessionModel::exitAlertMessage() const
{
    return appLocalizedString(exitAlertMessageKey());
}

std::vector<ExitAlertAction> PrompterSessionModel::exitAlertActions() const
{
    // Carries both the translated label and the raw key, so an action can be identified
    // independently of the language shown.
    const auto action = [this](const char* key, ExitAlertAction::Role role, ExitAlertAction::Effect effect) {
        return ExitAlertAction { localized(key), role, effect, QString::fromUtf8(key) };
    };
    std::vector<ExitAlertAction> actions;
    switch (m_phase) {
    case VantoPhase::reading:
    case VantoPhase::paused:
    case VantoPhase::saving:
    case VantoPhase::completed:
        actions.push_back(action(recordMode() ? LUNAVEK_KEY("结束并保存") : LUNAVEK_KEY("结束提词"),
            ExitAlertAction::Role::primary, ExitAlertAction::Effect::confirmEndSession));
        break;
    case VantoPhase::preparing:
    case VantoPhase::countdown:
    case VantoPhase::failed:
        actions.push_back(
            action(LUNAVEK_KEY("取消并返回"), ExitAlertAction::Role::primary, ExitAlertAction::Effect::returnToScript));
        break;
    }
    actions.push_back(
        action(LUNAVEK_KEY("继续提词"), ExitAlertAction::Role::cancel, ExitAlertAction::Effect::dismissAlert));
    return actions;
}

void PrompterSessionModel::triggerExitAlertAction(const ExitAlertAction& action)
{
    // The alert is closed before the effect runs, since the effect may leave the session through
    // returnToScript().
    setShowExitConfirmation(false);
    switch (action.effect) {
    case ExitAlertAction::Effect::confirmEndSession:
        confirmEndSession();
        break;
    case ExitAlertAction::Effect::returnToScript:
        returnToScript();
        break;
    case ExitAlertAction::Effect::dismissAlert:
        break;
    }
}

void PrompterSessionModel::dismissExitAlert()
{
    setShowExitConfirmation(false);
}

void PrompterSessionModel::confirmEndSession()
{
    finishSession();
    // In record mode the session stays open here, because the movie still has to be finalized and
    // stored.
    if (!recordMode())
        returnToScript();
}

void PrompterSessionModel::finishSession()
{
    // Makes a repeated call harmless: the second one finds saving or completed and does not stop
    // the camera again.
    if (m_phase != VantoPhase::reading && m_phase != VantoPhase::paused)
        return;
    m_speechStartupTask.cancel();
    m_speech->stop();
    m_recordingSpeech->stop();
    if (recordMode()) {
        if (m_camera->isRecording()) {
            // Set before stopRecording(), so that a result delivered during that call is not
            // overwritten by saving afterwards.
            setPhase(VantoPhase::saving);
            m_camera->stopRecording();
        } else {
            setErrorMessage(localized(LUNAVEK_KEY("相机尚未开始写入视频，请重新尝试。")));
            setPhase(VantoPhase::failed);
        }
    } else {
        setPhase(VantoPhase::completed);
    }
}

void PrompterSessionModel::handleCameraFailure(const std::optional<QString>& message)
{
    if (!message)
        return;
    // Stopping an abandoned take may report a failure nobody should see. The exchange clears the
    // flag, so it swallows one message and the next one fails the session.
    if (std::exchange(m_abandonedTakeStopping, false))
        return;
    setErrorMessage(*message);
    setPhase(VantoPhase::failed);
}

void PrompterSessionModel::continueAtFixedSpeed()
{
    setUseFixedFallback(true);
    enterReading(0.5);
}

void PrompterSessionModel::returnToScript()
{
    // The callback takes precedence; the signal is emitted only when none is set, so a dismissal
    // is announced once.
    if (m_onDismiss)
        m_onDismiss();
    else
        emit dismissRequested();
}

void PrompterSessionModel::handleAppear()
{
    if (m_appeared)
        return;
    // Set ahead of runSessionTask(), because handlePhaseChange() ignores phase changes until this
    // is true.
    m_appeared = true;
    if (!m_stageFocused) {
        m_stageFocused = true;
        emit stageFocusedChanged();
    }
    m_script->setFontSize(m_fontSize);
    m_script->setScrollSpeed(m_speed);
    const double ratio = focusRatioBinding();
    const double clamped = std::min(std::max(ratio, 0.0), maxFocusRatio);
    // Written back only when out of range, for example -0.2 becoming 0, so a valid setting is not
    // touched.
    if (clamped != ratio)
        setFocusRatio(clamped);
    registerKeepAwake(keepScreenAwake());
    m_clock.start();
    runSessionTask();
}

void PrompterSessionModel::handleDisappear()
{
    // Teardown needs a preceding handleAppear() and runs once.
    if (!m_appeared || m_disappeared)
        return;
    setSessionActive(false);
    m_speechStartupTask.cancel();
    m_sessionTask.cancel();
    m_nextTakeTask.cancel();
    setAwaitingMovieStart(false);
    m_recordingStartTimeoutTask.cancel();
    m_topControlsHideTask.cancel();
    m_speech->stop();
    m_recordingSpeech->stop();
    m_camera->stopSession(true);
    if (m_context)
        (void)m_context->save();
    // Released directly, as the two keep-awake handlers below do nothing once m_disappeared is
    // set.
    registerKeepAwake(false);

    // Nothing of the session acts after this point.
    m_disappeared = true;
    m_clock.stop();
    m_tasks->cancelAll();
    disconnect(m_speech.get(), nullptr, this, nullptr);
    disconnect(m_recordingSpeech.get(), nullptr, this, nullptr);
    disconnect(m_camera.get(), nullptr, this, nullptr);
}

void PrompterSessionModel::handleKeepAwakeChange(bool keepAwake)
{
    if (!m_appeared || m_disappeared)
        return;
    registerKeepAwake(keepAwake && m_phase != VantoPhase::completed && m_phase != VantoPhase::failed);
}

void PrompterSessionModel::handlePhaseChange(VantoPhase phase)
{
    if (!m_appeared || m_disappeared)
        return;
    // Judges by the phase passed in, not m_phase; completed and failed let the display sleep
    // whatever the setting says.
    registerKeepAwake(keepScreenAwake() && phase != VantoPhase::completed && phase != VantoPhase::failed);
}

void PrompterSessionModel::registerKeepAwake(bool active)
{
    if (m_keepAwake)
        m_keepAwake(active, m_awakeOwner);
}

} // namespace lunavek
