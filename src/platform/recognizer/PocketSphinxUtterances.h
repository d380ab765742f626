#pragma once

#include "platform/async/Error.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace lunavek::platform {

class PocketSphinxDecoder;

// A piece of recognised text and the stretch of the audio timeline it
// covers: from the input in which the voice detector first heard the
// utterance to the end of the last input fed into it.
struct RecognizedText {
    QString text;
    double start = 0; // seconds on the audio timeline
    double duration = 0; // seconds
    bool isFinal = false;

    friend bool operator==(const RecognizedText&, const RecognizedText&) = default;
};

// Turns a stream of stamped audio into partial and final hypotheses. An
// utterance begins when the decoder's voice detector hears speech and ends
// when it hears silence again; the times come from the stamps of the inputs,
// because the decoder's own frame counts leave the silence out. Partial
// hypotheses are checked at most every kPartialInterval seconds of audio and
// reported only when their text changed. Used on the decoder's thread.
class PocketSphinxUtterances {
public:
    static constexpr double kPartialInterval = 0.1;

    explicit PocketSphinxUtterances(PocketSphinxDecoder& decoder);

    // Decodes samples that start at `start` seconds on the audio timeline.
    Expected<std::vector<RecognizedText>> feed(std::span<const int16_t> samples, double start);
    // Ends the utterance under way; its final hypothesis, if any.
    Expected<std::vector<RecognizedText>> finish();

private:
    Expected<void> endUtterance(double end, std::vector<RecognizedText>& out);

    PocketSphinxDecoder& m_decoder;
    const double m_sampleRate;
    bool m_utteranceOpen = false; // the decoder has an utterance started
    bool m_speaking = false; // the voice detector heard speech in it
    double m_utteranceStart = 0;
    double m_audioEnd = 0; // end of the last input fed
    double m_previousEnd = 0; // end of the last finished utterance
    double m_lastCheck = 0;
    QString m_lastPartial;
};

} // namespace lunavek::platform
