#pragma once

#include <QString>

#include <cstdint>

namespace lunavek::platform {

// How one sample of linear PCM is stored.
enum class SampleFormat {
    uint8,
    int16,
    int32,
    float32,
    float64,
};

int bytesPerSample(SampleFormat format);

// The shape of linear PCM audio: sample rate, channel count, sample format and
// whether the channels are interleaved in one plane or kept in one plane each.
// A default-constructed format is invalid.
class AudioFormat {
public:
    AudioFormat() = default;
    AudioFormat(double sampleRate, int channelCount, SampleFormat sampleFormat, bool interleaved);

    // 32-bit float samples, one plane per channel: the usual format of
    // recognisers and audio engines.
    static AudioFormat standard(double sampleRate, int channelCount);

    double sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }
    SampleFormat sampleFormat() const { return m_sampleFormat; }
    bool isInterleaved() const { return m_interleaved; }

    // A finite sample rate above 0 and 1 to 64 channels.
    bool isValid() const;

    int bytesPerSample() const { return platform::bytesPerSample(m_sampleFormat); }
    // Planes of sample data: 1 when interleaved, else one per channel.
    int planeCount() const { return m_interleaved ? 1 : m_channelCount; }
    // Bytes that one frame takes in one plane.
    int bytesPerFramePerPlane() const { return m_interleaved ? bytesPerSample() * m_channelCount : bytesPerSample(); }
    // Samples between two successive frames of one channel.
    int stride() const { return m_interleaved ? m_channelCount : 1; }

    // For debugging and messages, e.g. "48000 Hz, 2 ch, float32, interleaved".
    QString description() const;

    // Equal when rate, channels, sample format and layout match. With one
    // channel both layouts are the same bytes, so interleaving is not
    // compared for mono.
    friend bool operator==(const AudioFormat& a, const AudioFormat& b);

private:
    double m_sampleRate = 0;
    int m_channelCount = 0;
    SampleFormat m_sampleFormat = SampleFormat::float32;
    bool m_interleaved = false;
};

} // namespace lunavek::platform
