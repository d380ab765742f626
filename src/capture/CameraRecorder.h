#pragma once

#include "capture/CaptureError.h"
#include "capture/FinalizedRecording.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/desktop/CaptureSystem.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>

namespace lunavek {

namespace platform {
class CaptureAudioSampleRelay;
class SerialQueue;
} // namespace platform
class CaptureMovieWriterCoordinator;

// Films the user (camera and microphone) while a script is read in record
// mode: asks for access, chooses the devices, configures the capture session
// on its own queue "lunavek.camera.session", runs the preview, and starts,
// pauses, resumes and ends takes through the pause-aware movie writer. Its
// state is published on the main thread. It owns the capture audio relay
// through which the camera's audio reaches voice following while recording.
//
// Order of use: prepare, startPreview, wait for isPreviewRunning,
// startRecording, wait for isRecording, any pauses and resumes,
// stopRecording, then watch finalizedRecording (a kept take) and
// failureMessage (no movie); stopSession when the screen goes away. A new
// take calls startPreview and startRecording again.
//
// Main thread only.
class CameraRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isPreviewRunning READ isPreviewRunning NOTIFY isPreviewRunningChanged)
    Q_PROPERTY(bool supportsSharedSpeech READ supportsSharedSpeech NOTIFY supportsSharedSpeechChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(std::optional<QUrl> savedMovie READ savedMovie NOTIFY savedMovieChanged)
    Q_PROPERTY(std::optional<lunavek::FinalizedRecording> finalizedRecording READ finalizedRecording NOTIFY
            finalizedRecordingChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(std::optional<QString> failureMessage READ failureMessage NOTIFY failureMessageChanged)

public:
    // The machine's own cameras and microphones unless another capture
    // system (the synthetic one, fakes) is given.
    explicit CameraRecorder(std::shared_ptr<platform::CaptureSystem> system = platform::CaptureSystem::machine(),
        QObject* parent = nullptr);
    // Stops the capture session and waits for its threads before the writer
    // goes; a take still open is discarded.
    ~CameraRecorder() override;

    bool isReady() const { return m_isReady; }
    bool isPreviewRunning() const { return m_isPreviewRunning; }
    bool supportsSharedSpeech() const { return m_supportsSharedSpeech; }
    bool isRecording() const { return m_isRecording; }
    bool isPaused() const { return m_isPaused; }
    const std::optional<QUrl>& savedMovie() const { return m_savedMovie; }
    const std::optional<FinalizedRecording>& finalizedRecording() const { return m_finalizedRecording; }
    double duration() const { return m_duration; }
    const std::optional<QString>& failureMessage() const { return m_failureMessage; }

    // What the preview shows.
    platform::CaptureSession* session() const { return m_session.get(); }
    const platform::CaptureDevicePtr& videoDevice() const { return m_videoDevice; }
    // Lent to the recording speech follower.
    const std::shared_ptr<platform::CaptureAudioSampleRelay>& audioRelay() const { return m_audioRelay; }

    // Access, devices and session configuration; nothing when already
    // ready. The argument changes nothing: audio is shared with speech
    // whenever preparation succeeds.
    platform::Task<std::expected<void, CaptureError>> prepare(bool shareAudioWithSpeech);
    // The text the user reads for an error of prepare or startRecording: the
    // error's description, and for a session that could not be configured
    // the reason the session itself gave.
    QString describe(CaptureError error) const;
    // Starts the session when ready and not yet previewing; isPreviewRunning
    // follows once it runs.
    void startPreview();
    // Begins a take; isRecording turns true when the first camera frame has
    // started the writer. Fails with sessionConfiguration outside its
    // preconditions, or with the recordings folder's error.
    platform::Expected<void> startRecording();
    void pauseRecording();
    void resumeRecording();
    // Ends the take, keeping the movie.
    void stopRecording();
    // Ends the take (discarding it when asked) and stops the session.
    void stopSession(bool discardRecording);

signals:
    void isReadyChanged();
    void isPreviewRunningChanged();
    void supportsSharedSpeechChanged();
    void isRecordingChanged();
    void isPausedChanged();
    void savedMovieChanged();
    void finalizedRecordingChanged();
    void durationChanged();
    void failureMessageChanged();

private:
    struct Devices {
        platform::CaptureDevicePtr camera;
        platform::CaptureDevicePtr microphone;
    };

    void installWriterCallbacks();
    platform::Expected<void> configureSession(const Devices& devices);
    void writerDidStart();
    void applyFinishResult(
        const QUrl& url, double duration, qint64 fileSize, bool discarded, const std::optional<platform::Error>& error);
    void sessionWasInterrupted();

    void setReady(bool value);
    void setPreviewRunning(bool value);
    void setSupportsSharedSpeech(bool value);
    void setRecording(bool value);
    void setPaused(bool value);
    void setSavedMovie(std::optional<QUrl> value);
    void setFinalizedRecording(std::optional<FinalizedRecording> value);
    void setDuration(double value);
    void setFailureMessage(std::optional<QString> value);

    std::shared_ptr<platform::CaptureSystem> m_system;
    std::unique_ptr<platform::CaptureSession> m_session;
    platform::CaptureDevicePtr m_videoDevice;
    bool m_isReady = false;
    bool m_isPreviewRunning = false;
    bool m_supportsSharedSpeech = false;
    std::shared_ptr<platform::CaptureAudioSampleRelay> m_audioRelay;
    bool m_isRecording = false;
    bool m_isPaused = false;
    std::optional<QUrl> m_savedMovie;
    std::optional<FinalizedRecording> m_finalizedRecording;
    double m_duration = 0;
    std::optional<QString> m_failureMessage;
    QString m_sessionFailureReason;
    std::shared_ptr<platform::CaptureDataOutput> m_videoDataOutput;
    std::shared_ptr<platform::CaptureDataOutput> m_audioDataOutput;
    std::unique_ptr<platform::SerialQueue> m_sessionQueue;
    std::unique_ptr<CaptureMovieWriterCoordinator> m_writerCoordinator;
    // A take was begun and its result has not been applied yet, whether or
    // not its first frame has arrived.
    bool m_takeOpen = false;
};

} // namespace lunavek
