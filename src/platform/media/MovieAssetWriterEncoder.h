#pragma once

#include "platform/async/Error.h"
#include "platform/media/MovieAssetWriterSamples.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwsContext;
struct SwrContext;

namespace lunavek::platform {

// The FFmpeg side of MovieAssetWriter: a QuickTime movie with one H.264
// track (libx264, veryfast, no B-frames) and one AAC track (FFmpeg's own
// encoder, 1024-sample frames). Single-threaded: the writer calls it from
// its worker thread only. Every call reports the first FFmpeg or file error
// it meets; after an error the movie is unusable and only close() is left.
class MovieAssetWriterEncoder {
public:
    MovieAssetWriterEncoder();
    ~MovieAssetWriterEncoder();
    MovieAssetWriterEncoder(const MovieAssetWriterEncoder&) = delete;
    MovieAssetWriterEncoder& operator=(const MovieAssetWriterEncoder&) = delete;

    static bool canEncodeVideo(const MovieVideoSettings& settings);
    static bool canEncodeAudio(const MovieAudioSettings& settings);

    // Creates (or truncates) the file, opens the encoders and writes the
    // movie header. `capacityBytes`, when given, makes the destination
    // behave like a disk that holds only that many bytes.
    Expected<void> open(const QString& path, const std::optional<MovieVideoSettings>& video,
        const std::optional<MovieAudioSettings>& audio, std::optional<int64_t> capacityBytes);
    // The source time that becomes the movie's time zero.
    void setSessionStart(MediaTime sourceTime) { m_sessionStart = sourceTime; }

    Expected<void> encodeVideo(const MovieVideoFrame& frame);
    // Places the buffer on the audio track by its presentation time. The
    // track stays continuous: a buffer that starts before the end of what is
    // already written loses its overlapping head, a gap is filled with
    // silence, so the track's timestamps never go back.
    Expected<void> encodeAudio(const MoviePcmBuffer& buffer);
    // Flushes both encoders, writes the trailer and closes the file.
    Expected<void> finish();
    // Closes the file as it stands, without a trailer.
    void close();

private:
    struct FileSink;
    struct VideoTrack;
    struct AudioTrack;

    Expected<void> openVideo(const MovieVideoSettings& settings);
    Expected<void> openAudio(const MovieAudioSettings& settings);
    Expected<void> drain(AVCodecContext* codec, AVStream* stream, bool video);
    Expected<void> writeAudioSamples(const float* const* planes, int64_t count);
    Expected<void> writeSilence(int64_t count);
    Expected<void> encodeAudioFrames(bool flushPartial);
    Expected<void> closeFile();
    int64_t sessionOffset(MediaTime time, int64_t rate) const;

    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    std::unique_ptr<FileSink> m_sink;
    std::unique_ptr<VideoTrack> m_video;
    std::unique_ptr<AudioTrack> m_audio;
    AVPacket* m_packet = nullptr;
    MediaTime m_sessionStart;
    bool m_headerWritten = false;
    bool m_finished = false;
};

} // namespace lunavek::platform
