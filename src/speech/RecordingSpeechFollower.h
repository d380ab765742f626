#pragma once

#include "speech/SpeechFrontEnd.h"

#include <memory>

namespace lunavek {

class AnalyzerAudioSink;
namespace platform {
class CaptureAudioSampleRelay;
}

// The speech front end of prompter sessions that record video: the camera's
// capture session owns the microphone, so the follower listens to the
// camera's audio, which the camera recorder's relay hands to the
// recogniser's sink. It gates that feed, republishes transcript, phase and
// audio activity, and recovers from recogniser failures; when recovery gives
// up it pauses rather than stops, so a later resume can listen again.
//
// Main thread only. The relay belongs to the camera recorder; the follower
// only keeps it weakly, and a relay that is gone ends what needs it.
class RecordingSpeechFollower final : public SpeechFrontEnd {
    Q_OBJECT
    Q_PROPERTY(bool isListening READ isListening NOTIFY isListeningChanged)
public:
    explicit RecordingSpeechFollower(std::shared_ptr<platform::SpeechRecognizer> recognizer,
        const platform::Clock& clock = platform::SystemClock::shared(),
        platform::Scheduler& scheduler = platform::QtScheduler::shared(), QObject* parent = nullptr);
    ~RecordingSpeechFollower() override;

    // Starts the recogniser for the locale with the first 100 phrases and
    // attaches its sink to the relay, feed off. Fails with an error of the
    // engine's start, or Error::cancelled() when the relay is gone or a
    // stop or another start overtook it or token was cancelled; a failed
    // start stops the follower.
    platform::Task<platform::Expected<void>> start(QString localeID,
        std::shared_ptr<platform::CaptureAudioSampleRelay> relay, QStringList contextualPhrases,
        platform::CancelToken token = platform::CancelToken::none());
    // Stops listening and lets go of the relay.
    void stop() override;
    // Stops listening but keeps the relay for resume().
    void pause();
    // After a pause: listens again with the last locale and phrases, feed
    // off. Does nothing without a relay or while listening.
    void resume();
    // While listening: clears the transcript and restarts the recogniser;
    // isListening stays as it is meanwhile.
    void restart();
    // Whether camera audio may reach the recogniser; it does only while the
    // follower listens and a pipeline is attached.
    void setFeedEnabled(bool on);

    // A pipeline runs and is attached to the relay.
    bool isListening() const { return m_isListening; }
    bool isFeedEnabled() const { return m_isFeedEnabled; }
    bool holdsRelay() const { return !m_relay.expired(); }

signals:
    void isListeningChanged(bool isListening);

protected:
    platform::Task<platform::Expected<void>> startPipeline(QUuid token) override;
    void handleFailure(const platform::Error& error) override;
    void giveUpListening() override { pause(); }

private:
    void setIsListening(bool listening);
    // stop() and pause() without letting go of the relay.
    void stopListening();

    std::weak_ptr<platform::CaptureAudioSampleRelay> m_relay;
    std::shared_ptr<AnalyzerAudioSink> m_sink;
    bool m_isListening = false;
    bool m_isFeedEnabled = false;
};

} // namespace lunavek
