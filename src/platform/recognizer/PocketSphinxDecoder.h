#pragma once

#include "platform/async/Error.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ps_decoder_s;
struct cmd_ln_s;

namespace lunavek::platform {

// Search settings of the decoder. The defaults are the ones voice following
// runs with: they keep the decoder well under a fifth of real time on one
// core with the script bias on (see bench/voice_follow).
struct PocketSphinxSettings {
    double beam = 1e-48; // -beam
    double wordBeam = 7e-29; // -wbeam
    double phoneBeam = 1e-48; // -pbeam
    int maxHmmsPerFrame = 4000; // -maxhmmpf
    int frameDownsampling = 1; // -ds
    bool flatSecondPass = true; // -fwdflat: rescore each finished utterance
    bool bestPath = true; // -bestpath
    bool skipSilence = true; // -remove_silence: voice activity detection

    // Wide search over the whole input at once, for reference alignments.
    static PocketSphinxSettings thorough();
};

// A recognised word and the stretch of decoded audio it covers, in seconds
// counted in the decoder's frames of the utterance (silence that the voice
// detector removed is not counted).
struct DecodedWord {
    QString word;
    double start = 0;
    double end = 0;
};

// The one place that talks to pocketsphinx and sphinxbase (the Debian
// 0.8+5prealpha API). Not thread-safe: one thread owns a decoder.
// Library logging is switched off for the whole process before the first
// decoder is made.
class PocketSphinxDecoder {
public:
    ~PocketSphinxDecoder();
    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    // Loads the model. Fails with ErrorKind::unavailable when the files do
    // not load. The files must have passed loadsSafely() when they can be
    // damaged (see there): the library ends the process on some corrupt files.
    static Expected<std::unique_ptr<PocketSphinxDecoder>> open(
        const SpeechModel& model, const PocketSphinxSettings& settings = {});

    // Loads the model and decodes a moment of noise in a separate program
    // (lunavek-model-check), so that files which would make the library
    // crash or exit are found out without harm. False when that program does
    // not succeed within timeoutSeconds, or is not installed. The program
    // inherits no open file, runs none of this process's code, and ends
    // when this process ends.
    static bool loadsSafely(const SpeechModel& model, double timeoutSeconds = 60);

    // The sample rate the acoustic model expects (mono, signed 16-bit).
    int sampleRate() const;
    bool hasGeneralModel() const { return m_hasGeneralModel; }

    // Whether the pronunciation dictionary holds the word (exactly as given).
    bool knows(const QString& word) const;

    // Biases recognition towards the phrases' words: a bigram model of the
    // words the dictionary knows, interpolated with the general model at the
    // given weight (0 < weight < 1), or used alone when weight is 1 or there
    // is no general model. Returns the number of distinct words the model
    // holds; 0 leaves the search as it was. Only between utterances.
    Expected<int> biasTowards(const QStringList& phrases, double weight);

    bool startUtterance();
    // Feeds samples at sampleRate(). wholeUtterance: the samples are the whole
    // utterance at once (better normalisation for batch decoding).
    bool process(std::span<const int16_t> samples, bool wholeUtterance = false);
    // Whether the voice detector hears speech at the end of the last samples.
    bool inSpeech() const;
    // The best hypothesis so far, or of the finished utterance.
    QString hypothesis() const;
    bool endUtterance();
    // The words of the finished utterance with their times, fillers left out.
    std::vector<DecodedWord> words() const;

private:
    PocketSphinxDecoder() = default;

    ps_decoder_s* m_ps = nullptr;
    cmd_ln_s* m_config = nullptr;
    bool m_hasGeneralModel = false;
    bool m_hasSearch = false;
    bool m_inUtterance = false;
};

} // namespace lunavek::platform
