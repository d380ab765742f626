#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lunavek::test {

// One track of a movie as libavformat reads it back.
struct ProbedTrack {
    QString codec; // "h264", "aac", ...
    int width = 0;
    int height = 0;
    QString pixelFormat; // "yuv420p", ...
    bool hasBFrames = false;
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0;
    // Presentation times in seconds, in file order; priming samples that an
    // edit list hides show as negative times.
    std::vector<double> packetTimes;
    std::vector<double> packetDurations;
    double startTime = 0;
    double duration = 0;
};

struct ProbedMovie {
    QString formatName; // libavformat's demuxer name
    QString majorBrand; // "qt  " for a QuickTime movie
    std::optional<ProbedTrack> video;
    std::optional<ProbedTrack> audio;
    double duration = 0;
};

// Reads a movie file with libavformat; nothing when it cannot be opened.
std::optional<ProbedMovie> probeMovie(const QString& path);

// The picture of a movie: its first and last frame times, the stretch
// between them and the largest step between two frames in presentation
// order; priming packets are left out.
struct VideoTimeline {
    size_t frames = 0;
    double first = 0;
    double last = 0;
    double span = 0;
    double largestGap = 0;
};
VideoTimeline videoTimelineOf(const ProbedTrack& video);

// A take of a live camera loses frames when the machine cannot keep up: a
// camera pipeline that falls behind drops its oldest frames and the writer
// refuses frames while its encoder is behind. Its picture may therefore stop
// up to this long before the sound when the take ends, and show a step of
// up to this long where frames were lost.
inline constexpr double liveFrameLossAllowance = 0.5;

// Synthetic media with exact timestamps.
struct Nv12Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> chroma;
};
// A test pattern whose bright bar sits at a place given by `index`.
Nv12Image makeNv12Pattern(int width, int height, int index);
// `frames` interleaved 16-bit samples of a 440 Hz tone starting at sample `first`.
std::vector<int16_t> makeTone(int sampleRate, int channels, int64_t first, int frames);

} // namespace lunavek::test
