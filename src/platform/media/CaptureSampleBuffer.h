#pragma once

#include "platform/media/AudioFormat.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PcmBuffer.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

typedef struct _GstSample GstSample;
typedef struct _GstBuffer GstBuffer;

namespace lunavek::platform {

// What a capture sample carries, judged by its caps.
enum class CaptureMediaType {
    none, // no caps at all
    audio, // "audio/..."
    video, // "video/..."
    other,
};

// The basic description of an audio stream as its caps give it.
struct AudioStreamDescription {
    double sampleRate = 0;
    int channelsPerFrame = 0;
    // Raw samples ("audio/x-raw" with a layout GStreamer understands); any
    // encoded audio is not linear PCM.
    bool isLinearPCM = false;
    int bitsPerChannel = 0; // 0 when not linear PCM
    int bytesPerFrame = 0; // 0 when not linear PCM
};

enum class VideoPixelFormat {
    nv12, // 4:2:0, a Y plane then an interleaved CbCr plane
    i420, // 4:2:0, Y, Cb and Cr planes
    other,
};

// Where the planes of a raw video frame sit in the sample's mapped bytes.
struct VideoFrameDescription {
    int width = 0;
    int height = 0;
    VideoPixelFormat pixelFormat = VideoPixelFormat::other;
    QString formatName; // GStreamer's name, e.g. "NV12"
    int planeCount = 0;
    std::array<int, 4> strides {};
    std::array<std::size_t, 4> offsets {};
    // Frames per second from the caps; 0 when the caps give none.
    double frameRate = 0;
};

// The bytes of a sample's buffer, mapped for reading for as long as this
// object lives (it keeps the sample alive).
class MappedSampleData {
public:
    MappedSampleData() = default;
    ~MappedSampleData();
    MappedSampleData(MappedSampleData&& other) noexcept;
    MappedSampleData& operator=(MappedSampleData&& other) noexcept;
    MappedSampleData(const MappedSampleData&) = delete;
    MappedSampleData& operator=(const MappedSampleData&) = delete;

    bool isValid() const { return m_buffer != nullptr; }
    std::span<const std::byte> bytes() const { return { m_data, m_size }; }

private:
    friend class CaptureSampleBuffer;
    void release();
    GstSample* m_sample = nullptr;
    GstBuffer* m_buffer = nullptr;
    void* m_mapInfo = nullptr; // a GstMapInfo
    const std::byte* m_data = nullptr;
    std::size_t m_size = 0;
};

// One buffer of camera video or audio as the capture pipeline delivers it: a
// reference-counted GstSample with its caps, timing and data. Copies share
// the sample; the wrapper is safe to hand from thread to thread (the
// streaming thread, the writer queue, the speech sink) because a sample's
// data is never written after capture.
//
// Times are media times in nanoseconds (GStreamer's clock); an absent stamp
// is MediaTime::invalid().
class CaptureSampleBuffer {
public:
    CaptureSampleBuffer() = default;
    ~CaptureSampleBuffer();
    CaptureSampleBuffer(const CaptureSampleBuffer& other);
    CaptureSampleBuffer& operator=(const CaptureSampleBuffer& other);
    CaptureSampleBuffer(CaptureSampleBuffer&& other) noexcept;
    CaptureSampleBuffer& operator=(CaptureSampleBuffer&& other) noexcept;

    // Takes a new reference to sample (which may be null).
    static CaptureSampleBuffer wrap(GstSample* sample);
    // Takes over the caller's reference (what gst_app_sink_pull_sample returns).
    static CaptureSampleBuffer adopt(GstSample* sample);

    GstSample* gstSample() const { return m_sample; }
    bool isNull() const { return m_sample == nullptr; }

    // The sample holds a buffer with data.
    bool isDataReady() const;
    // The sample has caps describing its media.
    bool hasFormatDescription() const;
    CaptureMediaType mediaType() const;
    // The caps as text, empty when there are none.
    QString capsDescription() const;

    MediaTime presentationTime() const;
    MediaTime decodeTime() const;
    MediaTime duration() const;

    // Audio: the stream's description; none when the caps are absent or not
    // audio, or lack a rate or channel count.
    std::optional<AudioStreamDescription> audioStreamDescription() const;
    // Audio: the PCM format of the samples; none unless the stream is
    // linear PCM in native byte order with a sample format AudioFormat knows.
    std::optional<AudioFormat> audioFormat() const;
    // Audio: frames in the buffer (bytes ÷ bytes per frame); video: 1 when
    // there is data; 0 otherwise.
    std::int64_t numSamples() const;
    // Audio: copies frames [0, frameCount) into the first frames of into,
    // whose format must equal audioFormat() and whose capacity must hold
    // them; interleaved and planar layouts are both handled. Does not
    // change into's frameLength. False when anything does not fit.
    bool copyPcmData(PcmBuffer& into, std::int64_t frameCount) const;

    // Video: the frame's size, pixel format and plane layout (from the
    // buffer's video meta when it has one, else from the caps).
    std::optional<VideoFrameDescription> videoDescription() const;

    // The sample's bytes, mapped for reading; invalid when there are none.
    MappedSampleData map() const;

    // A sample with the same caps and data (shared, not copied) and new
    // presentation and decode times; the duration stays. A time before zero
    // cannot be stamped and gives a null sample, as does a null source.
    CaptureSampleBuffer retimed(MediaTime presentation, MediaTime decode) const;

    // --- Samples built from raw data, for tests and generated media. ---

    // Interleaved data holds frames × channels samples; planar data holds
    // one plane of frames samples after another. The frame count is
    // data size ÷ (channels × bytes per sample). An invalid duration is
    // computed from the frame count and rate.
    static CaptureSampleBuffer makeAudio(const AudioFormat& format, std::span<const std::byte> data,
        MediaTime presentation, MediaTime duration = MediaTime::invalid());
    // An NV12 frame from its two planes, each row given with its stride;
    // the data is copied into GStreamer's default layout. Null when the
    // size is not positive and even or a plane is too short.
    static CaptureSampleBuffer makeVideoNV12(int width, int height, std::span<const std::byte> yPlane, int yStride,
        std::span<const std::byte> uvPlane, int uvStride, MediaTime presentation,
        MediaTime duration = MediaTime::invalid());
    // Any sample: caps as text (empty for none, parsed otherwise; unparsable
    // caps give a null sample), the data (none for a sample without buffer,
    // which is not ready) and its times.
    static CaptureSampleBuffer make(const QString& caps, std::optional<std::span<const std::byte>> data,
        MediaTime presentation = MediaTime::invalid(), MediaTime duration = MediaTime::invalid());

private:
    explicit CaptureSampleBuffer(GstSample* adopted) : m_sample(adopted) { }
    GstSample* m_sample = nullptr;
};

// Initialises GStreamer once for the process (safe to call from any thread,
// any number of times).
void ensureGStreamer();

} // namespace lunavek::platform
