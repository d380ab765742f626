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
