/*
 * Simulates the camera and both speech recognisers of a prompter session, so that a test decides
 * when steps finish and what gets reported. Service calls append to one shared log and change
 * flags whose changes are signalled. Camera preparation and recogniser starts go through a
 * HoldableStep, where the coroutine continues at once or parks until the test ends the wait. The
 * recognisers also count generations, so that a start overtaken by a stop or a newer start cannot
 * overwrite later state.
 */
#include "support/FakeSessionServices.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/CaptureAudioSampleRelay.h"

#include <QUrl>

namespace lunavek::test {

// --- HoldableStep ---

struct HoldableStep::Waiting {
    platform::SharedCompletion done;
    platform::Expected<void> outcome;
    quint64 cancelCallback = 0;
    platform::CancelToken token;
};

HoldableStep::HoldableStep() : m_context(std::make_unique<QObject>()) { }

HoldableStep::~HoldableStep()
{
    // Waiters get cancellation rather than staying suspended for good once the step is gone.
    supersede();
}

int HoldableStep::waitingCount() const
{
    return int(m_waiting.size());
}

// Every wait ends through here and the first end wins: a waiter no longer in the list is ignored.
// The caller must hold its own reference, because the erase drops the list's one while waiting is
// still used below.
void HoldableStep::finish(const std::shared_ptr<Waiting>& waiting, platform::Expected<void> outcome)
{
    const auto it = std::find(m_waiting.begin(), m_waiting.end(), waiting);
    if (it == m_waiting.end())
        return;
    m_waiting.erase(it);
    waiting->token.removeCallback(waiting->cancelCallback);
    waiting->outcome = std::move(outcome);
    waiting->done.complete();
}

void HoldableStep::release()
{
    // Cleared first, so that a resumed caller that passes again is not held. The loop walks a copy
    // because finish() erases from m_waiting.
    m_held = false;
    for (auto waiting : std::vector(m_waiting))
        finish(waiting, {});
}

void HoldableStep::fail(platform::Error error)
{
    m_held = false;
    for (auto waiting : std::vector(m_waiting))
        finish(waiting, std::unexpected(error));
}

// Leaves m_held alone, so the next pass on a held step waits again.
void HoldableStep::supersede()
{
    for (auto waiting : std::vector(m_waiting))
        finish(waiting, platform::cancellation());
}

platform::Task<platform::Expected<void>> HoldableStep::pass(platform::CancelToken token)
{
    // A cancelled token wins over failNext and leaves it set for a later call; failNext in turn is
    // used up even while the step is held.
    if (token.isCancelled())
        co_return platform::cancellation();
    if (failNext) {
        platform::Error error = *failNext;
        failNext.reset();
        co_return std::unexpected(error);
    }
    if (!m_held)
        co_return platform::Expected<void> {};
    auto waiting = std::make_shared<Waiting>();
    waiting->token = token;
    m_waiting.push_back(waiting);
    waiting->cancelCallback = token.onCancel(m_context.get(), [this, weak = std::weak_ptr<Waiting>(waiting)] {
        if (auto w = weak.lock())
            finish(w, platform::cancellation());
    });
    co_await waiting->done;
    co_return waiting->outcome;
}

// --- FakeSessionCamera ---

FakeSessionCamera::FakeSessionCamera(CallLog log, QObject* parent)
    : SessionCamera(parent), m_log(std::move(log)), m_relay(std::make_shared<platform::CaptureAudioSampleRelay>())
{
}

// A camera that is already ready succeeds without touching prepareStep, so a pending failNext
// stays unused. The argument is only logged; sharesSpeech decides whether speech is shared.
platform::Task<platform::Expected<void>> FakeSessionCamera::prepare(bool shareAudioWithSpeech)
{
    m_log->append(QStringLiteral("camera.prepare(%1)").arg(shareAudioWithSpeech ? "true" : "false"));
    if (m_ready)
        co_return platform::Expected<void> {};
    const platform::Expected<void> passed = co_await prepareStep.pass(platform::CancelToken::none());
    if (!passed)
        co_return passed;
    // Shared speech is published before readiness, so a slot on isReadyChanged already sees the
    // final answer.
    if (sharesSpeech && !m_sharedSpeech) {
        m_sharedSpeech = true;
        emit supportsSharedSpeechChanged();
    }
    m_ready = true;
    emit isReadyChanged();
    co_return platform::Expected<void> {};
}

void FakeSessionCamera::setPreviewRunning(bool running)
{
    if (m_previewRunning == running)
        return;
    m_previewRunning = running;
    emit isPreviewRunningChanged();
}

void FakeSessionCamera::startPreview()
{
    m_log->append(QStringLiteral("camera.startPreview"));
    if (m_ready && previewStarts)
        setPreviewRunning(true);
}

// startRecordingError is checked first and stays set, so calls keep failing until the test clears
// it. Success opens the take but leaves isRecording() false until writeFirstFrame().
platform::Expected<void> FakeSessionCamera::startRecording()
{
    m_log->append(QStringLiteral("camera.startRecording"));
    if (startRecordingError)
        return std::unexpected(*startRecordingError);
    if (!m_ready || !m_previewRunning || m_takeOpen)
        return platform::fail(platform::ErrorKind::unavailable, QStringLiteral("not ready to record"));
    m_takeOpen = true;
    if (m_failure) {
        m_failure.reset();
        emit failureMessageChanged();
    }
    if (m_savedMovie) {
        m_savedMovie.reset();
        emit savedMovieChanged();
    }
    if (m_finalized) {
        m_finalized.reset();
        emit finalizedRecordingChanged();
    }
    return {};
}

void FakeSessionCamera::writeFirstFrame()
{
    if (m_takeOpen)
        setRecording(true);
}

void FakeSessionCamera::setRecording(bool value)
{
    if (m_recording == value)
        return;
    m_recording = value;
    emit isRecordingChanged();
}

void FakeSessionCamera::setPaused(bool value)
{
    if (m_paused == value)
        return;
    m_paused = value;
    emit isPausedChanged();
}

void FakeSessionCamera::pauseRecording()
{
    m_log->append(QStringLiteral("camera.pauseRecording"));
    if (m_recording)
        setPaused(true);
}

void FakeSessionCamera::resumeRecording()
{
    m_log->append(QStringLiteral("camera.resumeRecording"));
    if (m_recording)
        setPaused(false);
}

// Only logs: the take stays open until the test calls finishTake() or failTake(), or the session
// is stopped.
void FakeSessionCamera::stopRecording()
{
    m_log->append(QStringLiteral("camera.stopRecording"));
}

void FakeSessionCamera::endTake()
{
    m_takeOpen = false;
    // Pause is cleared first, so a slot on isRecordingChanged does not find a stopped take still
    // paused.
    setPaused(false);
    setRecording(false);
}

void FakeSessionCamera::finishTake(const FinalizedRecording& recording)
{
    endTake();
    m_savedMovie = recording.url;
    emit savedMovieChanged();
    m_finalized = recording;
    emit finalizedRecordingChanged();
}

void FakeSessionCamera::failTake(const QString& message)
{
    endTake();
    m_failure = message;
    emit failureMessageChanged();
}

// An open take ends with neither movie nor failure, whatever discardRecording says. m_ready stays
// true, so startPreview() works again without another prepare().
void FakeSessionCamera::stopSession(bool discardRecording)
{
    m_log->append(QStringLiteral("camera.stopSession(%1)").arg(discardRecording ? "true" : "false"));
    if (m_takeOpen)
        endTake();
    setPreviewRunning(false);
}

// --- The recognisers ---

template <class Base> void FakeRecognizerState<Base>::setTranscript(const QString& text)
{
    if (m_transcript == text)
        return;
    m_transcript = text;
    emit this->transcriptChanged();
}

template <class Base> void FakeRecognizerState<Base>::setFailureMessage(std::optional<QString> message)
{
    if (m_failure == message)
        return;
    m_failure = std::move(message);
    emit this->failureMessageChanged();
}

template <class Base> void FakeRecognizerState<Base>::setPipelinePhase(SpeechPipelinePhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit this->pipelinePhaseChanged();
}

template <class Base> void FakeRecognizerState<Base>::setAudioActivity(const SpeechAudioActivity& activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit this->audioActivityChanged();
}

template <class Base>
platform::Task<platform::Expected<void>> FakeRecognizerState<Base>::runStart(platform::CancelToken token)
{
    stopListening();
    ++m_starts;
    // On a fresh object stopListening() makes the count 1 and this line makes it 2. A second start
    // during the wait raises it to 3 before ending that wait, so the first start no longer finds
    // its 2 and returns cancellation without touching the newer start's state.
    const quint64 generation = ++m_generation;
    setFailureMessage(std::nullopt);
    setTranscript(QString());
    setPipelinePhase(SpeechPipelinePhase::preparing);
    const platform::Expected<void> passed = co_await startStep.pass(token);
    if (m_generation != generation)
        co_return platform::cancellation();
    if (!passed) {
        stopListening();
        co_return passed;
    }
    m_listening = true;
    setPipelinePhase(SpeechPipelinePhase::ready);
    co_return platform::Expected<void> {};
}

template <class Base> void FakeRecognizerState<Base>::stopListening()
{
    // Raised before supersede(), which may resume the waiting start at once; that start must
    // already see itself as outdated.
    ++m_generation;
    startStep.supersede();
    m_listening = false;
    setPipelinePhase(SpeechPipelinePhase::idle);
    setAudioActivity(SpeechAudioActivity::zero());
}

// The member definitions live in this source file, so other sources link against these two
// instantiations; a further Base needs its own line.
template class FakeRecognizerState<SessionLiveSpeech>;
template class FakeRecognizerState<SessionRecordingSpeech>;

FakeSessionLiveSpeech::FakeSessionLiveSpeech(CallLog log, QObject* parent) : FakeRecognizerState(parent)
{
    m_log = std::move(log);
}

void FakeSessionLiveSpeech::stop()
{
    write(QStringLiteral("speech.stop"));
    stopListening();
}

platform::Task<platform::Expected<void>> FakeSessionLiveSpeech::start(
    QString localeID, QStringList contextualPhrases, platform::CancelToken token)
{
    // This method is no coroutine itself, so the log entry and lastPhrases are there as soon as it
    // is called, even if the task is never awaited.
    write(QStringLiteral("speech.start(%1)").arg(localeID));
    lastPhrases = contextualPhrases;
    return runStart(std::move(token));
}

void FakeSessionLiveSpeech::restartRecognition()
{
    write(QStringLiteral("speech.restartRecognition"));
    if (m_listening)
        setTranscript(QString());
}

FakeSessionRecordingSpeech::FakeSessionRecordingSpeech(CallLog log, QObject* parent) : FakeRecognizerState(parent)
{
    m_log = std::move(log);
}

void FakeSessionRecordingSpeech::stop()
{
    write(QStringLiteral("recordingSpeech.stop"));
    stopListening();
    m_feed = false;
    m_relay.reset();
}

platform::Task<platform::Expected<void>> FakeSessionRecordingSpeech::start(QString localeID,
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
    platform::CancelToken token)
{
    write(QStringLiteral("recordingSpeech.start(%1)").arg(localeID));
    Q_UNUSED(contextualPhrases);
    m_feed = false;
    // Stored weakly, so it counts as held only while another owner keeps it. runStart() calls
    // stopListening() rather than stop(), so the relay set here survives the restart.
    m_relay = relay;
    return runStart(std::move(token));
}

void FakeSessionRecordingSpeech::pause()
{
    write(QStringLiteral("recordingSpeech.pause"));
    stopListening();
    m_feed = false;
}

void FakeSessionRecordingSpeech::resume()
{
    write(QStringLiteral("recordingSpeech.resume"));
    if (!holdsRelay() || m_listening)
        return;
    // Outdates a start still waiting in startStep, which then returns cancellation instead of
    // finishing over the resumed state. Resuming skips that step and leaves startCount() alone,
    // and the feed stays off until it is enabled again.
    ++m_generation;
    m_feed = false;
    m_listening = true;
    setPipelinePhase(SpeechPipelinePhase::ready);
}

void FakeSessionRecordingSpeech::restart()
{
    write(QStringLiteral("recordingSpeech.restart"));
    if (m_listening)
        setTranscript(QString());
}

void FakeSessionRecordingSpeech::setFeedEnabled(bool on)
{
    write(QStringLiteral("recordingSpeech.setFeedEnabled(%1)").arg(on ? "true" : "false"));
    m_feed = on;
}

// --- The set ---

FakeSessionServices::FakeSessionServices() : log(std::make_shared<QStringList>())
{
    auto c = std::make_unique<FakeSessionCamera>(log);
    auto s = std::make_unique<FakeSessionLiveSpeech>(log);
    auto r = std::make_unique<FakeSessionRecordingSpeech>(log);
    camera = c.get();
    speech = s.get();
    recordingSpeech = r.get();
    m_services = { std::move(c), std::move(s), std::move(r) };
}

PrompterSessionServices FakeSessionServices::take()
{
    return std::move(m_services);
}

// The pointers turn null when their fakes are destroyed, so this can be called after the session
// has gone. Held steps stay held for later calls.
void FakeSessionServices::endWaits()
{
    if (camera)
        camera->prepareStep.supersede();
    if (speech)
        speech->startStep.supersede();
    if (recordingSpeech)
        recordingSpeech->startStep.supersede();
}

} // namespace lunavek::test
