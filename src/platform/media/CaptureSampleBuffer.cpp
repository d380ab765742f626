/*
 * Wraps reference-counted GStreamer samples, reads their caps, stamps and bytes, and builds new
 * samples from raw data. The readers work on pointers borrowed from the held sample, and a missing
 * sample, buffer or caps gives an empty or invalid result. The factory methods initialise
 * GStreamer, build a buffer and caps, and hand both to finishSample, which stamps the buffer and
 * joins them. Mapped bytes hold their own reference to the sample, so they can outlive the wrapper
 * they came from.
 */
#include "platform/media/CaptureSampleBuffer.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace lunavek::platform {

// Concurrent first callers wait in call_once until initialisation is done, so each caller returns
// with GStreamer ready. The inner test leaves an initialisation done elsewhere in the process
// alone.
void ensureGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
    });
}

// --- MappedSampleData ---

MappedSampleData::~MappedSampleData()
{
    release();
}

// The source is left empty, so its destructor has nothing to release and the buffer is unmapped
// exactly once.
MappedSampleData::MappedSampleData(MappedSampleData&& other) noexcept
    : m_sample(std::exchange(other.m_sample, nullptr)), m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_mapInfo(std::exchange(other.m_mapInfo, nullptr)), m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0))
{
}

MappedSampleData& MappedSampleData::operator=(MappedSampleData&& other) noexcept
{
    // Without this test a self-move would release the very mapping it is meant to keep.
    if (this != &other) {
        release();
        m_sample = std::exchange(other.m_sample, nullptr);
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_mapInfo = std::exchange(other.m_mapInfo, nullptr);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

// Unmaps before dropping the sample: m_buffer is only borrowed from the sample, and the last unref
// could free it while still mapped. The fields are cleared, so a second call does nothing.
void MappedSampleData::release()
{
    if (m_mapInfo) {
        auto* info = static_cast<GstMapInfo*>(m_mapInfo);
        gst_buffer_unmap(m_buffer, info);
        delete info;
        m_mapInfo = nullptr;
    }
    if (m_sample)
        gst_sample_unref(m_sample);
    m_sample = nullptr;
    m_buffer = nullptr;
    m_data = nullptr;
    m_size = 0;
}

// --- CaptureSampleBuffer ---

namespace {

// GStreamer times are unsigned 64-bit and MediaTime takes a signed count, so a stamp above the
// signed maximum is reported as invalid instead of turning negative.
MediaTime fromClockTime(GstClockTime t)
{
    if (!GST_CLOCK_TIME_IS_VALID(t) || t > GstClockTime(std::numeric_limits<std::int64_t>::max()))
        return MediaTime::invalid();
    return MediaTime::fromNanoseconds(std::int64_t(t));
}

// GStreamer stamps are unsigned nanoseconds: an invalid time is "none", a
// time before zero has no stamp at all.
std::optional<GstClockTime> toClockTime(MediaTime t)
{
    if (!t.isValid())
        return GST_CLOCK_TIME_NONE;
    const MediaTime ns = t.convertScale(MediaTime::nanosecondTimescale);
    if (!ns.isValid() || ns.value < 0)
        return std::nullopt;
    return GstClockTime(ns.value);
}

// The format names without a byte order are GStreamer's aliases for the machine's own order.
// Samples in the opposite order therefore reach the default case and give none.
std::optional<SampleFormat> sampleFormatOf(GstAudioFormat format)
{
    switch (format) {
    case GST_AUDIO_FORMAT_U8:
        return SampleFormat::uint8;
    case GST_AUDIO_FORMAT_S16:
        return SampleFormat::int16;
    case GST_AUDIO_FORMAT_S32:
        return SampleFormat::int32;
    case GST_AUDIO_FORMAT_F32:
        return SampleFormat::float32;
    case GST_AUDIO_FORMAT_F64:
        return SampleFormat::float64;
    default:
        return std::nullopt;
    }
}

GstAudioFormat gstFormatOf(SampleFormat format)
{
    switch (format) {
    case SampleFormat::uint8:
        return GST_AUDIO_FORMAT_U8;
    case SampleFormat::int16:
        return GST_AUDIO_FORMAT_S16;
    case SampleFormat::int32:
        return GST_AUDIO_FORMAT_S32;
    case SampleFormat::float32:
        return GST_AUDIO_FORMAT_F32;
    case SampleFormat::float64:
        return GST_AUDIO_FORMAT_F64;
    }
    return GST_AUDIO_FORMAT_UNKNOWN;
}

// The result belongs to the sample's caps, so it must not be freed or used after the sample goes.
// Caps without any structure count as no caps.
const GstStructure* firstStructure(GstSample* sample)
{
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    if (!caps || gst_caps_get_size(caps) == 0)
        return nullptr;
    return gst_caps_get_structure(caps, 0);
}

bool audioInfoOf(GstSample* sample, GstAudioInfo& info)
{
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    // gst_audio_info_from_caps needs fixed caps, and fixed caps also guarantee that structure 0
    // exists.
    if (!caps || !gst_caps_is_fixed(caps))
        return false;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    if (!gst_structure_has_name(s, "audio/x-raw"))
        return false;
    gst_audio_info_init(&info);
    // The check on bytes per frame lets numSamples() divide by it.
    return gst_audio_info_from_caps(&info, caps) && GST_AUDIO_INFO_BPF(&info) > 0;
}

// Takes over the caller's references to buffer and caps on both paths, so callers must not unref
// them afterwards. The buffer must be newly made and unshared, because its stamps are written in
// place. A presentation time of -1 s, for example, frees both and gives a null sample.
CaptureSampleBuffer finishSample(GstBuffer* buffer, GstCaps* caps, MediaTime presentation, MediaTime duration)
{
    const auto pts = toClockTime(presentation);
    const auto dur = toClockTime(duration);
    if (!pts || !dur) {
        if (buffer)
            gst_buffer_unref(buffer);
        if (caps)
            gst_caps_unref(caps);
        return {};
    }
    if (buffer) {
        GST_BUFFER_PTS(buffer) = *pts;
        GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DURATION(buffer) = *dur;
    }
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    // gst_sample_new took its own references, so the ones handed in are dropped here.
    if (buffer)
        gst_buffer_unref(buffer);
    if (caps)
        gst_caps_unref(caps);
    return CaptureSampleBuffer::adopt(sample);
}

// Empty data still gives a buffer, one without memory, so the sample differs from one that has no
// buffer at all.
GstBuffer* bufferWithCopyOf(const std::byte* data, std::size_t size)
{
    return size ? gst_buffer_new_memdup(data, size) : gst_buffer_new();
}

} // namespace

CaptureSampleBuffer::~CaptureSampleBuffer()
{
    if (m_sample)
        gst_sample_unref(m_sample);
}

CaptureSampleBuffer::CaptureSampleBuffer(const CaptureSampleBuffer& other)
    : m_sample(other.m_sample ? gst_sample_ref(other.m_sample) : nullptr)
{
}

CaptureSampleBuffer& CaptureSampleBuffer::operator=(const CaptureSampleBuffer& other)
{
    if (this != &other) {
        // The new reference is taken before the old one is dropped, so a sample that both wrappers
        // share cannot reach a count of zero in between.
        GstSample* old = std::exchange(m_sample, other.m_sample ? gst_sample_ref(other.m_sample) : nullptr);
        if (old)
            gst_sample_unref(old);
    }
    return *this;
}

CaptureSampleBuffer::CaptureSampleBuffer(CaptureSampleBuffer&& other) noexcept
    : m_sample(std::exchange(other.m_sample, nullptr))
{
}

CaptureSampleBuffer& CaptureSampleBuffer::operator=(CaptureSampleBuffer&& other) noexcept
{
    if (this != &other) {
        // The inner exchange empties other first. When both wrappers held the same sample, one of
        // its two references moves here and the other is dropped.
        GstSample* old = std::exchange(m_sample, std::exchange(other.m_sample, nullptr));
        if (old)
            gst_sample_unref(old);
    }
    return *this;
}

CaptureSampleBuffer CaptureSampleBuffer::wrap(GstSample* sample)
{
    return CaptureSampleBuffer(sample ? gst_sample_ref(sample) : nullptr);
}

CaptureSampleBuffer CaptureSampleBuffer::adopt(GstSample* sample)
{
    return CaptureSampleBuffer(sample);
}

bool CaptureSampleBuffer::isDataReady() const
{
    return m_sample && gst_sample_get_buffer(m_sample) != nullptr;
}

bool CaptureSampleBuffer::hasFormatDescription() const
{
    return firstStructure(m_sample) != nullptr;
}

// Only the first structure's name decides, and only by its prefix, so encoded audio such as
// "audio/mpeg" is audio here although audioFormat() gives none for it.
CaptureMediaType CaptureSampleBuffer::mediaType() const
{
    const GstStructure* s = firstStructure(m_sample);
    if (!s)
        return CaptureMediaType::none;
    const char* name = gst_structure_get_name(s);
    if (g_str_has_prefix(name, "audio/"))
        return CaptureMediaType::audio;
    if (g_str_has_prefix(name, "video/"))
        return CaptureMediaType::video;
    return CaptureMediaType::other;
}

QString CaptureSampleBuffer::capsDescription() const
{
    GstCaps* caps = m_sample ? gst_sample_get_caps(m_sample) : nullptr;
    if (!caps)
        return {};
    // The text is allocated by GStreamer; QString copies it, after which it has to be freed with
    // g_free.
    gchar* text = gst_caps_to_string(caps);
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

MediaTime CaptureSampleBuffer::presentationTime() const
{
    GstBuffer* buffer = m_sample ? gst_sample_get_buffer(m_sample) : nullptr;
    return buffer ? fromClockTime(GST_BUFFER_PTS(buffer)) : MediaTime::invalid();
}

MediaTime CaptureSampleBuffer::decodeTime() const
{
    GstBuffer* buffer = m_sample ? gst_sample_get_buffer(m_sample) : nullptr;
    return buffer ? fromClockTime(GST_BUFFER_DTS(buffer)) : MediaTime::invalid();
}

MediaTime CaptureSampleBuffer::duration() const
{
    GstBuffer* buffer = m_sample ? gst_sample_get_buffer(m_sample) : nullptr;
    return buffer ? fromClockTime(GST_BUFFER_DURATION(buffer)) : MediaTime::invalid();
}

// Rate and channel count come straight from the structure, so encoded audio is described too. The
// PCM fields are filled only when audioInfoOf accepts the caps. A rate given as a range is not an
// integer and gives none.
std::optional<AudioStreamDescription> CaptureSampleBuffer::audioStreamDescription() const
{
    const GstStructure* s = firstStructure(m_sample);
    if (!s || !g_str_has_prefix(gst_structure_get_name(s), "audio/"))
        return std::nullopt;
    int rate = 0, channels = 0;
    if (!gst_structure_get_int(s, "rate", &rate) || !gst_structure_get_int(s, "channels", &channels))
        return std::nullopt;
    AudioStreamDescription description;
    description.sampleRate = rate;
    description.channelsPerFrame = channels;
    GstAudioInfo info;
    if (audioInfoOf(m_sample, info)) {
        description.isLinearPCM = true;
        // This is the storage width, not the significant bits: 24-bit samples kept in 32-bit words
        // give 32. For 16-bit stereo the two values are 16 bits and 4 bytes.
        description.bitsPerChannel = GST_AUDIO_INFO_WIDTH(&info);
        description.bytesPerFrame = GST_AUDIO_INFO_BPF(&info);
    }
    return description;
}

std::optional<AudioFormat> CaptureSampleBuffer::audioFormat() const
{
    GstAudioInfo info;
    if (!audioInfoOf(m_sample, info))
        return std::nullopt;
    const auto sampleFormat = sampleFormatOf(GST_AUDIO_INFO_FORMAT(&info));
    if (!sampleFormat)
        return std::nullopt;
    AudioFormat format(GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_CHANNELS(&info), *sampleFormat,
        GST_AUDIO_INFO_LAYOUT(&info) == GST_AUDIO_LAYOUT_INTERLEAVED);
    if (!format.isValid())
        return std::nullopt;
    return format;
}

std::int64_t CaptureSampleBuffer::numSamples() const
{
    GstBuffer* buffer = m_sample ? gst_sample_get_buffer(m_sample) : nullptr;
    if (!buffer)
        return 0;
    switch (mediaType()) {
    case CaptureMediaType::audio: {
        // An audio meta states the frame count per channel itself, so it takes precedence over the
        // size calculation.
        if (GstAudioMeta* meta = gst_buffer_get_audio_meta(buffer))
            return std::int64_t(meta->samples);
        GstAudioInfo info;
        if (!audioInfoOf(m_sample, info))
            return 0;
        // 4096 bytes of 16-bit stereo at 4 bytes per frame are 1024 frames; a trailing partial
        // frame is not counted.
        return std::int64_t(gst_buffer_get_size(buffer) / gsize(GST_AUDIO_INFO_BPF(&info)));
    }
    case CaptureMediaType::video:
        return gst_buffer_get_size(buffer) > 0 ? 1 : 0;
    default:
        return 0;
    }
}

// Equal formats mean equal byte layouts, so each plane is a plain memory copy without conversion.
// The limits on frameCount are checked before anything is mapped or written.
bool CaptureSampleBuffer::copyPcmData(PcmBuffer& into, std::int64_t frameCount) const
{
    const auto format = audioFormat();
    if (!format || !(*format == into.format()) || frameCount < 0 || frameCount > std::int64_t(into.frameCapacity()))
        return false;
    if (frameCount > numSamples())
        return false;
    GstBuffer* buffer = gst_sample_get_buffer(m_sample);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    const std::size_t bytesPerFramePerPlane = std::size_t(into.format().bytesPerFramePerPlane());
    const std::size_t bytes = std::size_t(frameCount) * bytesPerFramePerPlane;
    const int planes = into.planeCount();
    GstAudioMeta* meta = gst_buffer_get_audio_meta(buffer);
    bool ok = true;
    for (int p = 0; p < planes && ok; ++p) {
        std::size_t offset = 0;
        if (planes > 1) {
            // Planar audio: planes at the meta's offsets, or one after another.
            offset = meta && meta->offsets ? std::size_t(meta->offsets[p])
                                           : std::size_t(p) * std::size_t(numSamples()) * bytesPerFramePerPlane;
        }
        // Guards against a meta or caps that promise more than the buffer holds. Planes copied
        // before the failing one stay overwritten in into.
        if (offset + bytes > map.size) {
            ok = false;
            break;
        }
        std::memcpy(into.planeData(p), map.data + offset, bytes);
    }
    // The loop leaves by break rather than return so that a failed copy also gets here and unmaps
    // the buffer.
    gst_buffer_unmap(buffer, &map);
    return ok;
}

std::optional<VideoFrameDescription> CaptureSampleBuffer::videoDescription() const
{
    GstCaps* caps = m_sample ? gst_sample_get_caps(m_sample) : nullptr;
    if (!caps || mediaType() != CaptureMediaType::video)
        return std::nullopt;
    GstVideoInfo info;
    gst_video_info_init(&info);
    if (!gst_video_info_from_caps(&info, caps))
        return std::nullopt;
    VideoFrameDescription description;
    description.width = GST_VIDEO_INFO_WIDTH(&info);
    description.height = GST_VIDEO_INFO_HEIGHT(&info);
    switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_NV12:
        description.pixelFormat = VideoPixelFormat::nv12;
        break;
    case GST_VIDEO_FORMAT_I420:
        description.pixelFormat = VideoPixelFormat::i420;
        break;
    default:
        description.pixelFormat = VideoPixelFormat::other;
        break;
    }
    description.formatName = QString::fromUtf8(gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info)));
    // Caps hold the rate as a fraction: 30000/1001 gives about 29.97, and 0/1 gives 0.
    if (GST_VIDEO_INFO_FPS_D(&info) > 0)
        description.frameRate = double(GST_VIDEO_INFO_FPS_N(&info)) / GST_VIDEO_INFO_FPS_D(&info);
    GstBuffer* buffer = gst_sample_get_buffer(m_sample);
    // A buffer may pad its rows or place its planes differently from the default layout, and its
    // meta records that, so the meta wins. Without one, 640x480 NV12 has strides of 640 and its
    // second plane at offset 307200.
    GstVideoMeta* meta = buffer ? gst_buffer_get_video_meta(buffer) : nullptr;
    description.planeCount = int(meta ? meta->n_planes : GST_VIDEO_INFO_N_PLANES(&info));
    // The second limit is the size of the strides and offsets arrays.
    for (int p = 0; p < description.planeCount && p < 4; ++p) {
        description.strides[std::size_t(p)] = meta ? meta->stride[p] : GST_VIDEO_INFO_PLANE_STRIDE(&info, p);
        description.offsets[std::size_t(p)] = meta ? meta->offset[p] : GST_VIDEO_INFO_PLANE_OFFSET(&info, p);
    }
    return description;
}

MappedSampleData CaptureSampleBuffer::map() const
{
    MappedSampleData mapped;
    GstBuffer* buffer = m_sample ? gst_sample_get_buffer(m_sample) : nullptr;
    if (!buffer)
        return mapped;
    // Lives on the heap because unmapping needs the same map info later, and the result object may
    // be moved in the meantime.
    auto* info = new GstMapInfo;
    if (!gst_buffer_map(buffer, info, GST_MAP_READ)) {
        delete info;
        return mapped;
    }
    // This reference keeps the borrowed buffer alive even after the wrapper that made the mapping
    // is gone.
    mapped.m_sample = gst_sample_ref(m_sample);
    mapped.m_buffer = buffer;
    mapped.m_mapInfo = info;
    mapped.m_data = reinterpret_cast<const std::byte*>(info->data);
    mapped.m_size = info->size;
    return mapped;
}

// Other wrappers may share the original buffer, so the new stamps go on a copy of it. The copy
// brings the duration along. Both times are converted first, so a refused time returns before
// anything is allocated.
CaptureSampleBuffer CaptureSampleBuffer::retimed(MediaTime presentation, MediaTime decode) const
{
    if (!m_sample)
        return {};
    const auto pts = toClockTime(presentation);
    const auto dts = toClockTime(decode);
    if (!pts || !dts)
        return {};
    GstBuffer* source = gst_sample_get_buffer(m_sample);
    GstBuffer* buffer = source ? gst_buffer_copy(source) : nullptr; // shares the memory
    if (buffer) {
        GST_BUFFER_PTS(buffer) = *pts;
        GST_BUFFER_DTS(buffer) = *dts;
    }
    const GstStructure* info = gst_sample_get_info(m_sample);
    // gst_sample_new takes ownership of the info structure, hence the copy; the caps and segment
    // stay with the original sample.
    GstSample* sample = gst_sample_new(buffer, gst_sample_get_caps(m_sample), gst_sample_get_segment(m_sample),
        info ? gst_structure_copy(info) : nullptr);
    if (buffer)
        gst_buffer_unref(buffer);
    return adopt(sample);
}

CaptureSampleBuffer CaptureSampleBuffer::makeAudio(
    const AudioFormat& format, std::span<const std::byte> data, MediaTime presentation, MediaTime duration)
{
    ensureGStreamer();
    if (!format.isValid())
        return {};
    // Caps carry the rate as an integer, so a fractional rate is rounded for them. The duration
    // below uses the exact rate.
    const int rate = int(std::lround(format.sampleRate()));
    GstAudioInfo info;
    gst_audio_info_init(&info);
    gst_audio_info_set_format(&info, gstFormatOf(format.sampleFormat()), rate, format.channelCount(), nullptr);
    // Has to follow gst_audio_info_set_format, which resets the layout to interleaved.
    info.layout = format.isInterleaved() ? GST_AUDIO_LAYOUT_INTERLEAVED : GST_AUDIO_LAYOUT_NON_INTERLEAVED;
    const std::size_t bytesPerFrame = std::size_t(format.bytesPerSample()) * std::size_t(format.channelCount());
    // Leftover bytes are dropped: 10 bytes of 16-bit stereo make 2 frames, and the last 2 bytes
    // are not copied.
    const std::size_t frames = data.size() / bytesPerFrame;
    GstBuffer* buffer = bufferWithCopyOf(data.data(), frames * bytesPerFrame);
    // Planar buffers need this meta to tell readers where the planes are. Null offsets mean the
    // planes follow one another without gaps.
    if (!format.isInterleaved())
        gst_buffer_add_audio_meta(buffer, &info, frames, nullptr);
    // For example, 480 frames at 48000 Hz last 10 ms, stamped as 10000000 ns.
    if (!duration.isValid())
        duration = MediaTime::fromSeconds(double(frames) / format.sampleRate(), MediaTime::nanosecondTimescale);
    return finishSample(buffer, gst_audio_info_to_caps(&info), presentation, duration);
}

CaptureSampleBuffer CaptureSampleBuffer::makeVideoNV12(int width, int height, std::span<const std::byte> yPlane,
    int yStride, std::span<const std::byte> uvPlane, int uvStride, MediaTime presentation, MediaTime duration)
{
    ensureGStreamer();
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || yStride < width || uvStride < width)
        return {};
    // The last row needs only its visible bytes, not a full stride. A 4x4 frame with strides of 8
    // needs 8 * 3 + 4 = 28 bytes of Y and 8 * 1 + 4 = 12 of CbCr. A CbCr row is also width bytes
    // long, as it holds width / 2 pairs of two bytes.
    if (yPlane.size() < std::size_t(yStride) * std::size_t(height - 1) + std::size_t(width)
        || uvPlane.size() < std::size_t(uvStride) * std::size_t(height / 2 - 1) + std::size_t(width))
        return {};
    GstVideoInfo info;
    gst_video_info_init(&info);
    if (!gst_video_info_set_format(&info, GST_VIDEO_FORMAT_NV12, guint(width), guint(height)))
        return {};
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return {};
    }
    const int rows[2] = { height, height / 2 };
    const std::span<const std::byte> planes[2] = { yPlane, uvPlane };
    const int strides[2] = { yStride, uvStride };
    // Rows are copied one at a time because the strides can differ: a frame 6 pixels wide gets a
    // default stride of 8 in the buffer, whatever stride the caller used. Only width bytes per row
    // are written, so the padding is left as allocated.
    for (int p = 0; p < 2; ++p) {
        std::uint8_t* dst = map.data + GST_VIDEO_INFO_PLANE_OFFSET(&info, p);
        const int dstStride = GST_VIDEO_INFO_PLANE_STRIDE(&info, p);
        for (int row = 0; row < rows[p]; ++row)
            std::memcpy(dst + std::size_t(row) * std::size_t(dstStride),
                planes[p].data() + std::size_t(row) * std::size_t(strides[p]), std::size_t(width));
    }
    gst_buffer_unmap(buffer, &map);
    return finishSample(buffer, gst_video_info_to_caps(&info), presentation, duration);
}

// Absent data gives a sample without a buffer, while an empty span gives one with an empty buffer.
// The times are checked even when there is no buffer to stamp, so a negative one still gives a
// null sample.
CaptureSampleBuffer CaptureSampleBuffer::make(
    const QString& caps, std::optional<std::span<const std::byte>> data, MediaTime presentation, MediaTime duration)
{
    ensureGStreamer();
    GstCaps* parsed = nullptr;
    if (!caps.isEmpty()) {
        // The temporary UTF-8 bytes live until the end of this statement, long enough for the
        // parse. Parsing comes before the buffer is made, so the early return has nothing to free.
        parsed = gst_caps_from_string(caps.toUtf8().constData());
        if (!parsed)
            return {};
    }
    GstBuffer* buffer = data ? bufferWithCopyOf(data->data(), data->size()) : nullptr;
    return finishSample(buffer, parsed, presentation, duration);
}

} // namespace lunavek::platform
