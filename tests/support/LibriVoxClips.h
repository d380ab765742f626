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

// Writes 16-bit mono PCM as a WAV file; false when it cannot be written.
bool writeWavFile(const QString& path, const std::vector<int16_t>& samples, int rate);

// The passage followed by silence, as a WAV file in a fresh folder to play
// as a microphone; empty when the package is not installed.
QString libriVoxPassageWav(double trailingSilenceSeconds = 1.5);

} // namespace lunavek::test
