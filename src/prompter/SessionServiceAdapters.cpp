/*
 * Carries each call from the prompter session to the capture or speech object that does the work,
 * and carries that object's change signals back. An adapter owns its object and keeps no copy of
 * its state, so a getter answers with what the object holds at that moment. Signals bring no
 * values: a listener hears that something changed and then asks the getter. Nearly all methods
 * pass straight through; preparing the camera is the exception, as it also words the failure. The
 * function at the end picks the platform parts and builds the three adapters of a session.
 */
#include "prompter/SessionServiceAdapters.h"

#include "capture/CameraRecorder.h"
#include "platform/async/TaskResultCompat.h"
#include "platform/desktop/CaptureSystem.h"
#include "platform/desktop/SystemDevicePermissions.h"
#include "speech/LiveSpeechService.h"
#include "speech/RecordingSpeechFollower.h"

#include <QPointer>

namespace lunavek {

CameraRecorderAdapter::CameraRecorderAdapter(std::unique_ptr<CameraRecorder> recorder, QObject* parent)
    : SessionCamera(parent), m_recorder(std::move(recorder))
{
    // Read from the member, because the parameter is already empty once the initialiser list has
    // moved from it. The recorder must not be null: the connections below and every getter use it
    // unchecked.
    CameraRecorder* r = m_recorder.get();
    // Signal is tied to signal, so no slot runs in between and the session hears the change as if
    // the adapter had made it. A new change signal in SessionCamera needs its own line here, or
    // its listeners stay silent while the getter already gives the new value.
    connect(r, &CameraRecorder::isReadyChanged, this, &SessionCamera::isReadyChanged);
    connect(r, &CameraRecorder::isPreviewRunningChanged, this, &SessionCamera::isPreviewRunningChanged);
    connect(r, &CameraRecorder::supportsSharedSpeechChanged, this, &SessionCamera::supportsSharedSpeechChanged);
    connect(r, &CameraRecorder::isRecordingChanged, this, &SessionCamera::isRecordingChanged);
    connect(r, &CameraRecorder::isPausedChanged, this, &SessionCamera::isPausedChanged);
    connect(r, &CameraRecorder::savedMovieChanged, this, &SessionCamera::savedMovieChanged);
    connect(r, &CameraRecorder::finalizedRecordingChanged, this, &SessionCamera::finalizedRecordingChanged);
    connect(r, &CameraRecorder::failureMessageChanged, this, &SessionCamera::failureMessageChanged);
}

// Defaulted here rather than in the header, since deleting the recorder needs the complete
// CameraRecorder type, which only this file includes.
CameraRecorderAdapter::~CameraRecorderAdapter() = default;

bool CameraRecorderAdapter::isReady() const
{
    return m_recorder->isReady();
}
bool CameraRecorderAdapter::isPreviewRunning() const
{
    return m_recorder->isPreviewRunning();
}
bool CameraRecorderAdapter::supportsSharedSpeech() const
{
    return m_recorder->supportsSharedSpeech();
}
bool CameraRecorderAdapter::isRecording() const
{
    return m_recorder->isRecording();
}
bool CameraRecorderAdapter::isPaused() const
{
    return m_recorder->isPaused();
}
std::optional<QUrl> CameraRecorderAdapter::savedMovie() const
{
    return m_recorder->savedMovie();
}
std::optional<FinalizedRecording> CameraRecorderAdapter::finalizedRecording() const
{
    return m_recorder->finalizedRecording();
}
std::optional<QString> CameraRecorderAdapter::failureMessage() const
{
    return m_recorder->failureMessage();
}
platform::CaptureSession* CameraRecorderAdapter::session() const
{
    return m_recorder->session();
}
platform::CaptureDevicePtr CameraRecorderAdapter::videoDevice() const
{
    return m_recorder->videoDevice();
}
// One half of the way camera sound takes to the second recogniser: the relay fetched here is what
// RecordingSpeechAdapter::start expects. The adapters do not know each other, so whoever drives
// them has to pass it across.
std::shared_ptr<platform::CaptureAudioSampleRelay> CameraRecorderAdapter::audioRelay() const
{
    return m_recorder->audioRelay();
}

platform::Task<platform::Expected<void>> CameraRecorderAdapter::prepare(bool shareAudioWithSpeech)
{
    // The adapter can be destroyed while the coroutine is suspended. The guarded pointer turns
    // null in that case, so it has to be made before the await.
    QPointer<CameraRecorderAdapter> self(this);
    // The result is held by value in the coroutine frame, so its error can still be read below
    // even if the adapter has gone.
    const std::expected<void, CaptureError> prepared = co_await m_recorder->prepare(shareAudioWithSpeech);
    if (!prepared) {
        // The recorder's own text keeps the reason a session gave.
        platform::Error error = toError(prepared.error());
        // Only the recorder can word the failure in full, and it is reachable only while the
        // adapter lives. If the adapter has gone, the message that toError gave stays, and the
        // caller still receives a failure.
        if (self)
            error.message = m_recorder->describe(prepared.error());
        co_return std::unexpected(std::move(error));
    }
    co_return platform::Expected<void> {};
}

void CameraRecorderAdapter::startPreview()
{
    m_recorder->startPreview();
}
// The answer comes back at once, without a task, and a failure keeps the recorder's own error; it
// is not reworded as in prepare.
platform::Expected<void> CameraRecorderAdapter::startRecording()
{
    return m_recorder->startRecording();
}
void CameraRecorderAdapter::pauseRecording()
{
    m_recorder->pauseRecording();
}
void CameraRecorderAdapter::resumeRecording()
{
    m_recorder->resumeRecording();
}
void CameraRecorderAdapter::stopRecording()
{
    m_recorder->stopRecording();
}
void CameraRecorderAdapter::stopSession(bool discardRecording)
{
    m_recorder->stopSession(discardRecording);
}

namespace {

// Republishes what a speech front end publishes.
void forwardSpeechSignals(SpeechFrontEnd* frontEnd, SessionSpeech* adapter)
{
    // Works on the two base types, so the same four connections serve the microphone service and
    // the recording follower. Qt drops them when either end is destroyed, so nothing has to
    // disconnect them.
    QObject::connect(frontEnd, &SpeechFrontEnd::transcriptChanged, adapter, &SessionSpeech::transcriptChanged);
    QObject::connect(frontEnd, &SpeechFrontEnd::failureMessageChanged, adapter, &SessionSpeech::failureMessageChanged);
    QObject::connect(frontEnd, &SpeechFrontEnd::pipelinePhaseChanged, adapter, &SessionSpeech::pipelinePhaseChanged);
    QObject::connect(frontEnd, &SpeechFrontEnd::audioActivityChanged, adapter, &SessionSpeech::audioActivityChanged);
}

} // namespace

LiveSpeechAdapter::LiveSpeechAdapter(std::unique_ptr<LiveSpeechService> service, QObject* parent)
    : SessionLiveSpeech(parent), m_service(std::move(service))
{
    forwardSpeechSignals(m_service.get(), this);
}

LiveSpeechAdapter::~LiveSpeechAdapter() = default;

QString LiveSpeechAdapter::transcript() const
{
    return m_service->transcript();
}
std::optional<QString> LiveSpeechAdapter::failureMessage() const
{
    return m_service->failureMessage();
}
SpeechPipelinePhase LiveSpeechAdapter::pipelinePhase() const
{
    return m_service->pipelinePhase();
}
SpeechAudioActivity LiveSpeechAdapter::audioActivity() const
{
    return m_service->audioActivity();
}
void LiveSpeechAdapter::stop()
{
    m_service->stop();
}

// Not a coroutine: the service's own task is handed to the caller, so no adapter code runs when it
// completes. The arguments arrive by value and are moved on, which spares a second copy of the
// phrase list.
platform::Task<platform::Expected<void>> LiveSpeechAdapter::start(
    QString localeID, QStringList contextualPhrases, platform::CancelToken token)
{
    return m_service->start(std::move(localeID), std::move(contextualPhrases), std::move(token));
}

void LiveSpeechAdapter::restartRecognition()
{
    m_service->restartRecognition();
}

RecordingSpeechAdapter::RecordingSpeechAdapter(std::unique_ptr<RecordingSpeechFollower> follower, QObject* parent)
    : SessionRecordingSpeech(parent), m_follower(std::move(follower))
{
    forwardSpeechSignals(m_follower.get(), this);
}

RecordingSpeechAdapter::~RecordingSpeechAdapter() = default;

QString RecordingSpeechAdapter::transcript() const
{
    return m_follower->transcript();
}
std::optional<QString> RecordingSpeechAdapter::failureMessage() const
{
    return m_follower->failureMessage();
}
SpeechPipelinePhase RecordingSpeechAdapter::pipelinePhase() const
{
    return m_follower->pipelinePhase();
}
SpeechAudioActivity RecordingSpeechAdapter::audioActivity() const
{
    return m_follower->audioActivity();
}
void RecordingSpeechAdapter::stop()
{
    m_follower->stop();
}
// SessionRecordingSpeech has no change signal for this value, so a caller has to ask again when it
// needs to know.
bool RecordingSpeechAdapter::isListening() const
{
    return m_follower->isListening();
}

// The relay is moved on with the other arguments, so the adapter keeps no share in it after the
// call.
platform::Task<platform::Expected<void>> RecordingSpeechAdapter::start(QString localeID,
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
    platform::CancelToken token)
{
    return m_follower->start(std::move(localeID), std::move(relay), std::move(contextualPhrases), std::move(token));
}

void RecordingSpeechAdapter::pause()
{
    m_follower->pause();
}
void RecordingSpeechAdapter::resume()
{
    m_follower->resume();
}
void RecordingSpeechAdapter::restart()
{
    m_follower->restart();
}
void RecordingSpeechAdapter::setFeedEnabled(bool on)
{
    m_follower->setFeedEnabled(on);
}

// Picks a shared system object for each missing clock, scheduler, permission source or capture
// system, then wraps three new workers. The recogniser and the microphone are passed on as they
// are, null or not.
PrompterSessionServices makePrompterSessionServices(const SessionServiceParts& parts)
{
    // Bound as references because these are borrowed, whether they come from the caller or are the
    // shared ones; nothing here takes ownership of them.
    const platform::Clock& clock = parts.clock ? *parts.clock : platform::SystemClock::shared();
    platform::Scheduler& scheduler = parts.scheduler ? *parts.scheduler : platform::QtScheduler::shared();
    platform::DevicePermissions& permissions
        = parts.permissions ? *parts.permissions : platform::SystemDevicePermissions::shared();
    auto system = parts.captureSystem ? parts.captureSystem : platform::CaptureSystem::machine();

    PrompterSessionServices services;
    // The recorder gets the capture system alone. A clock or scheduler set in the parts reaches
    // the two speech services but is not handed to the camera.
    services.camera = std::make_unique<CameraRecorderAdapter>(std::make_unique<CameraRecorder>(system));
    services.speech = std::make_unique<LiveSpeechAdapter>(
        std::make_unique<LiveSpeechService>(parts.recognizer, parts.microphone, permissions, clock, scheduler));
    // Shares the recogniser with the microphone service but gets neither microphone nor
    // permissions, as its sound comes from the relay given to start.
    services.recordingSpeech = std::make_unique<RecordingSpeechAdapter>(
        std::make_unique<RecordingSpeechFollower>(parts.recognizer, clock, scheduler));
    // The adapters were made without a QObject parent, so the unique pointers in this struct are
    // their only owners.
    return services;
}

} // namespace lunavek
