#pragma once

#include "platform/media/CaptureSampleBuffer.h"
#include "platform/media/MovieAssetWriterSamples.h"

#include <optional>

namespace lunavek {

// What the movie writer keeps of an audio buffer's format description: the
// basic stream description (rate and channels) when the format has one.
struct CaptureAudioFormatDescription {
    struct Stream {
        double sampleRate = 0;
        int channelsPerFrame = 0;
    };
    std::optional<Stream> stream;
};

// One camera frame as the movie writer reads it: whether its data is ready,
// the size its format description reports (none without a description),
// and the planes with their presentation time.
struct CaptureVideoSample {
    bool isDataReady = true;
    std::optional<platform::MovieVideoSettings> formatDescription;
    platform::MovieVideoFrame frame;
};

// One buffer of camera audio as the movie writer reads it.
struct CaptureAudioSample {
    bool isDataReady = true;
    std::optional<CaptureAudioFormatDescription> formatDescription;
    platform::MoviePcmBuffer pcm;
};

// How the writer reads a camera sample buffer. The planes are lent from the
// sample, which the result keeps mapped; a frame in a layout the writer
// cannot take (only NV12 and I420 can be written) or audio that is not
// linear PCM comes without planes, and appending it fails.
CaptureVideoSample makeCaptureVideoSample(const platform::CaptureSampleBuffer& sample);
CaptureAudioSample makeCaptureAudioSample(const platform::CaptureSampleBuffer& sample);

} // namespace lunavek
