#pragma once

#include "platform/media/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace lunavek::platform {

// A block of linear PCM audio in one AudioFormat: room for frameCapacity
// frames, of which the first frameLength hold audio. Samples live in
// planeCount() planes (one when interleaved, else one per channel).
//
// A buffer is a plain value with no locks: one thread fills it, and once
// handed on (usually as shared_ptr<const PcmBuffer>) it is only read.
class PcmBuffer {
public:
    // Largest buffer make() agrees to build, in bytes over all planes.
    static constexpr std::size_t maxByteSize = std::size_t(1) << 30;

    // A silent buffer with frameLength 0; nullptr when the format is not
    // valid, the capacity is 0, or the buffer would be too large.
    static std::shared_ptr<PcmBuffer> make(const AudioFormat& format, std::uint32_t frameCapacity);
    // A buffer of the same format holding the same frameLength frames, with
    // that many frames of capacity; nullptr when the source is empty.
    static std::shared_ptr<PcmBuffer> copyOf(const PcmBuffer& source);

    const AudioFormat& format() const { return m_format; }
    std::uint32_t frameCapacity() const { return m_capacity; }
    std::uint32_t frameLength() const { return m_length; }
    // False (and unchanged) when length exceeds the capacity.
    bool setFrameLength(std::uint32_t length);

    int planeCount() const { return m_format.planeCount(); }
    // Samples between two successive frames of one channel.
    int stride() const { return m_format.stride(); }

    // Start of one plane; nullptr for a plane that does not exist.
    std::byte* planeData(int plane);
    const std::byte* planeData(int plane) const;
    // Bytes of audio in one plane: frameLength frames' worth.
    std::size_t planeByteSize(int plane) const;
    // Bytes one plane can hold: frameCapacity frames' worth.
    std::size_t planeCapacityBytes() const { return std::size_t(m_capacity) * m_format.bytesPerFramePerPlane(); }

    // The first sample of a channel, read with stride(); nullptr when the
    // channel does not exist or T does not match the sample format.
    template <typename T> T* channelData(int channel)
    {
        return matches<T>() ? reinterpret_cast<T*>(channelBytes(channel)) : nullptr;
    }
    template <typename T> const T* channelData(int channel) const
    {
        return matches<T>() ? reinterpret_cast<const T*>(channelBytes(channel)) : nullptr;
    }
    std::byte* channelBytes(int channel);
    const std::byte* channelBytes(int channel) const;

private:
    PcmBuffer(const AudioFormat& format, std::uint32_t capacity);

    template <typename T> bool matches() const
    {
        using U = std::remove_const_t<T>;
        switch (m_format.sampleFormat()) {
        case SampleFormat::uint8:
            return std::is_same_v<U, std::uint8_t>;
        case SampleFormat::int16:
            return std::is_same_v<U, std::int16_t>;
        case SampleFormat::int32:
            return std::is_same_v<U, std::int32_t>;
        case SampleFormat::float32:
            return std::is_same_v<U, float>;
        case SampleFormat::float64:
            return std::is_same_v<U, double>;
        }
        return false;
    }

    AudioFormat m_format;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_length = 0;
    std::vector<std::byte> m_bytes;
};

} // namespace lunavek::platform
