/*
 * Reads platform sample buffers into the plain values the movie writer works with. Both functions
 * go step by step through readiness, format, time and planes, and return what they have at the
 * first step that fails, so a result can carry a valid time yet no planes. Plane pointers refer to
 * memory held by the result's storage and are good only while that lives.
 */
#include "capture/CaptureMovieWriterSample.h"

#include <cmath>

namespace lunavek {

using platform::CaptureSampleBuffer;
using platform::MappedSampleData;

CaptureVideoSample makeCaptureVideoSample(const CaptureSampleBuffer& sample)
{
    CaptureVideoSample result;
    result.isDataReady = sample.isDataReady();
    if (!result.isDataReady)
        return result;
    const auto description = sample.videoDescription();
    // A format that is present but cannot be read as video still yields default settings, so
    // appendVideo does not take the frame for one without a format and end the take.
    if (sample.hasFormatDescription()) {
        result.formatDescription = description
            ? platform::MovieVideoSettings { description->width, description->height }
            : platform::MovieVideoSettings {};
    }
    platform::MovieVideoFrame& frame = result.frame;
    // Set before the early returns below, because appendVideo skips a frame without a valid time
    // before it looks at anything else.
    frame.presentationTime = sample.presentationTime();
    frame.duration = sample.duration();
    if (!description || description->width <= 0 || description->height <= 0)
        return result;
    if (description->pixelFormat == platform::VideoPixelFormat::nv12)
        frame.layout = platform::MovieVideoFrame::Layout::nv12;
    else if (description->pixelFormat == platform::VideoPixelFormat::i420)
        frame.layout = platform::MovieVideoFrame::Layout::i420;
    else
        return result;
    auto mapped = std::make_shared<MappedSampleData>(sample.map());
    if (!mapped->isValid())
        return result;
    const auto bytes = mapped->bytes();
    const int planes = frame.planeCount();
    // Checked before the offsets and strides of those planes are read.
    if (description->planeCount < planes)
        return result;
    // All planes are checked before any pointer is set, so a bad buffer yields none rather than
    // some. For NV12 at 1280 by 720 with strides of 1280, the second plane starts at 921600 and
    // has 360 rows, so 1382400 bytes are needed. Odd heights round up: 1081 rows of luma go with
    // 541 of chroma.
    for (int p = 0; p < planes; ++p) {
        const size_t rows = size_t(p == 0 ? description->height : (description->height + 1) / 2);
        const size_t offset = description->offsets[size_t(p)];
        const int stride = description->strides[size_t(p)];
        if (stride <= 0 || offset + size_t(stride) * rows > bytes.size())
            return result;
    }
    for (int p = 0; p < planes; ++p) {
        frame.planes[size_t(p)] = reinterpret_cast<const uint8_t*>(bytes.data()) + description->offsets[size_t(p)];
        frame.strides[size_t(p)] = description->strides[size_t(p)];
    }
    frame.width = description->width;
    frame.height = description->height;
    frame.storage = std::move(mapped);
    return result;
}

CaptureAudioSample makeCaptureAudioSample(const CaptureSampleBuffer& sample)
{
    CaptureAudioSample result;
    result.isDataReady = sample.isDataReady();
    if (!result.isDataReady)
        return result;
    if (sample.hasFormatDescription()) {
        CaptureAudioFormatDescription description;
        if (const auto stream = sample.audioStreamDescription())
            description.stream = CaptureAudioFormatDescription::Stream { stream->sampleRate, stream->channelsPerFrame };
        result.formatDescription = description;
    }
    platform::MoviePcmBuffer& pcm = result.pcm;
    pcm.presentationTime = sample.presentationTime();
    const auto format = sample.audioFormat();
    const int64_t frames = sample.numSamples();
    if (!format || frames <= 0 || format->channelCount() > platform::MoviePcmBuffer::maxChannels)
        return result;
    pcm.format = format->sampleFormat();
    pcm.sampleRate = int(std::lround(format->sampleRate()));
    pcm.channels = format->channelCount();
    // With one channel both arrangements are the same, so mono takes the path that needs no copy.
    pcm.interleaved = format->isInterleaved() || format->channelCount() == 1;
    if (pcm.interleaved) {
        // One plane at the start of the buffer: lent as it is.
        auto mapped = std::make_shared<MappedSampleData>(sample.map());
        // If a frame takes 4 bytes, 1024 frames need 4096; a shorter buffer is returned without
        // planes.
        if (!mapped->isValid() || mapped->bytes().size() < size_t(frames) * size_t(format->bytesPerFramePerPlane()))
            return result;
        pcm.planes[0] = reinterpret_cast<const uint8_t*>(mapped->bytes().data());
        pcm.storage = std::move(mapped);
    } else {
        // Planes wherever the buffer keeps them: gathered into one block.
        auto copy = platform::PcmBuffer::make(*format, uint32_t(std::min<int64_t>(frames, UINT32_MAX)));
        if (!copy || !sample.copyPcmData(*copy, frames) || !copy->setFrameLength(uint32_t(frames)))
            return result;
        for (int p = 0; p < copy->planeCount(); ++p)
            pcm.planes[size_t(p)] = reinterpret_cast<const uint8_t*>(copy->planeData(p));
        // Only ownership moves here; the block stays where it is, so the plane pointers just taken
        // remain good.
        pcm.storage = std::move(copy);
    }
    // Set last, so a result that failed above does not claim frames it has no planes for.
    pcm.frameCount = frames;
    return result;
}

} // namespace lunavek
