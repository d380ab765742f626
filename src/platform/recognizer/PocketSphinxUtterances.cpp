/*
 * Cuts a stream of stamped audio into utterances by following the decoder's voice detector. The
 * decoder's utterance is opened ahead of any speech and stays open through leading silence, so
 * being open and being in speech are separate states. Speech turning to silence, or finish(),
 * closes it and yields the final text; the next non-empty input opens another.
 */
#include "platform/recognizer/PocketSphinxUtterances.h"

#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "platform/recognizer/PocketSphinxDecoder.h"

#include <algorithm>

namespace lunavek::platform {

namespace {

Error decoderFailure()
{
    return { ErrorKind::other, appLocalizedString(QStringLiteral("语音解码器出错。")) };
}

} // namespace

PocketSphinxUtterances::PocketSphinxUtterances(PocketSphinxDecoder& decoder)
    : m_decoder(decoder), m_sampleRate(decoder.sampleRate())
{
}

Expected<std::vector<RecognizedText>> PocketSphinxUtterances::feed(std::span<const int16_t> samples, double start)
{
    std::vector<RecognizedText> out;
    if (samples.empty())
        return out;
    if (!m_utteranceOpen) {
        if (!m_decoder.startUtterance())
            return std::unexpected(decoderFailure());
        m_utteranceOpen = true;
    }
    if (!m_decoder.process(samples))
        return std::unexpected(decoderFailure());
    // 1600 samples at 16000 Hz starting at 2.0 s end at 2.1 s.
    const double end = start + double(samples.size()) / m_sampleRate;
    m_audioEnd = end;
    const bool speech = m_decoder.inSpeech();
    if (speech && !m_speaking) {
        m_speaking = true;
        // Never before the previous utterance's end, so that the two never
        // overlap on the timeline.
        m_utteranceStart = std::max(start, m_previousEnd);
        m_lastPartial.clear();
        // Makes the check below pass on the first input with speech: with end at 0.02, 0.02 + 0.1
        // exceeds the interval.
        m_lastCheck = -kPartialInterval;
    }
    if (!m_speaking)
        return out;
    if (!speech) {
        if (auto done = endUtterance(end, out); !done)
            return std::unexpected(done.error());
        return out;
    }
    // A small tolerance keeps inputs of exactly kPartialInterval from
    // skipping every other check through rounding.
    if (end - m_lastCheck >= kPartialInterval - 1e-6) {
        m_lastCheck = end;
        const QString text = m_decoder.hypothesis();
        if (!text.isEmpty() && text != m_lastPartial) {
            m_lastPartial = text;
            out.push_back({ text, m_utteranceStart, end - m_utteranceStart, false });
        }
    }
    return out;
}

Expected<std::vector<RecognizedText>> PocketSphinxUtterances::finish()
{
    std::vector<RecognizedText> out;
    // Without speech the open utterance is closed and its hypothesis is not read, so silence alone
    // produces no result.
    if (m_speaking) {
        if (auto done = endUtterance(m_audioEnd, out); !done)
            return std::unexpected(done.error());
    } else if (m_utteranceOpen) {
        m_utteranceOpen = false;
        m_decoder.endUtterance();
    }
    return out;
}

Expected<void> PocketSphinxUtterances::endUtterance(double end, std::vector<RecognizedText>& out)
{
    // The state is reset before the decoder is asked to finish, so after a failure the next feed
    // starts a new utterance.
    m_utteranceOpen = false;
    m_speaking = false;
    m_previousEnd = end;
    if (!m_decoder.endUtterance())
        return std::unexpected(decoderFailure());
    // Read only after the decoder has ended the utterance, since the second pass rescores finished
    // utterances and may change the text. An empty hypothesis adds no result, even if partial ones
    // were reported.
    const QString text = m_decoder.hypothesis();
    if (!text.isEmpty())
        out.push_back({ text, m_utteranceStart, end - m_utteranceStart, true });
    return {};
}

} // namespace lunavek::platform
