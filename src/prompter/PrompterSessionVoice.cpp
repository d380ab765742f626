// Voice-follow control: which recogniser serves the session, what happens
// when one gives up, retrying voice following and switching to fixed speed.

#include "prompter/PrompterSessionModel.h"

#include "model/ScriptItem.h"
#include "platform/async/TaskResultCompat.h"
#include "platform/i18n/Localization.h"
#include "speech/RecordingFollowFailure.h"

namespace lunavek {

// An absent or empty message counts as no failure, and a session already on fixed speed ignores
// further reports, so the first error text stays on display.
void PrompterSessionModel::handleRecordingSpeechFailure(const std::optional<QString>& message)
{
    if (!message || message->isEmpty() || m_useFixedFallback)
        return;
    setErrorMessage(*message);
    setUseFixedFallback(true);
    m_recordingSpeech->stop();
}

void PrompterSessionModel::handleSpeechFailure(const std::optional<QString>& message)
{
    if (!message || message->isEmpty())
        return;
    setErrorMessage(appLocalizedString(QStringLiteral("语音识别已停止：%@"), QStringList { *message }));
    setUseFixedFallback(true);
    // Fixed speed applies now, so the pause leaves the recogniser alone.
    pause();
    m_speech->stop();
}

bool PrompterSessionModel::readingHasEnded() const
{
    return m_phase == VantoPhase::failed || m_phase == VantoPhase::saving || m_phase == VantoPhase::completed;
}

void PrompterSessionModel::retryVoiceFollowing()
{
    // Once the reading is over nothing follows the voice any more, and the
    // reason shown for its end stays as it is.
    if (!voiceFollowing() || !m_sessionActive || readingHasEnded())
        return;
    m_speechStartupTask.cancel();
    m_speechStartupTask = startTask([this](platform::CancelToken token) { return startSpeechFollowing(token); });
}

platform::Task<> PrompterSessionModel::startSpeechFollowing(platform::CancelToken token)
{
    const bool record = recordMode();
    if (readingHasEnded())
        co_return;
    platform::Expected<void> started;
    if (record) {
        if (!m_camera->supportsSharedSpeech()) {
            setErrorMessage(errorDescription(RecordingFollowFailure::noAudioOutput));
            co_return;
        }
        started = co_await m_recordingSpeech->start(
            m_script->effectiveRecognitionLanguage(), m_camera->audioRelay(), m_cachedLines, token);
        if (started)
            m_recordingSpeech->setFeedEnabled(m_phase == VantoPhase::reading && m_camera->isRecording());
    } else {
        started = co_await m_speech->start(m_script->effectiveRecognitionLanguage(), m_cachedLines, token);
    }
    if (token.isCancelled())
        co_return;
    if (readingHasEnded()) {
        // The session failed or finished while the recogniser started:
        // nothing is to follow, and the reason shown stays.
        if (started && m_sessionActive) {
            if (record)
                m_recordingSpeech->stop();
            else
                m_speech->stop();
        }
        co_return;
    }
    if (!started) {
        if (started.error().isCancellation())
            co_return;
        setErrorMessage(started.error().message);
        setUseFixedFallback(true);
        co_return;
    }
    if (!m_sessionActive)
        co_return;
    setUseFixedFallback(false);
    setErrorMessage(std::nullopt);
    resetMatchGate();
    if (!record && m_phase == VantoPhase::paused)
        enterReading(0.3);
}

// Success changes no session state here, whereas startSpeechFollowing also clears the error,
// resets the match gate and may resume reading.
platform::Task<> PrompterSessionModel::restartLiveSpeech(platform::CancelToken token)
{
    const platform::Expected<void> started
        = co_await m_speech->start(m_script->effectiveRecognitionLanguage(), m_cachedLines, token);
    if (started || started.error().isCancellation() || token.isCancelled())
        co_return;
    setErrorMessage(started.error().message);
    setUseFixedFallback(true);
}

void PrompterSessionModel::toggleFollowMode()
{
    if (usesFixedSpeed())
        retryVoiceFollowing();
    else
        switchToFixedScrolling();
    setShowDisplaySettings(false);
}

void PrompterSessionModel::switchToFixedScrolling()
{
    if (readingHasEnded())
        return;
    resetMatchGate();
    if (recordMode())
        m_recordingSpeech->stop();
    else
        m_speech->stop();
    setErrorMessage(std::nullopt);
    setUseFixedFallback(true);
}

} // namespace lunavek
