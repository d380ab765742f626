/*
 * Puts the session's camera and speech interfaces on top of the real recorder and speech services,
 * so that the session itself depends on the interfaces alone. Each adapter is the sole owner of
 * one worker for its whole life and forwards to it. The worker types are only declared here, which
 * keeps the capture and speech headers out of the files that include this one. A parts struct
 * names what the workers are built from, and one function turns it into a full set of services.
 */
#pragma once

#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "prompter/SessionServices.h"

#include <memory>

namespace lunavek {

namespace platform {
class CaptureSystem;
class DevicePermissions;
class MicrophoneSource;
class SpeechRecognizer;
} // namespace platform
class CameraRecorder;
class LiveSpeechService;
class RecordingSpeechFollower;

// The session's camera over the real CameraRecorder.
class CameraRecorderAdapter final : public SessionCamera {
    Q_OBJECT
public:
    // Takes over the recorder, which must not be null, and starts republishing its signals at
    // once.
    explicit CameraRecorderAdapter(std::unique_ptr<CameraRecorder> recorder, QObject* parent = nullptr);
    // Has to be declared here and defined where CameraRecorder is complete; an implicit destructor
    // would make the unique pointer delete an incomplete type in each file that includes this
    // header. The same holds for the two speech adapters.
    ~CameraRecorderAdapter() override;

    // Gives the concrete recorder to code that needs more than SessionCamera offers. The reference
    // is borrowed and ends with the adapter.
    CameraRecorder& recorder() const { return *m_recorder; }

    bool isReady() const override;
    bool isPreviewRunning() const override;
    bool supportsSharedSpeech() const override;
    bool isRecording() const override;
    bool isPaused() const override;
    std::optional<QUrl> savedMovie() const override;
    std::optional<FinalizedRecording> finalizedRecording() const override;
    std::optional<QString> failureMessage() const override;
    platform::CaptureSession* session() const override;
    platform::CaptureDevicePtr videoDevice() const override;
    std::shared_ptr<platform::CaptureAudioSampleRelay> audioRelay() const override;
    // The one camera call with work of its own: it waits for the recorder and puts the recorder's
    // wording into a failure.
    platform::Task<platform::Expected<void>> prepare(bool shareAudioWithSpeech) override;
    void startPreview() override;
    platform::Expected<void> startRecording() override;
    void pauseRecording() override;
    void resumeRecording() override;
    void stopRecording() override;
    void stopSession(bool discardRecording) override;

private:
    // Set in the constructor and not replaced afterwards, so the signal connections made there
    // stay valid as long as the adapter lives.
    std::unique_ptr<CameraRecorder> m_recorder;
};

// The session's microphone recogniser over the real LiveSpeechService.
class LiveSpeechAdapter final : public SessionLiveSpeech {
    Q_OBJECT
public:
    explicit LiveSpeechAdapter(std::unique_ptr<LiveSpeechService> service, QObject* parent = nullptr);
    ~LiveSpeechAdapter() override;

    LiveSpeechService& service() const { return *m_service; }

    QString transcript() const override;
    std::optional<QString> failureMessage() const override;
    SpeechPipelinePhase pipelinePhase() const override;
    SpeechAudioActivity audioActivity() const override;
    void stop() override;
    platform::Task<platform::Expected<void>> start(
        QString localeID, QStringList contextualPhrases, platform::CancelToken token) override;
    void restartRecognition() override;

private:
    std::unique_ptr<LiveSpeechService> m_service;
};

// The session's camera-audio recogniser over the real RecordingSpeechFollower.
class RecordingSpeechAdapter final : public SessionRecordingSpeech {
    Q_OBJECT
public:
    explicit RecordingSpeechAdapter(std::unique_ptr<RecordingSpeechFollower> follower, QObject* parent = nullptr);
    ~RecordingSpeechAdapter() override;

    RecordingSpeechFollower& follower() const { return *m_follower; }

    QString transcript() const override;
    std::optional<QString> failureMessage() const override;
    SpeechPipelinePhase pipelinePhase() const override;
    SpeechAudioActivity audioActivity() const override;
    void stop() override;
    bool isListening() const override;
    // The relay should come from the camera adapter of the same session, since this recogniser has
    // no sound source of its own.
    platform::Task<platform::Expected<void>> start(QString localeID,
        std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
        platform::CancelToken token) override;
    void pause() override;
    void resume() override;
    void restart() override;
    void setFeedEnabled(bool on) override;

private:
    std::unique_ptr<RecordingSpeechFollower> m_follower;
};

// What the real services of a session are made of.
struct SessionServiceParts {
    // Used by both the microphone service and the recording follower. Unlike the capture system
    // below, it gets no replacement when null.
    std::shared_ptr<platform::SpeechRecognizer> recognizer;
    std::shared_ptr<platform::CaptureSystem> captureSystem; // the machine's when null
    std::shared_ptr<platform::MicrophoneSource> microphone; // the default input when null
    // This pointer and the two below are borrowed: the struct does not keep their objects alive,
    // while the shared pointers above do. An object set here must outlive the services made from
    // it.
    platform::DevicePermissions* permissions = nullptr; // the system's when null
    const platform::Clock* clock = nullptr; // the system's uptime when null
    platform::Scheduler* scheduler = nullptr; // the Qt event loop when null
};

// A fresh camera recorder, microphone service and recording follower for one
// session.
PrompterSessionServices makePrompterSessionServices(const SessionServiceParts& parts);

} // namespace lunavek
