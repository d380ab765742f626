/*
 * Runs camera takes across three places: the main thread, which owns the published state, the
 * session queue, where slow session calls go, and the writer's queue, where samples are delivered.
 * Work goes out by posting to a queue, and results come back through postToMain to a setter that
 * emits a signal. Objects that outlast a call are reached through a QPointer tested on the main
 * thread, or through raw pointers that the destructor's order keeps valid. prepare must succeed
 * before startPreview and startRecording do anything, and m_takeOpen spans a take from its start
 * to applyFinishResult.
 */
#include "capture/CameraRecorder.h"

#include "capture/CaptureMovieWriterCoordinator.h"
#include "model/RecordingItem.h"
#include "platform/async/SerialQueue.h"
#include "platform/i18n/Localization.h"
#include "platform/media/CaptureAudioSampleRelay.h"
#include "platform/media/MovieFiles.h"

#include <QPointer>
#include <QUuid>

#include <cmath>
#include <coroutine>

namespace lunavek {

using platform::CaptureMediaType;

namespace {

// Runs work on queue and resumes the awaiting coroutine on the main thread
// with its result.
template <typename T> class OnQueue {
public:
    // Keeps a reference to the queue, which must still exist when the object is awaited. The work
    // is moved out on suspension, so each object can be awaited once.
    OnQueue(platform::SerialQueue& queue, std::function<T()> work) : m_queue(queue), m_work(std::move(work)) { }

    // Always suspends, so the work goes through the queue even when the queue is idle.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The posted work shares ownership of the result and writes to it without touching the
        // awaiter. The value is stored before the resume is posted, so await_resume finds it
        // filled.
        m_queue.post([result = m_result, work = std::move(m_work), handle] {
            result->emplace(work());
            platform::postToMain(nullptr, [handle] { handle.resume(); });
        });
    }
    // The first star goes through the shared pointer, the second through the optional. The value
    // is moved out and can be read once.
    T await_resume() { return std::move(**m_result); }

private:
    platform::SerialQueue& m_queue;
    std::function<T()> m_work;
    std::shared_ptr<std::optional<T>> m_result = std::make_shared<std::optional<T>>();
};

} // namespace

// The session is made from the member, not the parameter, which has been moved from by then. This
// relies on m_system being declared before m_session.
CameraRecorder::CameraRecorder(std::shared_ptr<platform::CaptureSystem> system, QObject* parent)
    : QObject(parent), m_system(std::move(system)), m_session(m_system->makeSession()),
      m_audioRelay(std::make_shared<platform::CaptureAudioSampleRelay>()),
      m_videoDataOutput(platform::CaptureDataOutput::make(CaptureMediaType::video)),
      m_audioDataOutput(platform::CaptureDataOutput::make(CaptureMediaType::audio)),
      m_sessionQueue(std::make_unique<platform::SerialQueue>(QStringLiteral("lunavek.camera.session")))
{
    installWriterCallbacks();
    // The handler may run on another thread, so the QPointer is only tested once back on the main
    // thread, where the recorder lives and is destroyed.
    QPointer<CameraRecorder> self(this);
    m_session->setInterruptionHandler([self](const platform::Error&) {
        platform::postToMain(nullptr, [self] {
            if (self)
                self->sessionWasInterrupted();
        });
    });
}

CameraRecorder::~CameraRecorder()
{
    // Capture threads call into the outputs and through them into the
    // writer: stop them (and let queued session work finish) before the
    // writer goes.
    platform::CaptureSession* session = m_session.get();
    // sync also waits for work posted earlier, such as a configureSession that uses this object.
    m_sessionQueue->sync([session] { session->stopRunning(); });
    // The delegates hold a raw pointer to the writer, so they are cleared before the writer is
    // reset below.
    m_videoDataOutput->setSampleBufferDelegate({}, nullptr);
    m_audioDataOutput->setSampleBufferDelegate({}, nullptr);
    m_audioRelay->detach();
    // Nobody is left to keep an open take: discard it rather than leave a
    // half-written movie behind.
    if (m_takeOpen)
        m_writerCoordinator->finishRecording(true);
    m_writerCoordinator.reset();
    // The queue goes before the session, because its tasks hold the raw session pointer.
    m_sessionQueue.reset();
    m_session.reset();
}

void CameraRecorder::installWriterCallbacks()
{
    m_writerCoordinator = std::make_unique<CaptureMovieWriterCoordinator>(m_audioRelay);
    QPointer<CameraRecorder> self(this);
    m_writerCoordinator->setOnDidStartRecording([self] {
        platform::postToMain(nullptr, [self] {
            if (self)
                self->writerDidStart();
        });
    });
    // The result is copied into the posted call, as the references are only good during the
    // callback. If the recorder has gone by then, the result is dropped.
    m_writerCoordinator->setOnDidFinishRecording([self](const QString& path, double duration, int64_t fileSize,
                                                     bool discarded, const std::optional<platform::Error>& error) {
        const QUrl url = QUrl::fromLocalFile(path);
        platform::postToMain(nullptr, [self, url, duration, fileSize, discarded, error] {
            if (self)
                self->applyFinishResult(url, duration, fileSize, discarded, error);
        });
    });
}

// Works in four awaited steps: camera access, microphone access, device choice, session
// configuration. The recorder can be deleted during each wait, so self is tested after every
// co_await before a member is touched.
platform::Task<std::expected<void, CaptureError>> CameraRecorder::prepare(bool /*shareAudioWithSpeech*/)
{
    if (m_isReady)
        co_return std::expected<void, CaptureError> {};
    QPointer<CameraRecorder> self(this);
    std::shared_ptr<platform::CaptureSystem> system = m_system;
    platform::SerialQueue& queue = *m_sessionQueue;

    // Access requests probe the devices off the main thread and answer on
    // it. Each awaited task or awaiter is a named local: GCC 12 mishandles
    // non-trivial temporaries inside a co_await expression.
    platform::Task<bool> askCamera = system->permissions().requestAccess(CaptureMediaType::video);
    const bool cameraAllowed = co_await askCamera;
    if (!self)
        co_return std::unexpected(CaptureError::sessionConfiguration);
    // A refused camera ends here, so the microphone is not asked for.
    if (!cameraAllowed)
        co_return std::unexpected(CaptureError::cameraPermission);

    platform::Task<bool> askMicrophone = system->permissions().requestAccess(CaptureMediaType::audio);
    const bool microphoneAllowed = co_await askMicrophone;
    if (!self)
        co_return std::unexpected(CaptureError::sessionConfiguration);
    if (!microphoneAllowed)
        co_return std::unexpected(CaptureError::microphonePermission);

    // The default camera (a laptop's built-in one) else the first found; the
    // default microphone.
    OnQueue<Devices> chooseDevices(queue, [system] {
        // Captures the shared system and not the recorder, so this step needs nothing from an
        // object that may be gone.
        return Devices { system->devices().defaultDevice(CaptureMediaType::video),
            system->devices().defaultDevice(CaptureMediaType::audio) };
    });
    const Devices devices = co_await chooseDevices;
    if (!self)
        co_return std::unexpected(CaptureError::sessionConfiguration);
    if (!devices.camera || !devices.microphone)
        co_return std::unexpected(CaptureError::deviceUnavailable);

    // Done before configureSession installs the delegates, so the writer knows both outputs before
    // a sample can arrive. Weak pointers leave ownership with the recorder.
    m_writerCoordinator->attachOutputs(
        std::weak_ptr<const void>(m_videoDataOutput), std::weak_ptr<const void>(m_audioDataOutput));
    OnQueue<platform::Expected<void>> configure(queue, [this, devices] { return configureSession(devices); });
    const platform::Expected<void> configured = co_await configure;
    if (!self)
        co_return std::unexpected(CaptureError::sessionConfiguration);
    if (!configured) {
        // Kept for describe, which adds it to the general text. The recorder stays not ready, so
        // prepare can be tried again.
        m_sessionFailureReason = configured.error().message;
        co_return std::unexpected(CaptureError::sessionConfiguration);
    }
    m_sessionFailureReason.clear();

    // Speech support and the device are set before setReady, so a slot on isReadyChanged already
    // finds them.
    setSupportsSharedSpeech(true);
    m_videoDevice = devices.camera;
    setReady(true);
    co_return std::expected<void, CaptureError> {};
}

platform::Expected<void> CameraRecorder::configureSession(const Devices& devices)
{
    // On the session queue; `this` outlives it, since the destructor waits
    // for the queue.
    m_videoDataOutput->setAlwaysDiscardsLateVideoFrames(true);
    m_videoDataOutput->setVideoMirrored(true);
    const auto configured
        = m_session->configure({ devices.camera, devices.microphone, m_videoDataOutput, m_audioDataOutput });
    // A failed configuration returns before any delegate is set, so no sample reaches the writer
    // from it.
    if (!configured)
        return configured;
    CaptureMovieWriterCoordinator* writer = m_writerCoordinator.get();
    // One delegate serves both outputs; the output's address tells the writer which of them sent
    // the sample. Both deliver on the writer's own queue.
    auto delegate = [writer](const platform::CaptureDataOutput& output, const platform::CaptureSampleBuffer& sample) {
        writer->captureOutput(&output, sample);
    };
    m_videoDataOutput->setSampleBufferDelegate(delegate, &writer->queue());
    m_audioDataOutput->setSampleBufferDelegate(delegate, &writer->queue());
    return {};
}

QString CameraRecorder::describe(CaptureError error) const
{
    // The session's reason belongs to sessionConfiguration alone; other errors pass an empty
    // string, which adds nothing to the text.
    return errorDescription(error, error == CaptureError::sessionConfiguration ? m_sessionFailureReason : QString());
}

void CameraRecorder::startPreview()
{
    if (!m_isReady || m_isPreviewRunning)
        return;
    QPointer<CameraRecorder> self(this);
    platform::CaptureSession* session = m_session.get();
    // A second call before the first result arrives posts again, but then finds the session
    // running and does not restart it.
    m_sessionQueue->post([self, session] {
        if (!session->isRunning())
            session->startRunning();
        // Read back after the start, so the published value is what the session reports and not
        // what was asked for.
        const bool running = session->isRunning();
        platform::postToMain(nullptr, [self, running] {
            if (self)
                self->setPreviewRunning(running);
        });
    });
}

platform::Expected<void> CameraRecorder::startRecording()
{
    // Asks the session itself whether it runs, as the published flag can lag behind. m_takeOpen
    // covers what m_isRecording misses: the wait for the first frame.
    if (!m_isReady || !m_session->isRunning() || m_isRecording || m_takeOpen)
        return std::unexpected(toError(CaptureError::sessionConfiguration));
    // Comes before the resets below, so a folder error leaves the previous take's results in
    // place.
    if (auto created = RecordingItem::createRecordingsDirectory(); !created)
        return created;
    const QString folder = RecordingItem::recordingsDirectory();
    setFailureMessage(std::nullopt);
    setSavedMovie(std::nullopt);
    setFinalizedRecording(std::nullopt);
    setDuration(0);
    // A new UUID for each take keeps it from overwriting another: 36 upper-case characters and a
    // lower-case ".mov".
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov");
    // Set before the writer is told, so a result cannot arrive while the take still counts as
    // closed.
    m_takeOpen = true;
    m_writerCoordinator->beginRecording(folder + QLatin1Char('/') + name);
    return {};
}

void CameraRecorder::pauseRecording()
{
    // Before the first frame m_isRecording is still false, so a pause asked for then is ignored.
    if (!m_isRecording || m_isPaused)
        return;
    // The writer changes state on its own queue, in order with the samples, while the published
    // flag changes at once.
    m_writerCoordinator->performOnQueue([](CaptureMovieWriterCoordinator& writer) { writer.pauseOnQueue(); });
    setPaused(true);
}

void CameraRecorder::resumeRecording()
{
    if (!m_isRecording || !m_isPaused)
        return;
    m_writerCoordinator->performOnQueue([](CaptureMovieWriterCoordinator& writer) { writer.resumeOnQueue(); });
    setPaused(false);
}

void CameraRecorder::stopRecording()
{
    // Also a take whose first frame has not come yet: the writer then ends
    // it as an empty take, instead of leaving it open for a later frame.
    if (m_takeOpen)
        m_writerCoordinator->finishRecording(false);
}

void CameraRecorder::stopSession(bool discardRecording)
{
    // Detached first, so the relay stops passing audio on before the take is finished and the
    // session stops.
    m_audioRelay->detach();
    if (m_takeOpen)
        m_writerCoordinator->finishRecording(discardRecording);
    QPointer<CameraRecorder> self(this);
    platform::CaptureSession* session = m_session.get();
    m_sessionQueue->post([self, session] {
        if (session->isRunning())
            session->stopRunning();
        // Preview turns false only after the stop has run on the queue.
        platform::postToMain(nullptr, [self] {
            if (self)
                self->setPreviewRunning(false);
        });
    });
}

// Clearing the preview flag lets startPreview pass its guard again. A restart is queued behind the
// stop posted here, so the two cannot overlap.
void CameraRecorder::sessionWasInterrupted()
{
    // The camera or the microphone went away: the session no longer runs.
    // Release what it holds; a take in progress keeps what was written and
    // ends as usual with stopRecording.
    setPreviewRunning(false);
    platform::CaptureSession* session = m_session.get();
    m_sessionQueue->post([session] { session->stopRunning(); });
}

void CameraRecorder::writerDidStart()
{
    setRecording(true);
    // Each take starts unpaused.
    setPaused(false);
}

// Sorts a finished take into one of four outcomes, tested in this order: discarded, empty without
// an error, failed, kept. Only the last publishes a movie.
void CameraRecorder::applyFinishResult(
    const QUrl& url, double duration, qint64 fileSize, bool discarded, const std::optional<platform::Error>& error)
{
    m_takeOpen = false;
    setRecording(false);
    setPaused(false);
    // A NaN or infinite duration leaves the 0 set by startRecording; -0.2 becomes 0 and 12.5
    // stays.
    if (std::isfinite(duration))
        setDuration(std::max(0.0, duration));
    if (discarded) {
        // A discarded take removes its file and sets no failure message, even if the writer also
        // reported an error.
        platform::removeMovieFile(url.toLocalFile());
        setSavedMovie(std::nullopt);
        setFinalizedRecording(std::nullopt);
        return;
    }
    // With size 0 and an error, this is skipped and the error's own message is shown below.
    if (fileSize <= 0 && !error) {
        setFailureMessage(appLocalizedString(QStringLiteral("录制结束，但未生成可用视频文件。")));
        return;
    }
    if (error) {
        setFailureMessage(appLocalizedString(QStringLiteral("视频保存失败：")) + error->message);
        return;
    }
    setSavedMovie(url);
    // Uses m_duration, the value already checked above, not the raw argument.
    setFinalizedRecording(FinalizedRecording { url, m_duration, fileSize });
}

// Each setter stores first and emits after, so slots read the new value. An equal value emits
// nothing: setting a duration of 0 over 0 is silent.
#define LUNAVEK_SETTER(name, member, type, signal)                                                                     \
    void CameraRecorder::name(type value)                                                                              \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = std::move(value);                                                                                     \
        emit signal();                                                                                                 \
    }

// The type is one macro argument, so a type with a comma outside parentheses, such as a template
// with two parameters, would need an alias.
LUNAVEK_SETTER(setReady, m_isReady, bool, isReadyChanged)
LUNAVEK_SETTER(setPreviewRunning, m_isPreviewRunning, bool, isPreviewRunningChanged)
LUNAVEK_SETTER(setSupportsSharedSpeech, m_supportsSharedSpeech, bool, supportsSharedSpeechChanged)
LUNAVEK_SETTER(setRecording, m_isRecording, bool, isRecordingChanged)
LUNAVEK_SETTER(setPaused, m_isPaused, bool, isPausedChanged)
LUNAVEK_SETTER(setSavedMovie, m_savedMovie, std::optional<QUrl>, savedMovieChanged)
LUNAVEK_SETTER(
    setFinalizedRecording, m_finalizedRecording, std::optional<FinalizedRecording>, finalizedRecordingChanged)
LUNAVEK_SETTER(setDuration, m_duration, double, durationChanged)
LUNAVEK_SETTER(setFailureMessage, m_failureMessage, std::optional<QString>, failureMessageChanged)

#undef LUNAVEK_SETTER

} // namespace lunavek
