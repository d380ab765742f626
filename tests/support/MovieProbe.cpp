/*
 * Reads a movie back with libavformat into plain structs, and makes synthetic pictures and sound
 * with known content. probeMovie first takes the parameters of the streams, then reads the file to
 * its end and collects packet times in seconds for the tracks it kept. videoTimelineOf works on
 * such a track afterwards and needs no file. The pattern and tone makers depend on their arguments
 * alone, so the same call gives the same data again.
 */
#include "support/MovieProbe.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>

namespace lunavek::test {

VideoTimeline videoTimelineOf(const ProbedTrack& video)
{
    std::vector<double> times;
    for (double t : video.packetTimes) {
        if (t >= 0)
            times.push_back(t);
    }
    // Packets come in decoding order, which differs from presentation order with B-frames. Times
    // 0, 0.1, 0.05 would show a gap of 0.1 unsorted; sorted, the largest gap is 0.05.
    std::sort(times.begin(), times.end());
    VideoTimeline timeline;
    timeline.frames = times.size();
    if (times.empty())
        return timeline;
    timeline.first = times.front();
    timeline.last = times.back();
    timeline.span = timeline.last - timeline.first;
    for (size_t i = 1; i < times.size(); ++i)
        timeline.largestGap = std::max(timeline.largestGap, times[i] - times[i - 1]);
    return timeline;
}

std::optional<ProbedMovie> probeMovie(const QString& path)
{
    AVFormatContext* format = nullptr;
    // A failed open leaves no context behind, so there is nothing to close here, unlike after the
    // next call.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return std::nullopt;
    }
    ProbedMovie movie;
    movie.formatName = QString::fromLatin1(format->iformat->name);
    if (const AVDictionaryEntry* brand = av_dict_get(format->metadata, "major_brand", nullptr, 0))
        movie.majorBrand = QString::fromLatin1(brand->value);
    movie.duration = format->duration == AV_NOPTS_VALUE ? 0 : double(format->duration) / AV_TIME_BASE;

    // Leads from a stream index to its track inside movie. Only the first video and the first
    // audio stream get an entry; packets of other streams meet a null and are skipped. The
    // pointers stay valid because neither optional is assigned again.
    std::vector<ProbedTrack*> byIndex(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        ProbedTrack track;
        track.codec = QString::fromLatin1(avcodec_get_name(par->codec_id));
        track.bitRate = par->bit_rate;
        if (stream->duration != AV_NOPTS_VALUE)
            track.duration = double(stream->duration) * av_q2d(stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE)
            track.startTime = double(stream->start_time) * av_q2d(stream->time_base);
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !movie.video) {
            track.width = par->width;
            track.height = par->height;
            if (const char* name = av_get_pix_fmt_name(AVPixelFormat(par->format)))
                track.pixelFormat = QString::fromLatin1(name);
            // video_delay counts the frames a decoder holds back to reorder them, so it is above
            // zero with B-frames.
            track.hasBFrames = par->video_delay > 0;
            movie.video = track;
            byIndex[i] = &*movie.video;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && !movie.audio) {
            track.sampleRate = par->sample_rate;
            track.channels = par->ch_layout.nb_channels;
            movie.audio = track;
            byIndex[i] = &*movie.audio;
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (ProbedTrack* track = byIndex[size_t(packet->stream_index)]) {
            track->packetTimes.push_back(double(packet->pts) * av_q2d(stream->time_base));
            track->packetDurations.push_back(double(packet->duration) * av_q2d(stream->time_base));
        }
        // Each read hands over a reference to packet data, which must be dropped before the next
        // read, also for skipped streams.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return movie;
}

Nv12Image makeNv12Pattern(int width, int height, int index)
{
    Nv12Image image;
    image.width = width;
    image.height = height;
    image.luma.resize(size_t(width) * size_t(height));
    // U and V bytes alternate at half resolution, rounded up for odd sizes: 5 by 3 gives 2 rows of
    // 6 bytes.
    image.chroma.resize(size_t((width + 1) / 2 * 2) * size_t((height + 1) / 2));
    // The bar moves 8 pixels per index and starts again at the width: index 41 at width 320 gives
    // 328 % 320 = 8. The max keeps a zero width from dividing by zero.
    const int bar = (index * 8) % std::max(1, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool lit = x >= bar && x < bar + 16;
            // The background runs from 16 to 79, well below the bar's 235.
            image.luma[size_t(y) * size_t(width) + size_t(x)] = uint8_t(lit ? 235 : 16 + (x + y) % 64);
        }
    }
    for (size_t i = 0; i < image.chroma.size(); ++i)
        image.chroma[i] = uint8_t(i % 2 ? 128 + index % 32 : 128);
    return image;
}

std::vector<int16_t> makeTone(int sampleRate, int channels, int64_t first, int frames)
{
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f) {
        // Time counts from the absolute sample number, so blocks made one after the other join
        // without a jump in phase.
        const double t = double(first + f) / sampleRate;
        const auto value = int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}

} // namespace lunavek::test
