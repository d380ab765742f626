/*
 * Reads recorded speech and its text from disk and writes 16-bit WAV files that can stand in for a
 * microphone. readWav() serves both the LibriVox clips and the recorded reading; writeSpeechWav()
 * adds the closing silence and hands the samples to writeWavFile(). Missing or unreadable input
 * comes back as an empty optional or an empty path, so callers must check before use.
 */
#include "support/LibriVoxClips.h"

#include "support/TestEnvironment.h"

#include <QDataStream>
#include <QFile>
#include <QRegularExpression>

#include <cstring>

namespace lunavek::test {

namespace {

constexpr auto kFolder = "/usr/share/pocketsphinx/test/data/librivox";

// The clips are 16-bit PCM WAV files; find the data chunk, and the sample
// rate in the format chunk before it when asked.
std::optional<std::vector<int16_t>> readWav(const QString& path, int* rate = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return std::nullopt;
    qsizetype pos = 12;
    while (pos + 8 <= data.size()) {
        // WAV sizes are little-endian and the bytes are copied as they are, so this relies on a
        // little-endian machine.
        quint32 size = 0;
        std::memcpy(&size, data.constData() + pos + 4, 4);
        if (data.mid(pos, 4) == "fmt " && size >= 16 && rate && pos + 16 <= data.size()) {
            quint32 samplesPerSecond = 0;
            // The rate lies 12 bytes into the chunk: 8 of header, 2 of format tag, 2 of channel
            // count.
            std::memcpy(&samplesPerSecond, data.constData() + pos + 12, 4);
            *rate = int(samplesPerSecond);
        }
        if (data.mid(pos, 4) == "data") {
            // The declared size is capped by what the file holds: 1000 declared with 500 bytes
            // left gives 250 samples.
            const qsizetype n = std::min<qsizetype>(size, data.size() - pos - 8) / 2;
            std::vector<int16_t> samples(static_cast<size_t>(n));
            std::memcpy(samples.data(), data.constData() + pos + 8, size_t(n) * 2);
            return samples;
        }
        // Chunks are padded to an even length, so a chunk of 5 bytes moves pos on by 14.
        pos += 8 + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<LibriVoxClips> loadLibriVoxClips()
{
    QFile transcription(QLatin1String(kFolder) + QStringLiteral("/transcription"));
    if (!transcription.open(QIODevice::ReadOnly))
        return std::nullopt;
    LibriVoxClips clips;
    // Lines read "<s> words </s> (clip-id)".
    static const QRegularExpression line(QStringLiteral("^\\s*<s>(.*)</s>\\s*\\(([A-Za-z0-9_.-]+)\\)\\s*$"));
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        const auto samples = readWav(QLatin1String(kFolder) + u'/' + match.captured(2) + QStringLiteral(".wav"));
        // One unreadable clip gives up the whole passage, because skipping it would leave the
        // audio and the text out of step.
        if (!samples)
            return std::nullopt;
        // Taken before the samples are appended, so the first clip starts at 0 and the second at
        // the first one's length.
        clips.clipStarts.push_back(clips.samples.size());
        clips.samples.insert(clips.samples.end(), samples->begin(), samples->end());
        clips.clipTexts << match.captured(1).simplified();
    }
    if (clips.clipTexts.isEmpty())
        return std::nullopt;
    return clips;
}

bool writeWavFile(const QString& path, const std::vector<int16_t>& samples, int rate, int channels)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = quint32(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36. 16000 samples give 32036.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (int16_t s : samples)
        out << qint16(s);
    return out.status() == QDataStream::Ok;
}

QString writeSpeechWav(const QString& name, const std::vector<int16_t>& speech, int rate)
{
    std::vector<int16_t> samples = speech;
    // At 16000 Hz this adds 480000 zero samples.
    samples.insert(samples.end(), size_t(quietAfterSpeechSeconds * rate), 0);
    const QString path = makeTempDir(QStringLiteral("speech")) + u'/' + name;
    return writeWavFile(path, samples, rate) ? path : QString();
}

QString libriVoxPassageWav()
{
    const auto clips = loadLibriVoxClips();
    return clips ? writeSpeechWav(QStringLiteral("passage.wav"), clips->samples, clips->sampleRate) : QString();
}

std::optional<Reading> shortLastLineReading()
{
    const QString folder = QStringLiteral(LUNAVEK_SOURCE_DIR "/tests/support/readings/");
    QFile script(folder + QStringLiteral("short-last-line.txt"));
    if (!script.open(QIODevice::ReadOnly))
        return std::nullopt;
    Reading reading;
    reading.script = QString::fromUtf8(script.readAll()).trimmed();
    auto samples = readWav(folder + QStringLiteral("short-last-line.wav"), &reading.sampleRate);
    // The file's own rate replaces the default; zero or less is refused, as seconds() divides by
    // it.
    if (!samples || reading.sampleRate <= 0)
        return std::nullopt;
    reading.samples = std::move(*samples);
    return reading;
}

} // namespace lunavek::test
