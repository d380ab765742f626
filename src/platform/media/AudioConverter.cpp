/*
 * Converts PCM buffers through a libswresample context. make() checks both formats, sets up and
 * initialises the context and hands it to the new object, which owns it until destruction. Each
 * convert() call feeds one buffer and leaves what is not yet delivered in the context, so the
 * buffers of a stream must come in order through the same converter.
 */
#include "platform/media/AudioConverter.h"

#include "platform/async/ErrorKind.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <climits>
#include <cmath>

namespace lunavek::platform {

namespace {

AVSampleFormat toAv(const AudioFormat& format)
{
    // Mono is always passed as interleaved, since one channel has the same bytes either way. This
    // also lets convert() take mono buffers of either layout, which compare equal.
    const bool planar = !format.isInterleaved() && format.channelCount() > 1;
    switch (format.sampleFormat()) {
    case SampleFormat::uint8:
        return planar ? AV_SAMPLE_FMT_U8P : AV_SAMPLE_FMT_U8;
    case SampleFormat::int16:
        return planar ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S16;
    case SampleFormat::int32:
        return planar ? AV_SAMPLE_FMT_S32P : AV_SAMPLE_FMT_S32;
    case SampleFormat::float32:
        return planar ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
    case SampleFormat::float64:
        return planar ? AV_SAMPLE_FMT_DBLP : AV_SAMPLE_FMT_DBL;
    }
    return AV_SAMPLE_FMT_NONE;
}

// libswresample works in whole hertz.
int wholeRate(double rate)
{
    // Zero means the rate is refused; the test also catches NaN and infinity. A rate within a
    // millionth of a whole number is accepted: 44100.0000001 gives 44100, while 44100.5 gives 0.
    if (!std::isfinite(rate) || rate < 1 || rate > INT_MAX)
        return 0;
    const double rounded = std::round(rate);
    return std::fabs(rounded - rate) < 1e-6 ? int(rounded) : 0;
}

QString avErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

AudioConverter::AudioConverter(const AudioFormat& from, const AudioFormat& to, SwrContext* context)
    : m_from(from), m_to(to), m_context(context)
{
}

AudioConverter::~AudioConverter()
{
    swr_free(&m_context);
}

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from, const AudioFormat& to)
{
    if (!from.isValid() || !to.isValid())
        return nullptr;
    const int inRate = wholeRate(from.sampleRate());
    const int outRate = wholeRate(to.sampleRate());
    if (!inRate || !outRate)
        return nullptr;
    AVChannelLayout inLayout, outLayout;
    // AudioFormat carries only a channel count, so FFmpeg's default layout for that count decides
    // which channel is which, for instance stereo for 2.
    av_channel_layout_default(&inLayout, from.channelCount());
    av_channel_layout_default(&outLayout, to.channelCount());
    SwrContext* context = nullptr;
    int rc = swr_alloc_set_opts2(&context, &outLayout, toAv(to), outRate, &inLayout, toAv(from), inRate, 0, nullptr);
    // The context holds its own copies of the layouts, so these can go whether or not the call
    // succeeded.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || !context) {
        swr_free(&context);
        return nullptr;
    }
    // Mixing channels down averages them instead of summing, so a loud
    // stereo source cannot clip in mono.
    av_opt_set_double(context, "rematrix_maxval", 1.0, 0);
    // Builds the mixing matrix from the options, which is why "rematrix_maxval" has to be set
    // before this call.
    if (swr_init(context) < 0) {
        swr_free(&context);
        return nullptr;
    }
    return std::unique_ptr<AudioConverter>(new AudioConverter(from, to, context));
}

std::uint32_t AudioConverter::outputCapacity(std::uint32_t inputFrames, double inputRate, double outputRate)
{
    // For 480 frames from 48000 to 16000 Hz this is 160, and the result is 224. Zero frames at
    // rate zero give NaN, answered with 1.
    const double scaled = double(inputFrames) * outputRate / inputRate;
    if (std::isnan(scaled))
        return 1;
    const double frames = std::ceil(scaled) + 64.0;
    if (!(frames >= 1))
        return 1;
    // Clamped before the cast, because converting a double outside the target's range is
    // undefined.
    if (frames > 4294967295.0)
        return 4294967295u;
    return std::uint32_t(frames);
}

Expected<std::uint32_t> AudioConverter::convert(const PcmBuffer& input, PcmBuffer& output)
{
    if (!(input.format() == m_from) || !(output.format() == m_to))
        return fail(ErrorKind::format, QStringLiteral("audio buffer does not match the converter's formats"));
    if (input.frameLength() > INT_MAX || output.frameCapacity() > INT_MAX)
        return fail(ErrorKind::invalidArgument, QStringLiteral("audio buffer too large to convert"));

    // One slot per plane; 64 is the most channels isValid() allows, and make() refuses invalid
    // formats. Unused slots stay null.
    std::array<const std::uint8_t*, 64> in {};
    for (int p = 0; p < input.planeCount(); ++p)
        in[std::size_t(p)] = reinterpret_cast<const std::uint8_t*>(input.planeData(p));
    std::array<std::uint8_t*, 64> out {};
    for (int p = 0; p < output.planeCount(); ++p)
        out[std::size_t(p)] = reinterpret_cast<std::uint8_t*>(output.planeData(p));

    // Lengths here are frames, that is samples per channel, not bytes. Frames beyond the output's
    // capacity are held in the context.
    const int produced
        = swr_convert(m_context, out.data(), int(output.frameCapacity()), in.data(), int(input.frameLength()));
    if (produced < 0) {
        // Leaves the output empty after a failure, so old frames are not taken for converted ones.
        output.setFrameLength(0);
        return fail(ErrorKind::format, avErrorText(produced));
    }
    output.setFrameLength(std::uint32_t(produced));
    return std::uint32_t(produced);
}

} // namespace lunavek::platform
