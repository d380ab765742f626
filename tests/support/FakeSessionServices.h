#pragma once

#include "prompter/SessionServices.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace lunavek::test {

// The calls a session made on its services, in order, shared by the three
// fakes: "camera.prepare", "camera.startPreview", "speech.start(en-US)",
// "recordingSpeech.setFeedEnabled(true)", "camera.stopSession(true)" ...
using CallLog = std::shared_ptr<QStringList>;

// One asynchronous step a test can hold open. Unheld, it completes at once
// (failing when failNext is set). Held, callers wait until release() or
// fail(); a cancelled caller token or supersede() ends the wait with
// cancellation. Main thread only.
class HoldableStep {
public:
    HoldableStep();
    ~HoldableStep();

    void hold() { m_held = true; }
    // Lets the waiting calls succeed and stops holding.
    void release();
    // Fails the waiting calls with error and stops holding.
    void fail(platform::Error error);
    // Ends the waiting calls with cancellation (a stop or a newer start).
    void supersede();
    bool isHeld() const { return m_held; }
    int waitingCount() const;
    // The next pass fails at once with this error.
    std::optional<platform::Error> failNext;

    platform::Task<platform::Expected<void>> pass(platform::CancelToken token);

private:
    struct Waiting;
    void finish(const std::shared_ptr<Waiting>& waiting, platform::Expected<void> outcome);

    bool m_held = false;
    std::vector<std::shared_ptr<Waiting>> m_waiting;
    std::unique_ptr<QObject> m_context;
};

// A camera recorder without a camera. prepare() goes through prepareStep and
// then makes the camera ready (sharing speech when sharesSpeech);
// startPreview() runs the preview at once unless previewStarts is false;
// startRecording() fails with startRecordingError when set, else opens a
// take whose first frame the test delivers with writeFirstFrame().
class FakeSessionCamera final : public SessionCamera {
    Q_OBJECT
public:
    explicit FakeSessionCamera(CallLog log, QObject* parent = nullptr);

    HoldableStep prepareStep;
    bool sharesSpeech = true;
    bool previewStarts = true;
    std::optional<platform::Error> startRecordingError;

    // What the test makes the camera report.
    void setPreviewRunning(bool running);
    void writeFirstFrame();
    // The take ends as the real recorder reports it: kept with its movie,
    // or failed with a message.
    void finishTake(const FinalizedRecording& recording);
    void failTake(const QString& message);
    // The recorder stopped writing; the movie is not finished yet.
    void reportRecordingStopped() { setRecording(false); }
    bool isTakeOpen() const { return m_takeOpen; }

    bool isReady() const override { return m_ready; }
    bool isPreviewRunning() const override { return m_previewRunning; }
    bool supportsSharedSpeech() const override { return m_sharedSpeech; }
    bool isRecording() const override { return m_recording; }
    bool isPaused() const override { return m_paused; }
    std::optional<QUrl> savedMovie() const override { return m_savedMovie; }
    std::optional<FinalizedRecording> finalizedRecording() const override { return m_finalized; }
    std::optional<QString> failureMessage() const override { return m_failure; }
    platform::CaptureSession* session() const override { return nullptr; }
    platform::CaptureDevicePtr videoDevice() const override { return nullptr; }
    std::shared_ptr<platform::CaptureAudioSampleRelay> audioRelay() const override { return m_relay; }

    platform::Task<platform::Expected<void>> prepare(bool shareAudioWithSpeech) override;
    void startPreview() override;
    platform::Expected<void> startRecording() override;
    void pauseRecording() override;
    void resumeRecording() override;
    void stopRecording() override;
    void stopSession(bool discardRecording) override;

private:
    void setRecording(bool value);
    void setPaused(bool value);
    void endTake();

    CallLog m_log;
    std::shared_ptr<platform::CaptureAudioSampleRelay> m_relay;
    bool m_ready = false;
    bool m_previewRunning = false;
    bool m_sharedSpeech = false;
    bool m_recording = false;
    bool m_paused = false;
    bool m_takeOpen = false;
    std::optional<QUrl> m_savedMovie;
    std::optional<FinalizedRecording> m_finalized;
    std::optional<QString> m_failure;
};

// What both fake recognisers share: a start through startStep that a stop
// or a newer start supersedes, and the published values the test sets.
template <class Base> class FakeRecognizerState : public Base {
public:
    using Base::Base;

    HoldableStep startStep;

    // Published by the test.
    void setTranscript(const QString& text);
    void setFailureMessage(std::optional<QString> message);
    void setPipelinePhase(SpeechPipelinePhase phase);
    void setAudioActivity(const SpeechAudioActivity& activity);

    QString transcript() const override { return m_transcript; }
    std::optional<QString> failureMessage() const override { return m_failure; }
    SpeechPipelinePhase pipelinePhase() const override { return m_phase; }
    SpeechAudioActivity audioActivity() const override { return m_activity; }
    bool listening() const { return m_listening; }
    int startCount() const { return m_starts; }

protected:
    // Supersedes a start in flight and begins a new one.
    platform::Task<platform::Expected<void>> runStart(platform::CancelToken token);
    void stopListening();
    void write(const QString& entry) { m_log->append(entry); }

    CallLog m_log;
    bool m_listening = false;
    quint64 m_generation = 0;

private:
    QString m_transcript;
    std::optional<QString> m_failure;
    SpeechPipelinePhase m_phase = SpeechPipelinePhase::idle;
    SpeechAudioActivity m_activity;
    int m_starts = 0;
};

class FakeSessionLiveSpeech final : public FakeRecognizerState<SessionLiveSpeech> {
public:
    explicit FakeSessionLiveSpeech(CallLog log, QObject* parent = nullptr);

    void stop() override;
    platform::Task<platform::Expected<void>> start(
        QString localeID, QStringList contextualPhrases, platform::CancelToken token) override;
    void restartRecognition() override;

    QStringList lastPhrases;
};

class FakeSessionRecordingSpeech final : public FakeRecognizerState<SessionRecordingSpeech> {
public:
    explicit FakeSessionRecordingSpeech(CallLog log, QObject* parent = nullptr);

    void stop() override;
    bool isListening() const override { return m_listening; }
    platform::Task<platform::Expected<void>> start(QString localeID,
        std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
        platform::CancelToken token) override;
    void pause() override;
    void resume() override;
    void restart() override;
    void setFeedEnabled(bool on) override;

    bool feedEnabled() const { return m_feed; }
    bool holdsRelay() const { return !m_relay.expired(); }
    // Camera audio reaches the recogniser: listening, feed on, relay held.
    bool hearsCameraAudio() const { return m_listening && m_feed && holdsRelay(); }

private:
    std::weak_ptr<platform::CaptureAudioSampleRelay> m_relay;
    bool m_feed = false;
};

// The three fakes of one session with one call log. take() hands them to
// the session; the pointers stay valid while the session lives.
struct FakeSessionServices {
    FakeSessionServices();
    PrompterSessionServices take();
    // Ends every held step's waits with cancellation, on the fakes that
    // are still alive.
    void endWaits();

    CallLog log;
    QPointer<FakeSessionCamera> camera;
    QPointer<FakeSessionLiveSpeech> speech;
    QPointer<FakeSessionRecordingSpeech> recordingSpeech;

private:
    PrompterSessionServices m_services;
};

} // namespace lunavek::test
