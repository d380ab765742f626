#include "speech/SpeechFrontEnd.h"

#include "speech/LongFormSpeechEngine.h"

#include <QPointer>

namespace lunavek {

using platform::Error;

SpeechFrontEnd::SpeechFrontEnd(std::shared_ptr<platform::SpeechRecognizer> recognizer, const platform::Clock& clock,
    platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_engine(std::make_unique<LongFormSpeechEngine>(std::move(recognizer), clock, scheduler)),
      m_recovery(scheduler)
{
    // The engine calls back on the main thread; the callbacks do nothing
    // once this front end is gone.
    QPointer<SpeechFrontEnd> self(this);
    m_engine->onPhase = [self](SpeechPipelinePhase phase) {
        if (self)
            self->setPipelinePhase(phase);
    };
    m_engine->onAudioActivity = [self](const SpeechAudioActivity& activity) {
        if (self)
            self->setAudioActivity(activity);
    };
    m_engine->onTranscript = [self](const QString& text) {
        if (!self || !self->m_shouldListen)
            return;
        self->m_recovery.reset();
        self->setTranscript(text);
    };
    m_engine->onFailure = [self](const Error& error) {
        if (self)
            self->handleFailure(error);
    };
}

SpeechFrontEnd::~SpeechFrontEnd()
{
    // The engine may still report its own stop while it goes away; nothing
    // of this object is touched by then.
    m_engine->onPhase = nullptr;
    m_engine->onAudioActivity = nullptr;
    m_engine->onTranscript = nullptr;
    m_engine->onFailure = nullptr;
    m_engine->stop();
}

void SpeechFrontEnd::setTranscript(const QString& transcript)
{
    if (m_transcript == transcript)
        return;
    m_transcript = transcript;
    emit transcriptChanged(m_transcript);
}

void SpeechFrontEnd::setFailureMessage(std::optional<QString> message)
{
    if (m_failureMessage == message)
        return;
    m_failureMessage = std::move(message);
    emit failureMessageChanged(m_failureMessage);
}

void SpeechFrontEnd::setPipelinePhase(SpeechPipelinePhase phase)
{
    if (m_pipelinePhase == phase)
        return;
    m_pipelinePhase = phase;
    emit pipelinePhaseChanged(phase);
}

void SpeechFrontEnd::setAudioActivity(const SpeechAudioActivity& activity)
{
    if (m_audioActivity == activity)
        return;
    m_audioActivity = activity;
    emit audioActivityChanged(m_audioActivity);
}

void SpeechFrontEnd::beginListening(const QString& localeID, const QStringList& contextualPhrases)
{
    m_localeID = localeID;
    m_contextualPhrases = contextualPhrases.mid(0, maxContextualPhrases);
    setFailureMessage(std::nullopt);
    setTranscript({});
    m_recovery.reset();
    m_shouldListen = true;
}

SpeechFrontEnd::CancelWatch SpeechFrontEnd::stopOnCancel(platform::CancelToken cancel, QUuid token)
{
    CancelWatch watch { cancel, 0, std::make_shared<bool>(true) };
    // Runs queued on this object's thread, and not at all once it is gone.
    watch.callback = cancel.onCancel(this, [this, token, active = watch.active] {
        if (*active && m_generation == token)
            stop();
    });
    return watch;
}

void SpeechFrontEnd::endWatch(CancelWatch& watch)
{
    *watch.active = false;
    watch.cancel.removeCallback(watch.callback);
}

QUuid SpeechFrontEnd::renewGeneration()
{
    m_generation = QUuid::createUuid();
    return m_generation;
}

void SpeechFrontEnd::launchRestart(QUuid token)
{
    // Runs on by itself; it holds this object only through a QPointer.
    runRestart(token);
}

platform::Task<> SpeechFrontEnd::runRestart(QUuid token)
{
    QPointer<SpeechFrontEnd> self(this);
    const platform::Expected<void> started = co_await startPipeline(token);
    if (!self || started || started.error().isCancellation() || self->m_generation != token)
        co_return;
    self->handleFailure(started.error());
}

void SpeechFrontEnd::recover(const Error& error)
{
    setPipelinePhase(SpeechPipelinePhase::recovering);
    const QUuid token = renewGeneration();
    // The retry runs on the scheduler's timer, which dies with the policy
    // and so with this object.
    const auto gaveUp = m_recovery.recordFailure(error, [this, token] {
        if (isCurrent(token))
            launchRestart(token);
    });
    if (gaveUp) {
        setFailureMessage(*gaveUp);
        giveUpListening();
    }
}

} // namespace lunavek
