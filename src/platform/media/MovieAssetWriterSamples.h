#pragma once

#include "platform/media/AudioFormat.h"
#include "platform/media/MediaTime.h"

#include <array>
#include <cstdint>
#include <memory>

namespace lunavek::platform {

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

// One 4:2:0 camera frame: NV12 (a full-size luma plane, then a half-size
// plane of interleaved Cb/Cr pairs) or I420 (luma, Cb and Cr planes). When
// `storage` is set it keeps the planes alive while the frame waits for the
// encoder; without it the writer copies the planes when the frame is
// appended.
struct MovieVideoFrame {
    enum class Layout { nv12, i420 };

    Layout layout = Layout::nv12;
    int width = 0;
    int height = 0;
    std::array<const uint8_t*, 3> planes {};
    std::array<int, 3> strides {};
    MediaTime presentationTime;
    // Optional; the last frame's length in the movie comes from it.
    MediaTime duration;
    std::shared_ptr<const void> storage;

    int planeCount() const { return layout == Layout::nv12 ? 2 : 3; }
};

// Linear PCM: frameCount frames of `channels` samples, in one interleaved
// plane or one plane per channel. `storage` plays the same part as in
// MovieVideoFrame.
struct MoviePcmBuffer {
    static constexpr int maxChannels = 8;

    SampleFormat format = SampleFormat::int16;
    int sampleRate = 0;
    int channels = 0;
    bool interleaved = true;
    int64_t frameCount = 0;
    std::array<const uint8_t*, maxChannels> planes {};
    MediaTime presentationTime;
    std::shared_ptr<const void> storage;

    int planeCount() const { return interleaved ? 1 : channels; }
};

enum class MovieWriterStatus { unknown, writing, completed, failed, cancelled };

} // namespace lunavek::platform
