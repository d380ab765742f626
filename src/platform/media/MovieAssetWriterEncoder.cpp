/*
 * Encodes frames to H.264 and PCM to AAC with FFmpeg's libraries and muxes both into a QuickTime
 * file through a custom output. open() sets up the encoders, then creates the file and writes the
 * header; if it fails, close() releases what was built. Video passes through a scaler, audio
 * through a resampler and a FIFO that cuts it into encoder-sized frames, and drain() hands the
 * packets of both to the muxer. Nothing here locks, so calls must come one at a time. finish()
 * flushes the tracks and writes the trailer; samples are refused from then on.
 */
#include "platform/media/MovieAssetWriterEncoder.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/FfmpegLog.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lunavek::platform {

namespace {

// The video track counts time in 1/90000 s: every common frame rate
// (24, 25, 29.97, 30, 60) lands on whole ticks.
constexpr int kVideoTimescale = 90000;
// Nominal camera rate; libx264 uses it for rate control only.
constexpr int kNominalFrameRate = 30;
// The muxer's output collects in a buffer of this size before it reaches FileSink::write(), so a
// disk error can show up later than the sample that caused it.
constexpr int kIoBufferSize = 64 * 1024;

QString ffmpegText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

std::unexpected<Error> ffmpegFailure(const char* what, int code)
{
    // Codes that point at the destination (full, failing, read-only, missing or refusing access)
    // become io, the rest format. The simulated full disk of FileSink takes the io path too.
    const bool disk = code == AVERROR(ENOSPC) || code == AVERROR(EIO) || code == AVERROR(EDQUOT)
        || code == AVERROR(EROFS) || code == AVERROR(EACCES) || code == AVERROR(ENOENT);
    return fail(disk ? ErrorKind::io : ErrorKind::format,
        QStringLiteral("%1: %2").arg(QString::fromLatin1(what), ffmpegText(code)));
}

AVSampleFormat avSampleFormat(SampleFormat format, bool interleaved)
{
    AVSampleFormat packed = AV_SAMPLE_FMT_NONE;
    switch (format) {
    case SampleFormat::uint8:
        packed = AV_SAMPLE_FMT_U8;
        break;
    case SampleFormat::int16:
        packed = AV_SAMPLE_FMT_S16;
        break;
    case SampleFormat::int32:
        packed = AV_SAMPLE_FMT_S32;
        break;
    case SampleFormat::float32:
        packed = AV_SAMPLE_FMT_FLT;
        break;
    case SampleFormat::float64:
        packed = AV_SAMPLE_FMT_DBL;
        break;
    }
    // Non-interleaved input needs the variant with one plane per channel, such as S16P for S16.
    return interleaved ? packed : av_get_planar_sample_fmt(packed);
}

// floor(a / b) for b > 0.
__int128 floorDiv(__int128 a, __int128 b)
{
    // Integer division truncates towards zero, so an inexact negative quotient is one too high: -7
    // / 2 gives -3 with remainder -1, and becomes -4.
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

// libx264 would take one and a half threads per core, each holding its own
// frames (about 20 MB apiece at 1080p); four keep 1080p30 well above real
// time while bounding the memory of a long take.
int encoderThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
    return int(std::clamp(cores, 1u, 4u));
}

// libx264 needs even sides for 4:2:0 video. Clearing the lowest bit turns 1081 into 1080; a size
// of 1 would become 0 and is raised to 2.
int evenSize(int size)
{
    return std::max(2, size & ~1);
}

const AVCodec* videoCodec()
{
    return avcodec_find_encoder_by_name("libx264");
}
const AVCodec* audioCodec()
{
    return avcodec_find_encoder_by_name("aac");
}

} // namespace

// Writes through a plain file descriptor so that a destination of limited
// size can be simulated; a write past the limit fails as a full disk does.
struct MovieAssetWriterEncoder::FileSink {
    int fd = -1;
    // File offset of the next write. Both write() and seek() keep it current, because the capacity
    // is measured against it.
    int64_t position = 0;
    std::optional<int64_t> capacity;

    static int write(void* opaque, uint8_t* data, int size)
    {
        auto* sink = static_cast<FileSink*>(opaque);
        int allowed = size;
        // The limit applies to the offset, so bytes rewritten after a seek back do not count
        // twice. With a capacity of 100 and a position of 90, a 64-byte write stores 10 bytes and
        // then reports ENOSPC.
        if (sink->capacity)
            allowed = int(std::clamp<int64_t>(*sink->capacity - sink->position, 0, size));
        int done = 0;
        // ::write() may take only part of the data or be interrupted by a signal; the loop carries
        // on from where it stopped.
        while (done < allowed) {
            const ssize_t n = ::write(sink->fd, data + done, size_t(allowed - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                sink->position += done;
                return AVERROR(errno);
            }
            done += int(n);
        }
        sink->position += done;
        return allowed < size ? AVERROR(ENOSPC) : size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* sink = static_cast<FileSink*>(opaque);
        // A size query, which must leave the file offset where it is.
        if (whence & AVSEEK_SIZE) {
            struct stat info { };
            if (::fstat(sink->fd, &info) != 0)
                return AVERROR(errno);
            return info.st_size;
        }
        // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek(), so it is masked out.
        const off_t result = ::lseek(sink->fd, offset, whence & ~AVSEEK_FORCE);
        if (result < 0)
            return AVERROR(errno);
        sink->position = result;
        return result;
    }
};

struct MovieAssetWriterEncoder::VideoTrack {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    // In ticks of 1/90000 s; meaningful once hasFrame is set.
    int64_t lastPts = 0;
    bool hasFrame = false;
    // Length of each frame still inside the encoder, by presentation time:
    // the muxer takes the length of the last sample from its packet.
    std::map<int64_t, int64_t> durations;

    // These calls accept null, so a track whose setup stopped half way can be destroyed. The
    // stream is not freed here, because it belongs to the format context.
    ~VideoTrack()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

struct MovieAssetWriterEncoder::AudioTrack {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    // The input the resampler was built for; encodeAudio() builds a new one when a buffer differs
    // from it.
    SampleFormat inputFormat = SampleFormat::int16;
    bool inputInterleaved = true;
    int inputRate = 0;
    int inputChannels = 0;
    std::vector<std::vector<float>> converted;
    // One encoder frame of zeros, which writeSilence() uses for each channel.
    std::vector<float> silence;
    bool started = false;
    // Track position, in samples, of the next sample to enter the FIFO and
    // of the next frame to leave it.
    int64_t endPosition = 0;
    // Between calls, endPosition - framePosition equals the number of samples waiting in the FIFO.
    int64_t framePosition = 0;

    ~AudioTrack()
    {
        swr_free(&resampler);
        av_audio_fifo_free(fifo);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

MovieAssetWriterEncoder::MovieAssetWriterEncoder()
{
    silenceFfmpegLog();
}

MovieAssetWriterEncoder::~MovieAssetWriterEncoder()
{
    close();
}

bool MovieAssetWriterEncoder::canEncodeVideo(const MovieVideoSettings& settings)
{
    return settings.width > 0 && settings.height > 0 && settings.width <= 16384 && settings.height <= 16384
        && videoCodec() != nullptr;
}

bool MovieAssetWriterEncoder::canEncodeAudio(const MovieAudioSettings& settings)
{
    const AVCodec* codec = audioCodec();
    if (!codec || settings.channels < 1 || settings.channels > 2 || settings.bitRate <= 0)
        return false;
    // A null list means the encoder names no fixed rates. Otherwise the list ends with 0 and the
    // rate must match an entry exactly. This is the rate of the track; buffers at other rates are
    // resampled to it.
    if (!codec->supported_samplerates)
        return settings.sampleRate > 0;
    for (const int* rate = codec->supported_samplerates; *rate; ++rate) {
        if (*rate == settings.sampleRate)
            return true;
    }
    return false;
}

Expected<void> MovieAssetWriterEncoder::open(const QString& path, const std::optional<MovieVideoSettings>& video,
    const std::optional<MovieAudioSettings>& audio, std::optional<int64_t> capacityBytes)
{
    int ret = avformat_alloc_output_context2(&m_format, nullptr, "mov", nullptr);
    if (ret < 0 || !m_format)
        return ffmpegFailure("Could not create the movie", ret < 0 ? ret : AVERROR(ENOMEM));
    m_packet = av_packet_alloc();
    if (!m_packet)
        return ffmpegFailure("Could not create the movie", AVERROR(ENOMEM));

    // The tracks come before the file: the header needs their parameters, and O_TRUNC would
    // already have emptied an existing file if an encoder then failed to open.
    if (video) {
        if (auto opened = openVideo(*video); !opened)
            return opened;
    }
    if (audio) {
        if (auto opened = openAudio(*audio); !opened)
            return opened;
    }

    m_sink = std::make_unique<FileSink>();
    m_sink->capacity = capacityBytes;
    const QByteArray nativePath = QFile::encodeName(path);
    m_sink->fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_sink->fd < 0)
        return ffmpegFailure("Could not create the movie file", AVERROR(errno));
    // avio may replace its buffer, so the memory must come from av_malloc(). Once the context
    // exists it holds the buffer; until then a failure has to free it by hand.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return ffmpegFailure("Could not create the movie file", AVERROR(ENOMEM));
    m_io = avio_alloc_context(buffer, kIoBufferSize, 1, m_sink.get(), nullptr, &FileSink::write, &FileSink::seek);
    if (!m_io) {
        av_free(buffer);
        return ffmpegFailure("Could not create the movie file", AVERROR(ENOMEM));
    }
    // The mov muxer seeks back to fill in sizes once they are known.
    m_io->seekable = AVIO_SEEKABLE_NORMAL;
    m_format->pb = m_io;
    // Marks the I/O context as the caller's, which is why closeFile() has to release it.
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;

    ret = avformat_write_header(m_format, nullptr);
    if (ret < 0)
        return ffmpegFailure("Could not write the movie header", ret);
    m_headerWritten = true;
    // Push the header to the file now, so a destination that takes no data
    // fails the start rather than the take.
    avio_flush(m_io);
    if (m_io->error < 0)
        return ffmpegFailure("Could not write the movie header", m_io->error);
    return {};
}

Expected<void> MovieAssetWriterEncoder::openVideo(const MovieVideoSettings& settings)
{
    const AVCodec* codec = videoCodec();
    if (!codec)
        return fail(ErrorKind::unsupported, QStringLiteral("The H.264 encoder (libx264) is not available"));
    m_video = std::make_unique<VideoTrack>();
    VideoTrack& track = *m_video;
    track.codec = avcodec_alloc_context3(codec);
    if (!track.codec)
        return ffmpegFailure("Could not set up the H.264 encoder", AVERROR(ENOMEM));
    AVCodecContext* c = track.codec;
    c->width = evenSize(settings.width);
    c->height = evenSize(settings.height);
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->color_range = AVCOL_RANGE_MPEG;
    c->time_base = AVRational { 1, kVideoTimescale };
    c->framerate = AVRational { kNominalFrameRate, 1 };
    // Without B-frames, packets leave in the order the frames went in, which lets drain() discard
    // older duration entries.
    c->max_b_frames = 0;
    c->thread_count = encoderThreads();
    // Puts the H.264 parameter sets into extradata, where the mov header takes them from.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A private libx264 option, so it has to be set before avcodec_open2().
    int ret = av_opt_set(c->priv_data, "preset", "veryfast", 0);
    if (ret < 0)
        return ffmpegFailure("Could not set up the H.264 encoder", ret);
    ret = avcodec_open2(c, codec, nullptr);
    if (ret < 0)
        return ffmpegFailure("Could not open the H.264 encoder", ret);

    track.frame = av_frame_alloc();
    if (!track.frame)
        return ffmpegFailure("Could not set up the H.264 encoder", AVERROR(ENOMEM));
    track.frame->format = c->pix_fmt;
    track.frame->width = c->width;
    track.frame->height = c->height;
    // One picture at the encoder's size, reused for the whole take; encodeVideo() scales each
    // frame into it.
    ret = av_frame_get_buffer(track.frame, 0);
    if (ret < 0)
        return ffmpegFailure("Could not set up the H.264 encoder", ret);

    track.stream = avformat_new_stream(m_format, nullptr);
    if (!track.stream)
        return ffmpegFailure("Could not add the video track", AVERROR(ENOMEM));
    track.stream->time_base = c->time_base;
    // Must follow avcodec_open2(), which produces the extradata copied here.
    ret = avcodec_parameters_from_context(track.stream->codecpar, c);
    if (ret < 0)
        return ffmpegFailure("Could not add the video track", ret);
    return {};
}

Expected<void> MovieAssetWriterEncoder::openAudio(const MovieAudioSettings& settings)
{
    const AVCodec* codec = audioCodec();
    if (!codec)
        return fail(ErrorKind::unsupported, QStringLiteral("The AAC encoder is not available"));
    m_audio = std::make_unique<AudioTrack>();
    AudioTrack& track = *m_audio;
    track.codec = avcodec_alloc_context3(codec);
    if (!track.codec)
        return ffmpegFailure("Could not set up the AAC encoder", AVERROR(ENOMEM));
    AVCodecContext* c = track.codec;
    // FFmpeg's AAC encoder takes planar float, so the resampler's output, the FIFO and the silence
    // use that format too.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = settings.sampleRate;
    av_channel_layout_default(&c->ch_layout, settings.channels);
    c->bit_rate = settings.bitRate;
    // One tick per sample, so track positions serve directly as timestamps.
    c->time_base = AVRational { 1, settings.sampleRate };
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int ret = avcodec_open2(c, codec, nullptr);
    if (ret < 0)
        return ffmpegFailure("Could not open the AAC encoder", ret);
    // Known only after opening. The frame, the FIFO and the silence are sized by it, so an encoder
    // without a fixed frame size cannot be used.
    if (c->frame_size <= 0)
        return ffmpegFailure("Could not open the AAC encoder", AVERROR(EINVAL));

    track.frame = av_frame_alloc();
    if (!track.frame)
        return ffmpegFailure("Could not set up the AAC encoder", AVERROR(ENOMEM));
    track.frame->format = c->sample_fmt;
    track.frame->sample_rate = c->sample_rate;
    track.frame->nb_samples = c->frame_size;
    ret = av_channel_layout_copy(&track.frame->ch_layout, &c->ch_layout);
    if (ret >= 0)
        ret = av_frame_get_buffer(track.frame, 0);
    if (ret < 0)
        return ffmpegFailure("Could not set up the AAC encoder", ret);
    // Two frames are enough: writeAudioSamples() adds at most one frame to a remainder shorter
    // than one.
    track.fifo = av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, c->frame_size * 2);
    if (!track.fifo)
        return ffmpegFailure("Could not set up the AAC encoder", AVERROR(ENOMEM));
    track.silence.assign(size_t(c->frame_size), 0.0f);

    track.stream = avformat_new_stream(m_format, nullptr);
    if (!track.stream)
        return ffmpegFailure("Could not add the audio track", AVERROR(ENOMEM));
    track.stream->time_base = c->time_base;
    ret = avcodec_parameters_from_context(track.stream->codecpar, c);
    if (ret < 0)
        return ffmpegFailure("Could not add the audio track", ret);
    return {};
}

// The result is negative for a time before the session start. The products can exceed 64 bits,
// hence __int128.
int64_t MovieAssetWriterEncoder::sessionOffset(MediaTime time, int64_t rate) const
{
    // (time - start) * rate, rounded to the nearest tick, exactly.
    const __int128 num
        = (__int128(time.value) * m_sessionStart.timescale - __int128(m_sessionStart.value) * time.timescale) * rate;
    const __int128 den = __int128(time.timescale) * m_sessionStart.timescale;
    // Adding half a tick before the floor rounds to the nearest. For 1001/30000 s from a start of
    // 0/1 at a rate of 90000, this is (180180000 + 30000) / 60000 = 3003.5, floored to 3003.
    return int64_t(floorDiv(2 * num + den, 2 * den));
}

Expected<void> MovieAssetWriterEncoder::encodeVideo(const MovieVideoFrame& frame)
{
    if (!m_video || !m_headerWritten || m_finished)
        return fail(ErrorKind::invalidArgument, QStringLiteral("The movie has no open video track"));
    VideoTrack& track = *m_video;
    AVCodecContext* c = track.codec;

    const int64_t pts = sessionOffset(frame.presentationTime, kVideoTimescale);
    // Frames closer than one tick would collide in the muxer.
    if (track.hasFrame && pts <= track.lastPts)
        return {};

    // The encoder may still hold the buffers of the last frame; in that case the frame gets fresh
    // ones instead of overwriting them.
    int ret = av_frame_make_writable(track.frame);
    if (ret < 0)
        return ffmpegFailure("Could not encode video", ret);
    const AVPixelFormat source = frame.layout == MovieVideoFrame::Layout::nv12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
    // Keeps the current scaler while size and layout stay the same and builds a new one when they
    // change, so frames may change size during a take while the track keeps its own.
    track.scaler = sws_getCachedContext(track.scaler, frame.width, frame.height, source, c->width, c->height,
        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!track.scaler)
        return ffmpegFailure("Could not convert video", AVERROR(EINVAL));
    const uint8_t* const sourcePlanes[4] = { frame.planes[0], frame.planes[1], frame.planes[2], nullptr };
    const int sourceStrides[4] = { frame.strides[0], frame.strides[1], frame.strides[2], 0 };
    ret = sws_scale(
        track.scaler, sourcePlanes, sourceStrides, 0, frame.height, track.frame->data, track.frame->linesize);
    if (ret <= 0)
        return ffmpegFailure("Could not convert video", ret < 0 ? ret : AVERROR(EINVAL));

    int64_t duration = 0;
    // Rounded the same way as sessionOffset(): 1/30 s gives (180000 + 30) / 60 = 3000.5, floored
    // to 3000 ticks.
    if (frame.duration.isValid() && frame.duration.value > 0)
        duration = int64_t(floorDiv(__int128(frame.duration.value) * kVideoTimescale * 2 + frame.duration.timescale,
            __int128(frame.duration.timescale) * 2));
    // Without a usable length, the gap since the previous frame stands in; the first frame gets
    // 90000 / 30 = 3000 ticks.
    if (duration <= 0)
        duration = track.hasFrame ? pts - track.lastPts : kVideoTimescale / kNominalFrameRate;
    track.lastPts = pts;
    track.hasFrame = true;
    // Recorded before sending, because the packet may come out now or in a later call.
    track.durations[pts] = duration;

    track.frame->pts = pts;
    ret = avcodec_send_frame(c, track.frame);
    if (ret < 0)
        return ffmpegFailure("Could not encode video", ret);
    return drain(c, track.stream, true);
}

Expected<void> MovieAssetWriterEncoder::drain(AVCodecContext* codec, AVStream* stream, bool video)
{
    for (;;) {
        int ret = avcodec_receive_packet(codec, m_packet);
        // EAGAIN means the encoder wants more input, EOF that its flush is complete. Emptying the
        // encoder after each send also leaves it able to take the next frame.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return {};
        if (ret < 0)
            return ffmpegFailure(video ? "Could not encode video" : "Could not encode audio", ret);
        if (video) {
            auto found = m_video->durations.find(m_packet->pts);
            if (found != m_video->durations.end()) {
                m_packet->duration = found->second;
                // Entries before this one go as well; with no reordering their packets cannot come
                // any more, and the map stays small.
                m_video->durations.erase(m_video->durations.begin(), std::next(found));
            }
        }
        // The duration has to be set before this, as it is converted along with the timestamps.
        // The muxer may have chosen a stream time base other than the one asked for.
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // Takes over the packet's data, which leaves m_packet free for the next receive, and may
        // hold it back until the other track catches up.
        ret = av_interleaved_write_frame(m_format, m_packet);
        if (ret < 0) {
            av_packet_unref(m_packet);
            return ffmpegFailure("Could not write the movie", ret);
        }
    }
}

Expected<void> MovieAssetWriterEncoder::encodeAudio(const MoviePcmBuffer& buffer)
{
    if (!m_audio || !m_headerWritten || m_finished)
        return fail(ErrorKind::invalidArgument, QStringLiteral("The movie has no open audio track"));
    AudioTrack& track = *m_audio;
    AVCodecContext* c = track.codec;
    const int outChannels = c->ch_layout.nb_channels;
    const int outRate = c->sample_rate;

    // A change of format, layout, rate or channel count needs a new converter. Samples still held
    // in the old one are lost.
    if (!track.resampler || track.inputFormat != buffer.format || track.inputInterleaved != buffer.interleaved
        || track.inputRate != buffer.sampleRate || track.inputChannels != buffer.channels) {
        swr_free(&track.resampler);
        AVChannelLayout inLayout {};
        av_channel_layout_default(&inLayout, buffer.channels);
        int ret = swr_alloc_set_opts2(&track.resampler, &c->ch_layout, c->sample_fmt, outRate, &inLayout,
            avSampleFormat(buffer.format, buffer.interleaved), buffer.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (ret >= 0)
            ret = swr_init(track.resampler);
        if (ret < 0) {
            // A format the converter cannot take loses this buffer only.
            swr_free(&track.resampler);
            // The resampler is null again, so the next buffer makes a new attempt. On a running
            // track, that buffer's later start then has the gap filled with silence.
            return {};
        }
        track.inputFormat = buffer.format;
        track.inputInterleaved = buffer.interleaved;
        track.inputRate = buffer.sampleRate;
        track.inputChannels = buffer.channels;
    }

    // Samples the converter still holds come out ahead of this buffer.
    const int64_t held = swr_get_delay(track.resampler, outRate);
    // An upper bound that includes the held samples; swr_convert() returns the real count.
    const int capacity = swr_get_out_samples(track.resampler, int(buffer.frameCount));
    if (capacity < 0)
        return ffmpegFailure("Could not convert audio", capacity);
    track.converted.resize(size_t(outChannels));
    std::vector<uint8_t*> outPlanes(static_cast<size_t>(outChannels));
    for (int ch = 0; ch < outChannels; ++ch) {
        track.converted[size_t(ch)].resize(size_t(std::max(capacity, 1)));
        outPlanes[size_t(ch)] = reinterpret_cast<uint8_t*>(track.converted[size_t(ch)].data());
    }
    std::array<const uint8_t*, MoviePcmBuffer::maxChannels> inPlanes = buffer.planes;
    const int produced
        = swr_convert(track.resampler, outPlanes.data(), capacity, inPlanes.data(), int(buffer.frameCount));
    if (produced < 0)
        return ffmpegFailure("Could not convert audio", produced);

    // The held samples move the start back: a buffer at 1 s and 48 kHz with 16 samples held begins
    // at 47984, not 48000. The delay must be read before swr_convert() changes it.
    int64_t start = sessionOffset(buffer.presentationTime, outRate) - held;
    int64_t skip = 0;
    if (!track.started) {
        // Cuts what lies before the session start: a start of -300 with 1024 samples skips 300 and
        // begins at 0. A buffer wholly before it is dropped and the track stays unstarted. A start
        // of 480 is kept, so the track begins there without leading silence.
        skip = std::max<int64_t>(0, -start);
        if (skip >= produced)
            return {};
        track.started = true;
        track.endPosition = start + skip;
        track.framePosition = track.endPosition;
    } else {
        // Timestamps within 2 ms of the running end count as continuous.
        const int64_t tolerance = std::max(1, outRate / 500);
        // endPosition counts the samples written, so small offsets are not forgotten: a slow clock
        // difference adds up here until it passes the tolerance (96 samples at 48 kHz) and is
        // corrected in one step.
        const int64_t drift = start - track.endPosition;
        if (drift > tolerance) {
            // Brings endPosition up to start, so this buffer then follows on directly.
            if (auto filled = writeSilence(drift); !filled)
                return filled;
        } else if (drift < -tolerance) {
            // The buffer overlaps audio already written, and the earlier audio stays: with a drift
            // of -480, the last 544 of 1024 samples are used.
            skip = -drift;
            if (skip >= produced)
                return {};
        }
    }
    std::vector<const float*> planes(static_cast<size_t>(outChannels));
    for (int ch = 0; ch < outChannels; ++ch)
        planes[size_t(ch)] = track.converted[size_t(ch)].data() + skip;
    return writeAudioSamples(planes.data(), produced - skip);
}

Expected<void> MovieAssetWriterEncoder::writeAudioSamples(const float* const* planes, int64_t count)
{
    AudioTrack& track = *m_audio;
    const int frameSize = track.codec->frame_size;
    int64_t done = 0;
    while (done < count) {
        const int chunk = int(std::min<int64_t>(count - done, frameSize));
        std::vector<void*> chunkPlanes(size_t(track.codec->ch_layout.nb_channels));
        for (size_t ch = 0; ch < chunkPlanes.size(); ++ch)
            chunkPlanes[ch] = const_cast<float*>(planes[ch] + done);
        const int written = av_audio_fifo_write(track.fifo, chunkPlanes.data(), chunk);
        if (written < chunk)
            return ffmpegFailure("Could not queue audio", written < 0 ? written : AVERROR(ENOMEM));
        track.endPosition += chunk;
        done += chunk;
        // Encoding after each chunk leaves less than one frame in the FIFO, so even a long gap of
        // silence does not make it grow.
        if (auto encoded = encodeAudioFrames(false); !encoded)
            return encoded;
    }
    return {};
}

Expected<void> MovieAssetWriterEncoder::writeSilence(int64_t count)
{
    AudioTrack& track = *m_audio;
    std::vector<const float*> planes(size_t(track.codec->ch_layout.nb_channels), track.silence.data());
    while (count > 0) {
        const int64_t chunk = std::min<int64_t>(count, int64_t(track.silence.size()));
        if (auto written = writeAudioSamples(planes.data(), chunk); !written)
            return written;
        count -= chunk;
    }
    return {};
}

Expected<void> MovieAssetWriterEncoder::encodeAudioFrames(bool flushPartial)
{
    AudioTrack& track = *m_audio;
    AVCodecContext* c = track.codec;
    for (;;) {
        const int available = av_audio_fifo_size(track.fifo);
        // With a frame size of 1024, 1500 waiting samples give one full frame and leave 476. Those
        // wait for more audio, or go out as a short last frame when flushing.
        if (available <= 0 || (available < c->frame_size && !flushPartial))
            return {};
        const int take = std::min(available, c->frame_size);
        int ret = av_frame_make_writable(track.frame);
        if (ret < 0)
            return ffmpegFailure("Could not encode audio", ret);
        track.frame->nb_samples = take;
        ret = av_audio_fifo_read(track.fifo, reinterpret_cast<void**>(track.frame->data), take);
        if (ret < take)
            return ffmpegFailure("Could not encode audio", ret < 0 ? ret : AVERROR(EINVAL));
        track.frame->pts = track.framePosition;
        track.framePosition += take;
        ret = avcodec_send_frame(c, track.frame);
        // A short frame lowered this. It must be full again before the next
        // av_frame_make_writable(), which sizes replacement buffers by nb_samples.
        track.frame->nb_samples = c->frame_size;
        if (ret < 0)
            return ffmpegFailure("Could not encode audio", ret);
        if (auto drained = drain(c, track.stream, false); !drained)
            return drained;
    }
}

Expected<void> MovieAssetWriterEncoder::finish()
{
    if (!m_headerWritten || m_finished)
        return fail(ErrorKind::invalidArgument, QStringLiteral("The movie is not open"));
    // Set before flushing, so samples and a second finish() are refused even if a step below
    // fails.
    m_finished = true;
    if (m_video) {
        // A null frame starts the encoder's flush, after which it takes no more frames.
        int ret = avcodec_send_frame(m_video->codec, nullptr);
        if (ret < 0)
            return ffmpegFailure("Could not finish the video track", ret);
        if (auto drained = drain(m_video->codec, m_video->stream, true); !drained)
            return drained;
    }
    if (m_audio) {
        // The FIFO's remainder has to reach the encoder before its flush begins.
        if (auto encoded = encodeAudioFrames(true); !encoded)
            return encoded;
        int ret = avcodec_send_frame(m_audio->codec, nullptr);
        if (ret < 0)
            return ffmpegFailure("Could not finish the audio track", ret);
        if (auto drained = drain(m_audio->codec, m_audio->stream, false); !drained)
            return drained;
    }
    // Comes after the packets of both tracks, because it writes the index that players need to
    // find them.
    int ret = av_write_trailer(m_format);
    if (ret < 0)
        return ffmpegFailure("Could not finish the movie", ret);
    // The end of the trailer may still sit in the I/O buffer, so its write errors can first appear
    // here.
    return closeFile();
}

Expected<void> MovieAssetWriterEncoder::closeFile()
{
    Expected<void> result;
    if (m_io) {
        avio_flush(m_io);
        if (m_io->error < 0)
            result = ffmpegFailure("Could not write the movie", m_io->error);
        // avio_context_free() does not free the buffer, and it may no longer be the one open()
        // allocated, so it is released through the context.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
        if (m_format)
            m_format->pb = nullptr;
    }
    if (m_sink && m_sink->fd >= 0) {
        // The descriptor is closed in either case, but an earlier write error is the one reported.
        if (::close(m_sink->fd) != 0 && result)
            result = ffmpegFailure("Could not write the movie", AVERROR(errno));
        m_sink->fd = -1;
    }
    return result;
}

void MovieAssetWriterEncoder::close()
{
    // Serves a finished movie, a failed open() and a cancelled take alike; the last gets no
    // trailer. The file goes first, because closeFile() still uses m_format, and the format
    // context goes last, taking the streams with it. Pointers end up null and the descriptor -1,
    // so a repeated call finds nothing to release.
    m_finished = true;
    (void)closeFile();
    m_video.reset();
    m_audio.reset();
    av_packet_free(&m_packet);
    avformat_free_context(m_format);
    m_format = nullptr;
}

} // namespace lunavek::platform
