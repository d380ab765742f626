/*
 * Describes the shape of PCM audio as a small value type, with sample sizes, a validity test, a
 * debug text and equality. The constructor accepts any values unchecked, so isValid() has to be
 * asked before they are relied on.
 */
#include "platform/media/AudioFormat.h"

#include <cmath>

namespace lunavek::platform {

int bytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::uint8:
        return 1;
    case SampleFormat::int16:
        return 2;
    case SampleFormat::int32:
    case SampleFormat::float32:
        return 4;
    case SampleFormat::float64:
        return 8;
    }
    return 0;
}

AudioFormat::AudioFormat(double sampleRate, int channelCount, SampleFormat sampleFormat, bool interleaved)
    : m_sampleRate(sampleRate), m_channelCount(channelCount), m_sampleFormat(sampleFormat), m_interleaved(interleaved)
{
}

AudioFormat AudioFormat::standard(double sampleRate, int channelCount)
{
    return AudioFormat(sampleRate, channelCount, SampleFormat::float32, false);
}

bool AudioFormat::isValid() const
{
    // The finiteness test is needed because infinity would pass the comparison with 0.
    return std::isfinite(m_sampleRate) && m_sampleRate > 0 && m_channelCount >= 1 && m_channelCount <= 64;
}

QString AudioFormat::description() const
{
    // Indexed by the enumerator's value, so the order must match SampleFormat and a new format
    // needs a name here.
    static const char* const names[] = { "uint8", "int16", "int32", "float32", "float64" };
    return QStringLiteral("%1 Hz, %2 ch, %3, %4")
        .arg(m_sampleRate)
        .arg(m_channelCount)
        .arg(QLatin1String(names[int(m_sampleFormat)]))
        .arg(m_interleaved ? QLatin1String("interleaved") : QLatin1String("planar"));
}

bool operator==(const AudioFormat& a, const AudioFormat& b)
{
    // Rates are compared exactly, without the small tolerance AudioConverter::make() grants.
    if (a.m_sampleRate != b.m_sampleRate || a.m_channelCount != b.m_channelCount
        || a.m_sampleFormat != b.m_sampleFormat)
        return false;
    return a.m_channelCount == 1 || a.m_interleaved == b.m_interleaved;
}

} // namespace lunavek::platform
