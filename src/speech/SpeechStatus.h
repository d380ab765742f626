#pragma once

#include <QHashFunctions>
#include <QString>

namespace lunavek {

// What the recognition pipeline is doing, as shown to the reader.
enum class SpeechPipelinePhase {
    idle,
    preparing,
    downloadingModel,
    ready,
    recovering,
};

// The input level of the last buffer, whether audio arrived within the last
// second and whether voice was heard within the last 0.8 s.
struct SpeechAudioActivity {
    double level = 0;
    bool receivingAudio = false;
    bool detectingVoice = false;

    static constexpr SpeechAudioActivity zero() { return {}; }
    friend bool operator==(const SpeechAudioActivity&, const SpeechAudioActivity&) = default;
};

// Failures the speech engine raises by itself.
enum class LongFormSpeechError {
    unsupportedLocale,
    modelUnavailable,
    audioFormatUnavailable,
    audioConversionFailed,
    recognitionStalled,
    audioInputMissing,
};

// The message of the error in the interface language, looked up anew on every call.
QString errorDescription(LongFormSpeechError error);
// The untranslated key of the error's message.
QString errorDescriptionKey(LongFormSpeechError error);

inline size_t qHash(SpeechAudioActivity a, size_t seed = 0)
{
    return qHashMulti(seed, a.level, a.receivingAudio, a.detectingVoice);
}

} // namespace lunavek
