#pragma once

#include "platform/media/MicrophoneSource.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace lunavek::platform {
class PocketSphinxRecognizer;
}

namespace lunavek::test {

// Runs the event loop until done() holds, or else until the recogniser has
// decoded speechSeconds of audio and a few seconds of the quiet after it and
// their results had time to arrive: a deadline in audio, however long that
// takes this machine (within minutes). Returns done().
bool waitWhileDecoding(
    const std::function<bool()>& done, const platform::PocketSphinxRecognizer& recognizer, double speechSeconds);

// A microphone that plays in real time, but never further ahead of the
// recogniser listening to it than maxBacklogSeconds of audio. A real
// microphone does not wait for anyone: on a machine too busy to decode in
// real time, the speech engine's bounded input queue drops the oldest audio
// and voice following skips words. Tests of the whole road on real speech
// want to see what the recogniser makes of every word, however slow the
// machine, so this source holds its audio thread back while the recogniser
// is behind (the WAV pipeline then simply plays late).
//
// decodedSeconds tells how much audio the recogniser has decoded; it is read
// on the audio thread. Audio that never reaches the recogniser (handed on
// while the speech engine restarts, say) would hold the source back for
// ever: when the recogniser has made no progress for idleSeconds while the
// source waits, what it has not decoded is taken as never heard, and the
// source plays on.
class PacedMicrophone final : public platform::MicrophoneSource {
public:
    static constexpr double defaultMaxBacklogSeconds = 0.5;
    static constexpr double idleSeconds = 2.0;

    PacedMicrophone(std::unique_ptr<platform::MicrophoneSource> source, std::function<double()> decodedSeconds,
        double maxBacklogSeconds = defaultMaxBacklogSeconds);
    ~PacedMicrophone() override;

    // The WAV file played through the real microphone pipeline, paced by
    // the pocketsphinx recogniser.
    static std::shared_ptr<PacedMicrophone> wavFile(
        const QString& path, std::shared_ptr<platform::PocketSphinxRecognizer> recognizer);

    platform::Task<platform::Expected<void>> start(BufferHandler handler) override;
    void stop() override;
    bool isRunning() const override { return m_source->isRunning(); }

    // Seconds of audio handed on since construction; any thread.
    double deliveredSeconds() const { return m_deliveredSeconds.load(); }

private:
    struct Run;
    void hold(const Run& run);

    std::unique_ptr<platform::MicrophoneSource> m_source;
    std::function<double()> m_decodedSeconds;
    const double m_maxBacklogSeconds;
    std::shared_ptr<Run> m_run;
    std::atomic<double> m_deliveredSeconds { 0 };
    // Audio thread only (one run at a time: a stop waits for its thread).
    double m_unheardSeconds = 0;
};

} // namespace lunavek::test
