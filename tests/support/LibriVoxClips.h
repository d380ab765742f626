#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace lunavek::test {

// The LibriVox recordings that Debian's pocketsphinx-testdata package
// installs: five clips of one passage, 16 kHz mono, and their transcription.
struct LibriVoxClips {
    std::vector<int16_t> samples; // the five clips one after another
    std::vector<size_t> clipStarts; // index of each clip's first sample
    QStringList clipTexts; // each clip's words, lower-case
    int sampleRate = 16000;

    QString passage() const { return clipTexts.join(u'\n'); }
    double seconds() const { return double(samples.size()) / sampleRate; }
};

// The clips, or none when the package is not installed.
std::optional<LibriVoxClips> loadLibriVoxClips();

// Writes 16-bit PCM samples (interleaved when there are several channels)
// as a WAV file; false when it cannot be written.
bool writeWavFile(const QString& path, const std::vector<int16_t>& samples, int rate, int channels = 1);

// Quiet after the speech in a recording that stands in for the microphone:
// a microphone that keeps listening hears a quiet room, not nothing, and a
// speech engine takes audio that stops for long as a failed input. A test
// is expected to have seen what it waits for well before the file ends.
inline constexpr double quietAfterSpeechSeconds = 30;

// 16-bit mono speech and quietAfterSpeechSeconds of silence after it as a
// WAV file in a fresh folder, to play as a microphone; its path, empty when
// it could not be written.
QString writeSpeechWav(const QString& name, const std::vector<int16_t>& speech, int rate);

// The passage as such a file; empty when the package is not installed.
QString libriVoxPassageWav();

// A recorded reading of a script, 16-bit mono.
struct Reading {
    QString script;
    std::vector<int16_t> samples;
    int sampleRate = 16000;
    double seconds() const { return double(samples.size()) / sampleRate; }
};

// A synthetic reading (espeak-ng, en-us, at 16 kHz) of three sentences in
// tests/support/readings: 11.7 s, ending on the short prompter line "see you
// next time.", whose last two words the recogniser mishears. None when the
// files cannot be read.
std::optional<Reading> shortLastLineReading();

} // namespace lunavek::test
