#pragma once

#include "platform/async/CancelToken.h"
#include "platform/desktop/SystemDevicePermissions.h"
#include "platform/media/MicrophoneSource.h"
#include "speech/SpeechFrontEnd.h"

#include <memory>

namespace lunavek {

class SpeechAudioBufferRelay;

// The speech front end of prompter sessions that follow the voice without
// recording video. It owns the microphone and one recognition engine, hands
// every microphone buffer through a small relay to the engine's audio sink,
// republishes the engine's transcript, phase and audio activity, and
// restarts the recogniser after failures, giving up after more than three
// failures in a row (failureMessage is then set).
//
// Main thread only. The microphone delivers on its own audio thread, which
// touches nothing but the relay.
class LiveSpeechService final : public SpeechFrontEnd {
    Q_OBJECT
public:
    // microphone: the system's default input when none is given;
    // permissions: whether it may be used (the system's unless given).
    explicit LiveSpeechService(std::shared_ptr<platform::SpeechRecognizer> recognizer,
        std::shared_ptr<platform::MicrophoneSource> microphone = nullptr,
        platform::DevicePermissions& permissions = platform::SystemDevicePermissions::shared(),
        const platform::Clock& clock = platform::SystemClock::shared(),
        platform::Scheduler& scheduler = platform::QtScheduler::shared(), QObject* parent = nullptr);
    ~LiveSpeechService() override;

    // Starts listening: asks for the microphone, starts the recogniser with
    // the locale and the first 100 phrases, then the microphone. Completes
    // when both run. Fails with VoiceFollowError's permissionDenied or
    // audioInputUnavailable, an error of the engine's start, or
    // Error::cancelled() when a stop or another start overtook it or token
    // was cancelled; a failed start leaves nothing running.
    platform::Task<platform::Expected<void>> start(
        QString localeID, QStringList contextualPhrases, platform::CancelToken token = platform::CancelToken::none());
    // Stops listening and closes the microphone; the transcript and any
    // failure message stay. Safe at any time.
    void stop() override;
    // While listening: clears the transcript and restarts the recogniser at
    // once; the microphone keeps running.
    void restartRecognition();

    bool isListeningRequested() const { return m_shouldListen; }
    bool isMicrophoneRunning() const { return m_microphone->isRunning(); }

protected:
    platform::Task<platform::Expected<void>> startPipeline(QUuid token) override;
    void handleFailure(const platform::Error& error) override;
    void giveUpListening() override { stop(); }

private:
    platform::Task<platform::Expected<void>> startSteps(QUuid token, platform::CancelToken cancel);
    platform::Task<platform::Expected<void>> startRecognition(QUuid token);
    platform::Task<platform::Expected<void>> startAudioInput();

    const std::shared_ptr<platform::MicrophoneSource> m_microphone;
    platform::DevicePermissions& m_permissions;
    // Shared with the microphone's audio thread.
    const std::shared_ptr<SpeechAudioBufferRelay> m_audioRelay;
    // Counts stops, so a start can tell whether a later one took over.
    quint64 m_stops = 0;
};

} // namespace lunavek
