#include "platform/media/FrameGrabber.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/FfmpegLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QTransform>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace lunavek::platform {

namespace {

QString avErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

int interruptRequested(void* opaque)
{
    return static_cast<const CancelToken*>(opaque)->isCancelled() ? 1 : 0;
}

struct FormatCloser {
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct CodecFreer {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScaleFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

// An opened container with its stream layout read. The token must outlive it:
// libavformat polls it while reading.
Expected<FormatPtr> openContainer(const QString& path, const CancelToken& token)
{
    silenceFfmpegLog();
    if (token.isCancelled())
        return std::unexpected(Error::cancelled());
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return fail(ErrorKind::other, QStringLiteral("out of memory"));
    raw->interrupt_callback.callback = interruptRequested;
    raw->interrupt_callback.opaque = const_cast<CancelToken*>(&token);
    // Takes are QuickTime movies on the local disk, and only that is read: a
    // file of another kind behind a .mov name (a playlist, a concat list)
    // would have the demuxer open whatever it names, local files included.
    // The path is given as a file: URL so no part of it reads as a protocol.
    const QByteArray native = QByteArrayLiteral("file:") + QFile::encodeName(path);
    const AVInputFormat* quickTime = av_find_input_format("mov");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    // On failure avformat_open_input frees the context itself.
    int rc = avformat_open_input(&raw, native.constData(), quickTime, &options);
    av_dict_free(&options);
    if (rc < 0) {
        if (token.isCancelled())
            return std::unexpected(Error::cancelled());
        return fail(rc == AVERROR(ENOENT) ? ErrorKind::io : ErrorKind::format, avErrorText(rc));
    }
    FormatPtr format(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (token.isCancelled())
        return std::unexpected(Error::cancelled());
    if (rc < 0)
        return fail(ErrorKind::format, avErrorText(rc));
    return format;
}

// Rotation in degrees clockwise that shows the stream upright: 0, 90, 180 or 270.
int uprightRotation(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    int degrees = static_cast<int>(std::lround(-counterClockwise / 90.0)) * 90;
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Stored width scaled by the pixel aspect ratio, then rotated.
QSize displaySizeOf(const AVStream* stream, int rotation)
{
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0)
        return {};
    AVRational sar = stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio : par->sample_aspect_ratio;
    int width = par->width;
    if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
        width = std::max(1, static_cast<int>(std::lround(double(par->width) * sar.num / sar.den)));
    QSize size(width, par->height);
    return (rotation == 90 || rotation == 270) ? size.transposed() : size;
}

QSize fitInside(QSize size, QSize box)
{
    if (size.isEmpty())
        return size;
    if (box.isEmpty() || (size.width() <= box.width() && size.height() <= box.height()))
        return size;
    // Rounded rather than truncated: 1280 × 720 fits 360 × 360 as 360 × 203.
    const double scale = std::min(double(box.width()) / size.width(), double(box.height()) / size.height());
    return QSize(
        std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
}

QThreadPool& framePool()
{
    // Two threads: thumbnails of a long list decode a few at a time instead
    // of taking every core away from the interface.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setObjectName(QStringLiteral("lunavek.media.frames"));
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

template <typename T, typename Fn> QFuture<T> runOnFramePool(Fn work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    framePool().start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace

Expected<MovieInfo> FrameGrabber::inspectNow(const QString& path, const CancelToken& token)
{
    auto format = openContainer(path, token);
    if (!format)
        return std::unexpected(format.error());
    MovieInfo info;
    AVFormatContext* fmt = format->get();
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.durationSeconds = double(fmt->duration) / AV_TIME_BASE;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index >= 0 && decoder) {
        const AVStream* stream = fmt->streams[index];
        // Cover art attached to an audio file is a picture, not a video.
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            info.hasVideo = true;
            info.displaySize = displaySizeOf(stream, uprightRotation(stream));
            if (info.durationSeconds <= 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
                info.durationSeconds = double(stream->duration) * av_q2d(stream->time_base);
        }
    }
    return info;
}

Expected<QImage> FrameGrabber::firstFrameNow(const QString& path, QSize maxSize, const CancelToken& token)
{
    auto format = openContainer(path, token);
    if (!format)
        return std::unexpected(format.error());
    AVFormatContext* fmt = format->get();
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return fail(ErrorKind::format, QStringLiteral("no video stream"));
    AVStream* stream = fmt->streams[index];
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        fmt->streams[i]->discard = (int(i) == index) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
    if (!codec)
        return fail(ErrorKind::other, QStringLiteral("out of memory"));
    int rc = avcodec_parameters_to_context(codec.get(), stream->codecpar);
    if (rc < 0)
        return fail(ErrorKind::format, avErrorText(rc));
    // One thread: frame threading would hold the first picture back until
    // several packets are in.
    codec->thread_count = 1;
    rc = avcodec_open2(codec.get(), decoder, nullptr);
    if (rc < 0)
        return fail(ErrorKind::format, avErrorText(rc));

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return fail(ErrorKind::other, QStringLiteral("out of memory"));

    // A damaged stream may never yield a picture; stop looking after this
    // many packets instead of reading the whole file.
    constexpr int kMaxPackets = 4096;
    bool gotFrame = false;
    bool draining = false;
    int packets = 0;
    while (!token.isCancelled()) {
        rc = avcodec_receive_frame(codec.get(), frame.get());
        if (rc == 0) {
            gotFrame = true;
            break;
        }
        if (rc != AVERROR(EAGAIN) || draining || packets >= kMaxPackets)
            break;
        rc = av_read_frame(fmt, packet.get());
        if (rc < 0) {
            // End of file or a damaged tail: let the decoder give up what it holds.
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == index) {
            ++packets;
            // A damaged packet is skipped; a later one may still decode.
            avcodec_send_packet(codec.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }
    if (token.isCancelled())
        return std::unexpected(Error::cancelled());
    if (!gotFrame || frame->width <= 0 || frame->height <= 0)
        return fail(ErrorKind::format, QStringLiteral("no picture could be decoded"));

    const int rotation = uprightRotation(stream);
    QSize display = displaySizeOf(stream, 0);
    if (display.isEmpty())
        display = QSize(frame->width, frame->height);
    const bool sideways = rotation == 90 || rotation == 270;
    // Fit the upright picture, then scale the stored one to the matching size.
    QSize target = fitInside(sideways ? display.transposed() : display, maxSize);
    if (sideways)
        target.transpose();

    std::unique_ptr<SwsContext, ScaleFreer> scaler(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), target.width(),
            target.height(), AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return fail(ErrorKind::unsupported, QStringLiteral("unsupported pixel format"));
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull())
        return fail(ErrorKind::other, QStringLiteral("out of memory"));
    uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
    int strides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (rotation != 0)
        image = image.transformed(QTransform().rotate(rotation));
    return image;
}

// The futures are made before the co_await: GCC 12 may destroy temporaries
// of an awaited full-expression twice.
Task<Expected<QImage>> FrameGrabber::firstFrame(QString path, QSize maxSize, CancelToken token)
{
    QFuture<Expected<QImage>> future
        = runOnFramePool<Expected<QImage>>([path, maxSize, token] { return firstFrameNow(path, maxSize, token); });
    Expected<QImage> result = co_await future;
    co_return result;
}

Task<Expected<MovieInfo>> FrameGrabber::inspect(QString path, CancelToken token)
{
    QFuture<Expected<MovieInfo>> future
        = runOnFramePool<Expected<MovieInfo>>([path, token] { return inspectNow(path, token); });
    Expected<MovieInfo> result = co_await future;
    co_return result;
}

} // namespace lunavek::platform
