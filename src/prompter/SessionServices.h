#pragma once

#include "capture/FinalizedRecording.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/media/CaptureDevice.h"
#include "speech/SpeechStatus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace lunavek {

namespace platform {
class CaptureAudioSampleRelay;
class CaptureSession;
} // namespace platform

// The three services a prompter session drives, as the session sees them:
// the camera recorder, the microphone recogniser and the camera-audio
// recogniser. The application hands the session adapters over the real
// CameraRecorder, LiveSpeechService and RecordingSpeechFollower
// (SessionServiceAdapters.h); tests hand it fakes whose asynchronous steps
// they hold, release or fail.
//
// Every NOTIFY signal fires only on a real change, on the main thread.
// Main thread only.

// The camera and movie recorder of one session (CameraRecorder).
class SessionCamera : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isPreviewRunning READ isPreviewRunning NOTIFY isPreviewRunningChanged)
    Q_PROPERTY(bool supportsSharedSpeech READ supportsSharedSpeech NOTIFY supportsSharedSpeechChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
public:
    using QObject::QObject;

    virtual bool isReady() const = 0;
    virtual bool isPreviewRunning() const = 0;
    virtual bool supportsSharedSpeech() const = 0;
    // From the first written frame of a take until its end was handled.
    virtual bool isRecording() const = 0;
    virtual bool isPaused() const = 0;
    // The last take that was finished and kept; cleared by a new take.
    virtual std::optional<QUrl> savedMovie() const = 0;
    virtual std::optional<FinalizedRecording> finalizedRecording() const = 0;
    virtual std::optional<QString> failureMessage() const = 0;

    // What the stage's camera picture shows; null without a capture session.
    virtual platform::CaptureSession* session() const = 0;
    virtual platform::CaptureDevicePtr videoDevice() const = 0;
    // Lent to the camera-audio recogniser.
    virtual std::shared_ptr<platform::CaptureAudioSampleRelay> audioRelay() const = 0;

    // Access, devices and configuration; at once when already ready. A
    // failure carries the user-facing text.
    virtual platform::Task<platform::Expected<void>> prepare(bool shareAudioWithSpeech) = 0;
    virtual void startPreview() = 0;
    virtual platform::Expected<void> startRecording() = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void stopSession(bool discardRecording) = 0;

signals:
    void isReadyChanged();
    void isPreviewRunningChanged();
    void supportsSharedSpeechChanged();
    void isRecordingChanged();
    void isPausedChanged();
    void savedMovieChanged();
    void finalizedRecordingChanged();
    void failureMessageChanged();
};

// What both recognisers publish.
class SessionSpeech : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(lunavek::SpeechPipelinePhase pipelinePhase READ pipelinePhase NOTIFY pipelinePhaseChanged)
public:
    using QObject::QObject;

    virtual QString transcript() const = 0;
    virtual std::optional<QString> failureMessage() const = 0;
    virtual SpeechPipelinePhase pipelinePhase() const = 0;
    virtual SpeechAudioActivity audioActivity() const = 0;
    // Stops listening; harmless when nothing runs. A start in flight then
    // fails with cancellation.
    virtual void stop() = 0;

signals:
    void transcriptChanged();
    void failureMessageChanged();
    void pipelinePhaseChanged();
    void audioActivityChanged();
};

// The microphone recogniser (LiveSpeechService).
class SessionLiveSpeech : public SessionSpeech {
    Q_OBJECT
public:
    using SessionSpeech::SessionSpeech;

    // Completes once the microphone is recognised. Fails with cancellation
    // when token is cancelled or a stop or newer start overtook it; any
    // other failure carries the user-facing text.
    virtual platform::Task<platform::Expected<void>> start(
        QString localeID, QStringList contextualPhrases, platform::CancelToken token)
        = 0;
    // While listening: empties the transcript and restarts recognition.
    virtual void restartRecognition() = 0;
};

// The camera-audio recogniser (RecordingSpeechFollower).
class SessionRecordingSpeech : public SessionSpeech {
    Q_OBJECT
public:
    using SessionSpeech::SessionSpeech;

    virtual bool isListening() const = 0;
    // Starts with the feed off; fails as SessionLiveSpeech::start does, and
    // with cancellation when the relay is gone.
    virtual platform::Task<platform::Expected<void>> start(QString localeID,
        std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
        platform::CancelToken token)
        = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void restart() = 0;
    virtual void setFeedEnabled(bool on) = 0;
};

// The services of one session, owned by it.
struct PrompterSessionServices {
    std::unique_ptr<SessionCamera> camera;
    std::unique_ptr<SessionLiveSpeech> speech;
    std::unique_ptr<SessionRecordingSpeech> recordingSpeech;
};

} // namespace lunavek
