#pragma once

#include "platform/async/Clock.h"
#include "platform/media/AudioConverter.h"
#include "platform/media/AudioFormat.h"
#include "platform/media/CaptureAudioSink.h"
#include "platform/media/CaptureSampleBuffer.h"
#include "platform/media/PcmBuffer.h"
#include "platform/recognizer/AnalyzerInputStream.h"
#include "speech/SpeechStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lunavek {

// The door through which audio enters one run of the speech engine. A front
// end enables it and feeds it from one audio thread (the microphone tap or
// the capture writer queue); every accepted buffer is brought into the
// analyzer's format, measured (level, voice), stamped with its place on the
// run's audio timeline and queued for the analyzer.
//
// Threads: setEnabled(), finish() and snapshot() are for the main thread;
// append() and appendSampleBuffer() for the one feeding thread. The state the
// health check reads sits behind a small lock that is never held while
// converting, measuring, queueing or reporting. Conversion state belongs to
// the feeding thread and is not locked.
class AnalyzerAudioSink final : public platform::CaptureAudioSink {
public:
    using FailureHandler = std::function<void(LongFormSpeechError)>;

    // Consecutive failing buffers that make one audioConversionFailed report.
    static constexpr int failureReportThreshold = 8;
    // A root mean square from here up counts as voice.
    static constexpr double voiceThreshold = 0.018;
    static constexpr double levelGain = 12.0;

    // The handler is called on the feeding thread, at most once per sink.
    AnalyzerAudioSink(platform::AudioFormat analyzerFormat, std::shared_ptr<platform::AnalyzerInputStream> stream,
        FailureHandler failureHandler, const platform::Clock& clock = platform::SystemClock::shared());

    // Switches intake on or off. A finished sink stays off. Switching on
    // again while on keeps the first switch-on time.
    void setEnabled(bool enabled) override;
    // Closes the sink for good and ends the input stream; later calls do
    // nothing.
    void finish() override;

    // One microphone buffer (feeding thread).
    void append(const platform::PcmBuffer& buffer);
    // One buffer of camera audio (feeding thread).
    void appendSampleBuffer(const platform::CaptureSampleBuffer& sample) override;

    // What the health check reads, taken in one short locked section with
    // the clock read inside it.
    struct Snapshot {
        double now = 0;
        bool enabled = false;
        bool finished = false;
        std::optional<double> enabledSince;
        std::optional<double> lastAudioInputUptime;
        std::optional<double> lastVoiceInputUptime;
        double audioLevel = 0;
    };
    Snapshot snapshot() const;

    const platform::AudioFormat& analyzerFormat() const { return m_analyzerFormat; }
    // Frames handed to the stream so far (feeding thread).
    std::int64_t submittedFrames() const { return m_submittedFrames; }

    // Root mean square of about 128 evenly spaced samples of channel 0;
    // 0 for an empty buffer or a sample format other than 32-bit float,
    // 16-bit or 32-bit integer.
    static double rootMeanSquare(const platform::PcmBuffer& buffer);
    // How many samples rootMeanSquare reads from a buffer of n frames.
    static std::uint32_t measuredSampleCount(std::uint32_t frames);

private:
    enum class Outcome { nothing, converted, failed };
    struct Conversion {
        Outcome outcome = Outcome::nothing;
        std::shared_ptr<platform::PcmBuffer> buffer;
    };

    bool accepting() const;
    void intake(const platform::PcmBuffer& buffer);
    Conversion convert(const platform::PcmBuffer& buffer);
    void recordLevel(const platform::PcmBuffer& buffer);
    void submit(std::shared_ptr<platform::PcmBuffer> buffer);
    void countFailure();
    static std::shared_ptr<platform::PcmBuffer> makePcmBuffer(const platform::CaptureSampleBuffer& sample);

    // Fixed at creation.
    const platform::AudioFormat m_analyzerFormat;
    const std::shared_ptr<platform::AnalyzerInputStream> m_stream;
    const FailureHandler m_failureHandler;
    const platform::Clock& m_clock;

    // Guarded by m_stateLock.
    mutable std::mutex m_stateLock;
    bool m_enabled = false;
    bool m_finished = false;
    std::optional<double> m_lastVoiceInputUptime;
    std::optional<double> m_lastAudioInputUptime;
    std::optional<double> m_enabledSince;
    double m_audioLevel = 0;

    // Feeding thread only.
    std::int64_t m_submittedFrames = 0;
    std::unique_ptr<platform::AudioConverter> m_converter;
    std::optional<platform::AudioFormat> m_converterInputFormat;
    int m_consecutiveConversionFailures = 0;
    bool m_reportedConversionFailure = false;
};

} // namespace lunavek
