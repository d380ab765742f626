#include "speech/LiveSpeechService.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/MicrophonePipeline.h"
#include "speech/LongFormSpeechEngine.h"
#include "speech/SpeechAudioBufferRelay.h"
#include "speech/VoiceFollowError.h"

#include <QPointer>

namespace lunavek {

using platform::Error;
using platform::Expected;
using platform::Task;

LiveSpeechService::LiveSpeechService(std::shared_ptr<platform::SpeechRecognizer> recognizer,
    std::shared_ptr<platform::MicrophoneSource> microphone, platform::DevicePermissions& permissions,
    const platform::Clock& clock, platform::Scheduler& scheduler, QObject* parent)
    : SpeechFrontEnd(std::move(recognizer), clock, scheduler, parent),
      m_microphone(microphone
              ? std::move(microphone)
              : std::shared_ptr<platform::MicrophoneSource>(platform::MicrophonePipeline::systemDefault(scheduler))),
      m_permissions(permissions), m_audioRelay(std::make_shared<SpeechAudioBufferRelay>())
{
}

LiveSpeechService::~LiveSpeechService()
{
    // Outdate every start under way first: the microphone's stop below may
    // resume one, and it must then find nothing to do.
    m_shouldListen = false;
    renewGeneration();
    cancelPendingRestart();
    m_audioRelay->detach();
    m_microphone->stop();
}

Task<Expected<void>> LiveSpeechService::start(
    QString localeID, QStringList contextualPhrases, platform::CancelToken cancel)
{
    QPointer<LiveSpeechService> self(this);
    stop();
    beginListening(localeID, contextualPhrases);
    setPipelinePhase(SpeechPipelinePhase::preparing);
    const QUuid token = generation();
    const quint64 stops = m_stops;

    // A caller that gives up on the start stops everything at once, also
    // while the recogniser or the microphone is still getting ready.
    CancelWatch watch = stopOnCancel(cancel, token);
    const Expected<void> outcome = co_await startSteps(token, cancel);
    endWatch(watch);
    if (!self)
        co_return platform::cancellation();
    // A failed start leaves the service stopped. The microphone starts
    // after the recogniser, so a recovery of the recogniser may have renewed
    // the token meanwhile; only a later stop (or start) takes over. A start
    // that was merely overtaken leaves the newer work alone.
    const bool overtaken = outcome ? false : outcome.error().isCancellation() && generation() != token;
    if (!outcome && !overtaken && m_stops == stops)
        stop();
    co_return outcome;
}

Task<Expected<void>> LiveSpeechService::startSteps(QUuid token, platform::CancelToken cancel)
{
    QPointer<LiveSpeechService> self(this);
    const bool granted = co_await m_permissions.requestAccess(platform::CaptureMediaType::audio);
    if (!self)
        co_return platform::cancellation();
    if (!granted)
        co_return std::unexpected(makeError(VoiceFollowError::permissionDenied));
    if (cancel.isCancelled() || !isCurrent(token))
        co_return platform::cancellation();

    if (auto recognition = co_await startRecognition(token); !recognition)
        co_return recognition;
    if (!self || cancel.isCancelled() || !isCurrent(token))
        co_return platform::cancellation();

    if (auto audio = co_await startAudioInput(); !audio)
        co_return audio;
    if (!self || cancel.isCancelled())
        co_return platform::cancellation();
    co_return {};
}

Task<Expected<void>> LiveSpeechService::startPipeline(QUuid token)
{
    return startRecognition(token);
}

Task<Expected<void>> LiveSpeechService::startRecognition(QUuid token)
{
    QPointer<LiveSpeechService> self(this);
    if (!isCurrent(token))
        co_return platform::cancellation();
    auto starting = engine().start(localeID(), contextualPhrases());
    auto sink = co_await starting;
    if (!sink)
        co_return std::unexpected(sink.error());
    if (self && isCurrent(token)) {
        m_audioRelay->attach(*sink);
        co_return {};
    }
    (*sink)->finish();
    co_return platform::cancellation();
}

Task<Expected<void>> LiveSpeechService::startAudioInput()
{
    QPointer<LiveSpeechService> self(this);
    const auto microphone = m_microphone;
    // The tap: runs on the microphone's audio thread and only feeds the relay.
    // (Kept out of the awaited expression: GCC 12 destroys a capturing lambda
    // temporary there twice.)
    platform::MicrophoneSource::BufferHandler tap
        = [relay = m_audioRelay](const platform::PcmBuffer& buffer) { relay->append(buffer); };
    auto starting = microphone->start(std::move(tap));
    const Expected<void> started = co_await starting;
    if (!self)
        co_return platform::cancellation();
    if (started)
        co_return {};
    switch (started.error().kind) {
    case platform::ErrorKind::cancelled:
        co_return platform::cancellation();
    case platform::ErrorKind::permission:
        co_return std::unexpected(makeError(VoiceFollowError::permissionDenied));
    default:
        // The audio system's own text is left out: the reader gets one
        // plain message for every way the microphone can fail to start.
        co_return std::unexpected(makeError(VoiceFollowError::audioInputUnavailable));
    }
}

void LiveSpeechService::stop()
{
    ++m_stops;
    m_shouldListen = false;
    renewGeneration();
    cancelPendingRestart();
    m_audioRelay->detach();
    engine().stop();
    setPipelinePhase(SpeechPipelinePhase::idle);
    setAudioActivity(SpeechAudioActivity::zero());
    // Also ends a microphone start that is still under way.
    m_microphone->stop();
}

void LiveSpeechService::restartRecognition()
{
    if (!m_shouldListen)
        return;
    setTranscript({});
    m_audioRelay->detach();
    engine().stop();
    const QUuid token = renewGeneration();
    cancelPendingRestart();
    launchRestart(token);
}

void LiveSpeechService::handleFailure(const Error& error)
{
    if (!m_shouldListen)
        return;
    m_audioRelay->detach();
    recover(error);
}

} // namespace lunavek
