#pragma once

#include "platform/async/Error.h"
#include "platform/media/AudioFormat.h"
#include "platform/media/PcmBuffer.h"

#include <cstdint>
#include <memory>

struct SwrContext;

namespace lunavek::platform {

// Streaming conversion of linear PCM from one format to another (sample
// rate, channel count, sample format, layout), over libswresample. The
// converter keeps state between calls: resampling holds back a few frames of
// filter history, which come out with the following buffers, so a stream
// converted buffer by buffer has no seams. No priming is done: the first
// output starts with the first input. Mixing down averages the channels.
//
// Not thread-safe: one converter belongs to the one thread that feeds it.
class AudioConverter {
public:
    // nullptr when either format is invalid, a sample rate is not a whole
    // number of hertz within int range, or libswresample refuses the pair.
    static std::unique_ptr<AudioConverter> make(const AudioFormat& from, const AudioFormat& to);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    const AudioFormat& inputFormat() const { return m_from; }
    const AudioFormat& outputFormat() const { return m_to; }

    // Frames of output capacity that make room for all the output of
    // inputFrames: the rate-scaled count, rounded up, plus 64 for the held
    // back history; between 1 and 4294967295.
    static std::uint32_t outputCapacity(std::uint32_t inputFrames, double inputRate, double outputRate);

    // Converts every frame of input (which must be in inputFormat()) into
    // output (which must be in outputFormat()), replacing output's frames,
    // and returns the number of frames written (also set as its
    // frameLength; 0 is possible while the resampler fills its history).
    // Output that does not fit stays inside and comes with the next call.
    Expected<std::uint32_t> convert(const PcmBuffer& input, PcmBuffer& output);

private:
    AudioConverter(const AudioFormat& from, const AudioFormat& to, SwrContext* context);

    AudioFormat m_from;
    AudioFormat m_to;
    SwrContext* m_context;
};

} // namespace lunavek::platform
