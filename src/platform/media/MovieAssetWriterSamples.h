#pragma once

#include <compare>
#include <cstdint>
#include <memory>

namespace lunavek::platform {

// A point or a length on a media timeline: value / timescale seconds.
// Invalid while the timescale is not positive.
// Arithmetic is exact where the timescales allow it; anything involving an
// invalid time, or a result that does not fit, is invalid.
struct MovieTime {
    int64_t value = 0;
    int32_t timescale = 0;

    static constexpr MovieTime invalid() { return {0, 0}; }
    static constexpr MovieTime zero() { return {0, 1}; }

    constexpr bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? double(value) / double(timescale) : 0.0; }

    friend MovieTime operator+(MovieTime a, MovieTime b);
    friend MovieTime operator-(MovieTime a, MovieTime b);
    // By instant: 1/30 equals 2/60. Invalid times equal only each other and
    // order before every valid time.
    friend bool operator==(MovieTime a, MovieTime b);
    friend std::strong_ordering operator<=>(MovieTime a, MovieTime b);
};

// Dimensions of the H.264 track. Positive; odd sizes are rounded down to
// the even size 4:2:0 chroma needs.
struct MovieVideoSettings {
    int width = 0;
    int height = 0;
};

// The AAC track: sample rate, 1 or 2 channels, bit rate.
struct MovieAudioSettings {
    int sampleRate = 48000;
    int channels = 1;
    int bitRate = 128000;
};

// One camera frame in the 4:2:0 bi-planar layout (NV12): a full-size luma
// plane and a half-size plane of interleaved Cb/Cr pairs. When `storage` is
// set it keeps the planes alive while the frame waits for the encoder;
// without it the writer copies the planes when the frame is appended.
struct MovieVideoFrame {
    int width = 0;
    int height = 0;
    const uint8_t* luma = nullptr;
    int lumaStride = 0;
    const uint8_t* chroma = nullptr;
    int chromaStride = 0;
    MovieTime presentationTime;
    // Optional; the last frame's length in the movie comes from it.
    MovieTime duration;
    std::shared_ptr<const void> storage;
};

enum class PcmSampleFormat { int16, int32, float32, float64 };

int bytesPerSample(PcmSampleFormat format);

// Interleaved linear PCM: frameCount frames of `channels` samples each.
// `storage` plays the same part as in MovieVideoFrame.
struct MoviePcmBuffer {
    PcmSampleFormat format = PcmSampleFormat::int16;
    int sampleRate = 0;
    int channels = 0;
    int64_t frameCount = 0;
    const uint8_t* data = nullptr;
    MovieTime presentationTime;
    std::shared_ptr<const void> storage;
};

enum class MovieWriterStatus { unknown, writing, completed, failed, cancelled };

} // namespace lunavek::platform
