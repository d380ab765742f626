/*
 * Takes each incoming buffer through one chain on the feeding thread: check the switch, convert,
 * measure, stamp, then yield to the stream. A buffer that cannot be read or converted goes to
 * countFailure(), one that gives no frames is dropped silently, and only a converted one changes
 * the level and the frame count. The switch is checked once on entry, so a buffer already past it
 * runs to the end even if the sink is turned off meanwhile.
 */
#include "speech/AnalyzerAudioSink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace lunavek {

using platform::AudioConverter;
using platform::AudioFormat;
using platform::PcmBuffer;

// The clock is kept by reference and must outlive the sink. The stream and the handler may be
// empty; both are tested before use.
AnalyzerAudioSink::AnalyzerAudioSink(AudioFormat analyzerFormat, std::shared_ptr<platform::AnalyzerInputStream> stream,
    FailureHandler failureHandler, const platform::Clock& clock)
    : m_analyzerFormat(std::move(analyzerFormat)), m_stream(std::move(stream)),
      m_failureHandler(std::move(failureHandler)), m_clock(clock)
{
}

void AnalyzerAudioSink::setEnabled(bool enabled)
{
    std::lock_guard lock(m_stateLock);
    // Switching on a finished sink takes the else branch, so it is handled like switching off.
    if (enabled && !m_finished) {
        if (!m_enabled)
            m_enabledSince = m_clock.uptime();
        m_enabled = true;
    } else {
        // The level and last-input times survive a switch-off, so after switching on again they
        // may be older than enabledSince.
        m_enabledSince.reset();
        m_enabled = false;
    }
}

void AnalyzerAudioSink::finish()
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_finished)
            return;
        m_finished = true;
        m_enabled = false;
    }
    // Setting m_finished under the lock lets only the first caller get here, so the stream is
    // ended once.
    if (m_stream)
        m_stream->finish();
}

AnalyzerAudioSink::Snapshot AnalyzerAudioSink::snapshot() const
{
    std::lock_guard lock(m_stateLock);
    Snapshot s;
    // Input times are also read from the clock under this lock, so with a clock that never runs
    // back, now is not earlier than any of them.
    s.now = m_clock.uptime();
    s.enabled = m_enabled;
    s.finished = m_finished;
    s.enabledSince = m_enabledSince;
    s.lastAudioInputUptime = m_lastAudioInputUptime;
    s.lastVoiceInputUptime = m_lastVoiceInputUptime;
    s.audioLevel = m_audioLevel;
    return s;
}

bool AnalyzerAudioSink::accepting() const
{
    std::lock_guard lock(m_stateLock);
    return m_enabled && !m_finished;
}

void AnalyzerAudioSink::append(const PcmBuffer& buffer)
{
    if (!accepting())
        return;
    intake(buffer);
}

void AnalyzerAudioSink::appendSampleBuffer(const platform::CaptureSampleBuffer& sample)
{
    if (!accepting())
        return;
    auto buffer = makePcmBuffer(sample);
    // An unreadable sample counts towards the same failure streak as a failed conversion.
    if (!buffer) {
        countFailure();
        return;
    }
    intake(*buffer);
}

void AnalyzerAudioSink::intake(const PcmBuffer& buffer)
{
    Conversion conversion = convert(buffer);
    switch (conversion.outcome) {
    // An empty result neither adds to the failure streak nor ends it: seven failures, an empty
    // buffer and one more failure still make eight.
    case Outcome::nothing:
        return;
    case Outcome::failed:
        countFailure();
        return;
    case Outcome::converted:
        // Measuring comes first because submit() takes the buffer away.
        recordLevel(*conversion.buffer);
        submit(std::move(conversion.buffer));
        return;
    }
}

void AnalyzerAudioSink::countFailure()
{
    ++m_consecutiveConversionFailures;
    // Failures one to seven are silent and the eighth reports. The flag is never cleared, so a
    // later streak reports nothing.
    if (m_consecutiveConversionFailures >= failureReportThreshold && !m_reportedConversionFailure) {
        m_reportedConversionFailure = true;
        if (m_failureHandler)
            m_failureHandler(LongFormSpeechError::audioConversionFailed);
    }
}

std::shared_ptr<PcmBuffer> AnalyzerAudioSink::makePcmBuffer(const platform::CaptureSampleBuffer& sample)
{
    if (!sample.isDataReady() || !sample.hasFormatDescription())
        return nullptr;
    const auto description = sample.audioStreamDescription();
    if (!description || !description->isLinearPCM)
        return nullptr;
    const auto format = sample.audioFormat();
    if (!format)
        return nullptr;
    const std::int64_t n = sample.numSamples();
    // The count must fit the 32-bit frame length before it is cast; a larger one would wrap to a
    // wrong, smaller size.
    if (n < 1 || n > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        return nullptr;
    auto buffer = PcmBuffer::make(*format, std::uint32_t(n));
    if (!buffer)
        return nullptr;
    // Conversion and measuring go by the frame length, not the capacity, so it has to be set to
    // the full count.
    buffer->setFrameLength(std::uint32_t(n));
    if (!sample.copyPcmData(*buffer, n))
        return nullptr;
    return buffer;
}

AnalyzerAudioSink::Conversion AnalyzerAudioSink::convert(const PcmBuffer& buffer)
{
    if (buffer.frameLength() == 0)
        return {};
    if (buffer.format() == m_analyzerFormat) {
        // The stream only ever holds buffers the sink made itself.
        auto copy = PcmBuffer::copyOf(buffer);
        if (!copy)
            return { Outcome::failed, nullptr };
        return { Outcome::converted, std::move(copy) };
    }
    // The converter is reused while the input format stays the same. If making one fails,
    // m_converter is null and the next buffer tries again.
    if (!(m_converter && m_converterInputFormat && *m_converterInputFormat == buffer.format())) {
        m_converter = AudioConverter::make(buffer.format(), m_analyzerFormat);
        m_converterInputFormat = buffer.format();
    }
    if (!m_converter)
        return { Outcome::failed, nullptr };
    const std::uint32_t capacity = AudioConverter::outputCapacity(
        buffer.frameLength(), buffer.format().sampleRate(), m_analyzerFormat.sampleRate());
    auto output = PcmBuffer::make(m_analyzerFormat, capacity);
    if (!output)
        return { Outcome::failed, nullptr };
    const auto produced = m_converter->convert(buffer, *output);
    if (!produced) {
        // Dropping the converter after an error makes the next buffer start with a new one.
        m_converter.reset();
        m_converterInputFormat.reset();
        return { Outcome::failed, nullptr };
    }
    // No frames is not an error: a resampler may hold input back until more arrives.
    if (*produced == 0)
        return {};
    return { Outcome::converted, std::move(output) };
}

std::uint32_t AnalyzerAudioSink::measuredSampleCount(std::uint32_t frames)
{
    if (frames == 0)
        return 0;
    const std::uint32_t step = frames >= 128 ? frames / 128 : 1;
    // Rounds up, because frame 0 is always read. 1024 frames give step 8 and 128 samples; 1000
    // give step 7 and 143. The step must match the one in rootMeanSquare().
    return (frames + step - 1) / step;
}

double AnalyzerAudioSink::rootMeanSquare(const PcmBuffer& buffer)
{
    const std::uint32_t n = buffer.frameLength();
    if (n == 0)
        return 0;
    const std::uint32_t step = n >= 128 ? n / 128 : 1;
    const std::size_t stride = std::size_t(buffer.stride());
    double sum = 0;
    std::uint32_t count = 0;
    auto accumulate = [&](const auto* samples, double scale) {
        for (std::uint32_t f = 0; f < n; f += step) {
            // Integer samples are scaled to about -1 to 1, so one voice threshold fits all three
            // formats: 16384 in 16 bits becomes about 0.5.
            const double v = double(samples[std::size_t(f) * stride]) / scale;
            sum += v * v;
            ++count;
        }
    };
    switch (buffer.format().sampleFormat()) {
    case platform::SampleFormat::float32:
        if (const float* s = buffer.channelData<float>(0))
            accumulate(s, 1.0);
        break;
    case platform::SampleFormat::int16:
        if (const std::int16_t* s = buffer.channelData<std::int16_t>(0))
            accumulate(s, 32767.0);
        break;
    case platform::SampleFormat::int32:
        if (const std::int32_t* s = buffer.channelData<std::int32_t>(0))
            accumulate(s, 2147483647.0);
        break;
    default:
        break;
    }
    // The count stays 0 for an unhandled format or missing channel data, which would otherwise
    // divide by zero.
    return count ? std::sqrt(sum / count) : 0;
}

void AnalyzerAudioSink::recordLevel(const PcmBuffer& buffer)
{
    m_consecutiveConversionFailures = 0;
    const double rms = rootMeanSquare(buffer);
    std::lock_guard lock(m_stateLock);
    const double now = m_clock.uptime();
    m_lastAudioInputUptime = now;
    // The gain shapes only the displayed level: an rms of 0.05 gives 0.6, and anything above about
    // 0.083 is capped at 1. Voice is judged on the plain rms.
    m_audioLevel = std::min(rms * levelGain, 1.0);
    if (rms >= voiceThreshold)
        m_lastVoiceInputUptime = now;
}

void AnalyzerAudioSink::submit(std::shared_ptr<PcmBuffer> buffer)
{
    // The timescale is the analyzer's rate in whole hertz; a rate that does
    // not fit (the engine never makes such a sink) leaves the stamps invalid.
    const double rate = m_analyzerFormat.sampleRate();
    // The range is checked first because casting a NaN or too large double to an integer is
    // undefined.
    const std::int32_t timescale
        = std::isfinite(rate) && rate >= 1 && rate <= double(std::numeric_limits<std::int32_t>::max())
        ? std::int32_t(rate)
        : 0;
    // The stamp is taken before the counter moves, so it marks the buffer's first frame. At 16000
    // Hz, two buffers of 1600 frames start at 0 and 1600, or 0.1 seconds. Time spent switched off
    // adds nothing.
    const platform::MediaTime start { m_submittedFrames, timescale };
    m_submittedFrames += buffer->frameLength();
    if (m_stream)
        m_stream->yield({ std::move(buffer), start });
}

} // namespace lunavek
