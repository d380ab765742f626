/*
 * Runs the recogniser on audio from a weakly held relay and ties each pipeline to a generation
 * token. Starting, resuming and restarting all lead to startPipeline(), which awaits the engine
 * and then attaches its sink to the relay. Stopping, pausing and restarting renew the token, so a
 * start still suspended finds itself outdated when it wakes and finishes its sink instead of
 * attaching it.
 */
#include "speech/RecordingSpeechFollower.h"

#include "platform/media/CaptureAudioSampleRelay.h"
#include "speech/AnalyzerAudioSink.h"
#include "speech/LongFormSpeechEngine.h"

#include <QPointer>

namespace lunavek {

using platform::Error;
using platform::Expected;
using platform::Task;

RecordingSpeechFollower::RecordingSpeechFollower(std::shared_ptr<platform::SpeechRecognizer> recognizer,
    const platform::Clock& clock, platform::Scheduler& scheduler, QObject* parent)
    : SpeechFrontEnd(std::move(recognizer), clock, scheduler, parent)
{
}

RecordingSpeechFollower::~RecordingSpeechFollower()
{
    // The relay may outlive the follower, so it is detached here, before the base destructor stops
    // the engine.
    m_shouldListen = false;
    renewGeneration();
    cancelPendingRestart();
    if (auto relay = m_relay.lock())
        relay->detach();
}

Task<Expected<void>> RecordingSpeechFollower::start(QString localeID,
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
    platform::CancelToken cancel)
{
    QPointer<RecordingSpeechFollower> self(this);
    stop();
    if (cancel.isCancelled())
        co_return platform::cancellation();
    beginListening(localeID, contextualPhrases);
    m_relay = relay;
    // A strong reference in the coroutine frame would keep the relay alive through the await, and
    // startPipeline() could not notice that its owner let go.
    relay.reset(); // held weakly from here on, like the field
    m_isFeedEnabled = false;
    const QUuid token = generation();
    CancelWatch watch = stopOnCancel(cancel, token);
    auto starting = startPipeline(token);
    const Expected<void> outcome = co_await starting;
    endWatch(watch);
    if (!self)
        co_return platform::cancellation();
    // If another start took over during the await, stop() here would end that newer session, so
    // only the current generation cleans up.
    if (!outcome && generation() == token)
        stop();
    co_return outcome;
}

Task<Expected<void>> RecordingSpeechFollower::startPipeline(QUuid token)
{
    QPointer<RecordingSpeechFollower> self(this);
    if (!isCurrent(token) || m_relay.expired())
        co_return platform::cancellation();
    auto starting = engine().start(localeID(), contextualPhrases());
    auto sink = co_await starting;
    if (!sink)
        co_return std::unexpected(sink.error());
    // self is tested first because no member may be touched once the follower is gone. The sink
    // was never attached, so it is finished here.
    if (!self || !isCurrent(token)) {
        (*sink)->finish();
        co_return platform::cancellation();
    }
    // The camera recorder may have let go of its relay while the recogniser
    // was getting ready; listening then would hear nothing.
    const auto relay = m_relay.lock();
    if (!relay) {
        (*sink)->finish();
        co_return platform::cancellation();
    }
    m_sink = *sink;
    relay->attach(m_sink);
    // Applies the last requested state: a setFeedEnabled() call made during the await takes effect
    // now, and a restart keeps the feed as it was.
    relay->setEnabled(m_isFeedEnabled);
    setIsListening(true);
    co_return {};
}

void RecordingSpeechFollower::setFeedEnabled(bool on)
{
    m_isFeedEnabled = on;
    if (auto relay = m_relay.lock())
        relay->setEnabled(on && m_shouldListen);
}

void RecordingSpeechFollower::stopListening()
{
    m_shouldListen = false;
    m_isFeedEnabled = false;
    renewGeneration();
    cancelPendingRestart();
    if (auto relay = m_relay.lock())
        relay->detach();
    m_sink.reset();
    engine().stop();
}

void RecordingSpeechFollower::stop()
{
    stopListening();
    m_relay.reset();
    setIsListening(false);
    setPipelinePhase(SpeechPipelinePhase::idle);
    setAudioActivity(SpeechAudioActivity::zero());
}

void RecordingSpeechFollower::pause()
{
    stopListening();
    setIsListening(false);
    setPipelinePhase(SpeechPipelinePhase::idle);
    setAudioActivity(SpeechAudioActivity::zero());
}

void RecordingSpeechFollower::resume()
{
    // A set m_shouldListen also covers a start or recovery still under way, so no second pipeline
    // is launched beside it.
    if (m_relay.expired() || m_shouldListen)
        return;
    m_shouldListen = true;
    m_isFeedEnabled = false;
    launchRestart(renewGeneration());
}

void RecordingSpeechFollower::restart()
{
    if (!m_shouldListen)
        return;
    setTranscript({});
    if (auto relay = m_relay.lock())
        relay->detach();
    m_sink.reset();
    engine().stop();
    const QUuid token = renewGeneration();
    cancelPendingRestart();
    launchRestart(token);
}

void RecordingSpeechFollower::handleFailure(const Error& error)
{
    if (!m_shouldListen)
        return;
    // m_isFeedEnabled is left alone so that a successful retry gets the feed back. recover()
    // schedules that retry or, when the policy gives up, ends in pause().
    if (auto relay = m_relay.lock())
        relay->detach();
    m_sink.reset();
    setIsListening(false);
    recover(error);
}

void RecordingSpeechFollower::setIsListening(bool listening)
{
    if (m_isListening == listening)
        return;
    m_isListening = listening;
    emit isListeningChanged(listening);
}

} // namespace lunavek
