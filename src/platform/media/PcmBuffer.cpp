/*
 * Keeps all planes of a PCM block back to back in one byte vector, spaced by capacity rather than
 * by the frames in use. Changing the frame length therefore moves no samples. Channel lookups
 * resolve to a plane start, plus a sample offset when the format is interleaved.
 */
#include "platform/media/PcmBuffer.h"

#include <cstring>
#include <utility>

namespace lunavek::platform {

// The size expression reads m_format and m_capacity, so both must stay declared before m_bytes.
PcmBuffer::PcmBuffer(const AudioFormat& format, std::uint32_t capacity)
    : m_format(format), m_capacity(capacity), m_bytes(planeCapacityBytes() * std::size_t(format.planeCount()))
{
}

std::shared_ptr<PcmBuffer> PcmBuffer::make(const AudioFormat& format, std::uint32_t frameCapacity)
{
    if (!format.isValid() || frameCapacity == 0)
        return nullptr;
    const std::size_t bytes
        = std::size_t(frameCapacity) * std::size_t(format.bytesPerSample()) * std::size_t(format.channelCount());
    if (bytes > maxByteSize)
        return nullptr;
    return std::shared_ptr<PcmBuffer>(new PcmBuffer(format, frameCapacity));
}

std::shared_ptr<PcmBuffer> PcmBuffer::copyOf(const PcmBuffer& source)
{
    // The copy's capacity is the source's length, so planes can start at different offsets and are
    // copied one by one. With 4-byte planar samples, capacity 1000 and length 400, plane 1 moves
    // from byte 4000 to 1600.
    auto copy = make(source.m_format, source.m_length);
    if (!copy)
        return nullptr;
    copy->m_length = source.m_length;
    for (int p = 0; p < source.planeCount(); ++p)
        std::memcpy(copy->planeData(p), source.planeData(p), source.planeByteSize(p));
    return copy;
}

bool PcmBuffer::setFrameLength(std::uint32_t length)
{
    if (length > m_capacity)
        return false;
    m_length = length;
    return true;
}

std::byte* PcmBuffer::planeData(int plane)
{
    return const_cast<std::byte*>(std::as_const(*this).planeData(plane));
}

const std::byte* PcmBuffer::planeData(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return nullptr;
    return m_bytes.data() + std::size_t(plane) * planeCapacityBytes();
}

std::size_t PcmBuffer::planeByteSize(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return 0;
    return std::size_t(m_length) * m_format.bytesPerFramePerPlane();
}

std::byte* PcmBuffer::channelBytes(int channel)
{
    return const_cast<std::byte*>(std::as_const(*this).channelBytes(channel));
}

const std::byte* PcmBuffer::channelBytes(int channel) const
{
    if (channel < 0 || channel >= m_format.channelCount())
        return nullptr;
    // Interleaved channels share plane 0: with int16 samples, channel 1 starts 2 bytes in.
    if (m_format.isInterleaved())
        return planeData(0) + std::size_t(channel) * m_format.bytesPerSample();
    return planeData(channel);
}

} // namespace lunavek::platform
