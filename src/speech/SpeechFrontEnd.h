#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/async/Scheduler.h"
#include "platform/recognizer/SpeechRecognizer.h"
#include "speech/SpeechRecoveryPolicy.h"
#include "speech/SpeechStatus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace lunavek {

class LongFormSpeechEngine;

// What the two speech front ends (the microphone service and the recording
// follower) have in common: one recognition engine for their whole life,
// the state they publish to the prompter session, the generation token that
// makes late work of an old start harmless, and the recovery from
// recogniser failures (SpeechRecoveryPolicy).
//
// Main thread only. Every published property notifies only on a real
// change, so a repeated identical transcript does not look like a new one.
class SpeechFrontEnd : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(std::optional<QString> failureMessage READ failureMessage NOTIFY failureMessageChanged)
    Q_PROPERTY(lunavek::SpeechPipelinePhase pipelinePhase READ pipelinePhase NOTIFY pipelinePhaseChanged)
    Q_PROPERTY(lunavek::SpeechAudioActivity audioActivity READ audioActivity NOTIFY audioActivityChanged)
public:
    // At most this many contextual phrases are kept and handed on.
    static constexpr int maxContextualPhrases = 100;

    ~SpeechFrontEnd() override;

    // The latest transcript window of the recogniser.
    const QString& transcript() const { return m_transcript; }
    // Set when recovery gave up.
    const std::optional<QString>& failureMessage() const { return m_failureMessage; }
    SpeechPipelinePhase pipelinePhase() const { return m_pipelinePhase; }
    const SpeechAudioActivity& audioActivity() const { return m_audioActivity; }

    // Recognition locale and phrases of the last start ("zh-CN" and none
    // before the first).
    const QString& localeID() const { return m_localeID; }
    const QStringList& contextualPhrases() const { return m_contextualPhrases; }
    int recoveryAttempts() const { return m_recovery.attempts(); }

    // Stops listening; safe at any time.
    virtual void stop() = 0;

signals:
    void transcriptChanged(const QString& transcript);
    void failureMessageChanged(const std::optional<QString>& failureMessage);
    void pipelinePhaseChanged(lunavek::SpeechPipelinePhase phase);
    void audioActivityChanged(const lunavek::SpeechAudioActivity& activity);

protected:
    SpeechFrontEnd(std::shared_ptr<platform::SpeechRecognizer> recognizer, const platform::Clock& clock,
        platform::Scheduler& scheduler, QObject* parent);

    LongFormSpeechEngine& engine() { return *m_engine; }

    void setTranscript(const QString& transcript);
    void setFailureMessage(std::optional<QString> message);
    void setPipelinePhase(SpeechPipelinePhase phase);
    void setAudioActivity(const SpeechAudioActivity& activity);

    // The part of a start shared by both: remembers the locale and the
    // first 100 phrases, clears the failure and the transcript, resets the
    // recovery count and starts listening. Takes no token.
    void beginListening(const QString& localeID, const QStringList& contextualPhrases);

    // While the start under this token runs, a cancelled caller token stops
    // the front end at once, whatever the start waits for. End the watch
    // when the start is over.
    struct CancelWatch {
        platform::CancelToken cancel;
        quint64 callback = 0;
        std::shared_ptr<bool> active;
    };
    CancelWatch stopOnCancel(platform::CancelToken cancel, QUuid token);
    static void endWatch(CancelWatch& watch);

    // A new generation token, which outdates every piece of work under way.
    QUuid renewGeneration();
    QUuid generation() const { return m_generation; }
    // Still listening under this token.
    bool isCurrent(const QUuid& token) const { return m_shouldListen && m_generation == token; }

    // Starts the recogniser for this token and attaches its sink.
    virtual platform::Task<platform::Expected<void>> startPipeline(QUuid token) = 0;
    // A failure of the running recogniser, reported by the engine after it
    // stopped itself.
    virtual void handleFailure(const platform::Error& error) = 0;
    // Recovery gave up: the front end stops listening.
    virtual void giveUpListening() = 0;

    // The restart task: startPipeline(token) now; a failure other than
    // cancellation, under a token that is still current, is handled as a
    // failure of the recogniser.
    void launchRestart(QUuid token);
    // After a failure: phase recovering, one more attempt counted; either
    // a restart after attempts × 300 ms under a new token, or, past three
    // failures in a row, the failure message and giveUpListening().
    void recover(const platform::Error& error);
    // Drops a pending delayed restart.
    void cancelPendingRestart() { m_recovery.cancelRetry(); }

    bool m_shouldListen = false;

private:
    platform::Task<> runRestart(QUuid token);

    std::unique_ptr<LongFormSpeechEngine> m_engine;
    SpeechRecoveryPolicy m_recovery;
    QUuid m_generation = QUuid::createUuid();
    QString m_localeID = QStringLiteral("zh-CN");
    QStringList m_contextualPhrases;

    QString m_transcript;
    std::optional<QString> m_failureMessage;
    SpeechPipelinePhase m_pipelinePhase = SpeechPipelinePhase::idle;
    SpeechAudioActivity m_audioActivity;
};

} // namespace lunavek
