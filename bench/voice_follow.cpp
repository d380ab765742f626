// How well voice following works on real speech.
//
//   voice_follow [--audio FILE.wav --script FILE.txt] [--locale ID] [--no-bias]
//
// By default it reads the LibriVox clips of Debian's pocketsphinx-testdata
// package, one after another, against their transcription. The audio (WAV:
// 8, 16, 24 or 32-bit integer or 32/64-bit float PCM, any sample rate, mono
// or stereo) enters the speech engine's audio sink in 1024-frame buffers, as
// from a microphone, held back so that the recogniser's queue drops
// nothing; the engine runs the pocketsphinx recogniser, with the script's
// lines as contextual phrases unless --no-bias is given, and every
// transcript drives the forward line matcher over the script's prompter
// lines.
//
// It prints the line reached at each moment of audio time, then the lines
// reached, the mean and worst lag and the recogniser's real-time factor.
// The lag of a line (every line after the first) runs from the start of the
// line's first word to the moment the reading position reaches the line;
// the moment is the end of the audio the recogniser had heard when it made
// the transcript that moved the position. Word times come from the
// decoder's word segmentation of a separate, thorough decode restricted to
// the script's own words. The real-time factor is the decoding thread's CPU
// time over the audio's duration.

#include "platform/async/ErrorKind.h"
#include "platform/media/AudioConverter.h"
#include "platform/media/AudioFormat.h"
#include "platform/media/PcmBuffer.h"
#include "platform/recognizer/PocketSphinxBiasModel.h"
#include "platform/recognizer/PocketSphinxDecoder.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "platform/recognizer/SpeechModelInventory.h"
#include "speech/ForwardMatchGate.h"
#include "speech/LongFormSpeechEngine.h"
#include "speech/ScriptLines.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

constexpr auto kClips = "/usr/share/pocketsphinx/test/data/librivox";
// Frames per buffer, as the microphone tap delivers them.
constexpr std::uint32_t kBufferFrames = 1024;
// Audio handed to the sink but not yet decoded, at most: well inside the
// recogniser's 24 waiting inputs.
constexpr double kMaxBacklogSeconds = 0.5;
// Silence after the speech, so that the last utterance ends.
constexpr double kTrailingSilence = 1.5;

struct Audio {
    AudioFormat format;
    QByteArray data; // interleaved frames
    std::int64_t frames = 0;
    double seconds() const { return format.sampleRate() > 0 ? double(frames) / format.sampleRate() : 0; }
};

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

Expected<Audio> readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ErrorKind::io, QStringLiteral("Cannot open %1.").arg(path));
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return fail(ErrorKind::format, QStringLiteral("%1 is not a WAV file.").arg(path));
    int tag = 0;
    int channels = 0;
    int bits = 0;
    double rate = 0;
    QByteArray data;
    for (qsizetype pos = 12; pos + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(pos, 4);
        const qsizetype size = u32(bytes.constData() + pos + 4);
        const char* body = bytes.constData() + pos + 8;
        const qsizetype available = std::min<qsizetype>(size, bytes.size() - pos - 8);
        if (id == "fmt " && available >= 16) {
            tag = u16(body);
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
            if (tag == 0xFFFE && available >= 26)
                tag = u16(body + 24); // the sub-format of an extensible header
        } else if (id == "data") {
            data = QByteArray(body, available);
        }
        pos += 8 + size + (size & 1);
    }
    Audio audio;
    if (tag == 1 && bits == 8)
        audio.format = AudioFormat(rate, channels, SampleFormat::uint8, true);
    else if (tag == 1 && bits == 16)
        audio.format = AudioFormat(rate, channels, SampleFormat::int16, true);
    else if (tag == 1 && (bits == 24 || bits == 32))
        audio.format = AudioFormat(rate, channels, SampleFormat::int32, true);
    else if (tag == 3 && bits == 32)
        audio.format = AudioFormat(rate, channels, SampleFormat::float32, true);
    else if (tag == 3 && bits == 64)
        audio.format = AudioFormat(rate, channels, SampleFormat::float64, true);
    if (!audio.format.isValid() || data.isEmpty())
        return fail(ErrorKind::format,
            QStringLiteral("%1: unsupported WAV encoding (format %2, %3 bits, %4 channels).")
                .arg(path)
                .arg(tag)
                .arg(bits)
                .arg(channels));
    if (bits == 24) {
        // Widen to 32 bits: the sample's bytes go to the top.
        const qsizetype samples = data.size() / 3;
        QByteArray wide(samples * 4, Qt::Uninitialized);
        for (qsizetype i = 0; i < samples; ++i) {
            wide[i * 4] = 0;
            std::memcpy(wide.data() + i * 4 + 1, data.constData() + i * 3, 3);
        }
        data = wide;
    }
    const int frameBytes = audio.format.bytesPerFramePerPlane();
    audio.frames = data.size() / frameBytes;
    data.truncate(audio.frames * frameBytes);
    audio.data = data;
    return audio;
}

std::shared_ptr<PcmBuffer> bufferOf(const Audio& audio, std::int64_t first, std::uint32_t frames)
{
    auto buffer = PcmBuffer::make(audio.format, frames);
    const int frameBytes = audio.format.bytesPerFramePerPlane();
    std::memcpy(buffer->planeData(0), audio.data.constData() + first * frameBytes, size_t(frames) * frameBytes);
    buffer->setFrameLength(frames);
    return buffer;
}

// The whole recording as 16-bit mono at the given rate.
std::vector<int16_t> asMono16(const Audio& audio, double rate)
{
    const AudioFormat target(rate, 1, SampleFormat::int16, true);
    auto converter = AudioConverter::make(audio.format, target);
    if (!converter || audio.frames == 0)
        return {};
    std::vector<int16_t> samples;
    for (std::int64_t first = 0; first < audio.frames; first += 65536) {
        const auto frames = std::uint32_t(std::min<std::int64_t>(65536, audio.frames - first));
        const auto input = bufferOf(audio, first, frames);
        auto output = PcmBuffer::make(target, AudioConverter::outputCapacity(frames, audio.format.sampleRate(), rate));
        const auto written = converter->convert(*input, *output);
        if (!written)
            return {};
        const int16_t* data = output->channelData<int16_t>(0);
        samples.insert(samples.end(), data, data + *written);
    }
    return samples;
}

// The LibriVox passage: the clips one after another, and the transcription
// with one clip to a paragraph.
Expected<std::pair<Audio, QString>> libriVox()
{
    QFile transcription(QLatin1String(kClips) + QStringLiteral("/transcription"));
    if (!transcription.open(QIODevice::ReadOnly))
        return fail(
            ErrorKind::unavailable, QStringLiteral("The LibriVox clips are missing: install pocketsphinx-testdata."));
    static const QRegularExpression line(QStringLiteral("^\\s*<s>(.*)</s>\\s*\\(([A-Za-z0-9_.-]+)\\)\\s*$"));
    Audio audio;
    QStringList paragraphs;
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        auto clip = readWav(QLatin1String(kClips) + u'/' + match.captured(2) + QStringLiteral(".wav"));
        if (!clip)
            return std::unexpected(clip.error());
        if (audio.frames == 0)
            audio.format = clip->format;
        else if (!(clip->format == audio.format))
            return fail(ErrorKind::format, QStringLiteral("The clips differ in format."));
        audio.data += clip->data;
        audio.frames += clip->frames;
        paragraphs << match.captured(1).simplified();
    }
    return std::pair { audio, paragraphs.join(u'\n') };
}

// Where each line's first word starts, in seconds, from a decode restricted
// to the script's words; none for a line whose words were not found.
std::vector<std::optional<double>> lineStarts(const Audio& audio, const QStringList& lines, const SpeechModel& model)
{
    std::vector<std::optional<double>> starts(size_t(lines.size()));
    auto decoder = PocketSphinxDecoder::open(model, PocketSphinxSettings::thorough());
    if (!decoder)
        return starts;
    if (!(*decoder)->biasTowards(lines, 1.0))
        return starts;
    const std::vector<int16_t> samples = asMono16(audio, (*decoder)->sampleRate());
    if (!(*decoder)->startUtterance() || !(*decoder)->process(samples, true) || !(*decoder)->endUtterance())
        return starts;
    const std::vector<DecodedWord> decoded = (*decoder)->words();

    // The script's words in order, each with its line.
    QStringList script;
    std::vector<qsizetype> lineOf;
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QStringList& run :
            PocketSphinxBiasModel::knownWordRuns({ lines[i] }, [&](const QString& w) { return (*decoder)->knows(w); }))
            for (const QString& w : run) {
                script << w;
                lineOf.push_back(i);
            }
    // Align the decoded words with the script's (edit distance), keeping
    // the words that match.
    const size_t n = size_t(script.size());
    const size_t m = decoded.size();
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        cost[i][0] = int(i);
    for (size_t j = 0; j <= m; ++j)
        cost[0][j] = int(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            cost[i][j] = std::min({ cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                cost[i - 1][j - 1] + (script[qsizetype(i - 1)] == decoded[j - 1].word ? 0 : 1) });
    std::vector<std::optional<double>> wordStart(n);
    for (size_t i = n, j = m; i > 0 && j > 0;) {
        const bool same = script[qsizetype(i - 1)] == decoded[j - 1].word;
        if (cost[i][j] == cost[i - 1][j - 1] + (same ? 0 : 1)) {
            if (same)
                wordStart[i - 1] = decoded[j - 1].start;
            --i;
            --j;
        } else if (cost[i][j] == cost[i - 1][j] + 1) {
            --i;
        } else {
            --j;
        }
    }
    // A line starts with its first word that was found.
    for (size_t i = 0; i < n; ++i)
        if (wordStart[i] && !starts[size_t(lineOf[i])])
            starts[size_t(lineOf[i])] = wordStart[i];
    return starts;
}

struct Move {
    double audioTime = 0;
    qsizetype line = 0;
};

struct Run {
    std::vector<Move> moves;
    PocketSphinxStatistics statistics;
};

void pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pumpBriefly()
{
    pump();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
}

Expected<Run> follow(const Audio& audio, const QStringList& lines, const QString& locale, bool bias)
{
    auto recognizer = std::make_shared<PocketSphinxRecognizer>();
    LongFormSpeechEngine engine(recognizer);
    Run run;
    ForwardMatchGate gate;
    qsizetype current = 0;
    std::int64_t transcripts = 0;
    engine.onTranscript = [&](const QString& window) {
        ++transcripts;
        const auto next = gate.advance(window, lines, current);
        if (!next)
            return;
        double heard = 0;
        for (const auto& piece : engine.transcriptAccumulator().pieces())
            heard = std::max(heard, piece.end);
        current = *next;
        run.moves.push_back({ heard, current });
    };
    std::optional<Error> failure;
    engine.onFailure = [&](const Error& error) { failure = error; };

    auto started = QCoro::waitFor(engine.start(locale, bias ? lines : QStringList()));
    if (!started)
        return std::unexpected(started.error());
    const auto sink = *started;
    sink->setEnabled(true);
    const double rate = sink->analyzerFormat().sampleRate();

    auto backlog = [&] { return double(sink->submittedFrames()) / rate - recognizer->statistics().audioSeconds; };
    const auto feed = [&](const std::shared_ptr<PcmBuffer>& buffer) {
        sink->append(*buffer);
        pump();
        while (backlog() > kMaxBacklogSeconds && !failure)
            pumpBriefly();
    };
    for (std::int64_t first = 0; first < audio.frames && !failure; first += kBufferFrames)
        feed(bufferOf(audio, first, std::uint32_t(std::min<std::int64_t>(kBufferFrames, audio.frames - first))));
    const auto silence = PcmBuffer::make(audio.format, kBufferFrames);
    silence->setFrameLength(kBufferFrames);
    for (double s = 0; s < kTrailingSilence && !failure; s += kBufferFrames / audio.format.sampleRate())
        feed(silence);
    // Everything decoded and every result handled.
    while (!failure && (backlog() > 1e-9 || transcripts < recognizer->statistics().results))
        pumpBriefly();
    run.statistics = recognizer->statistics();
    engine.stop();
    QCoro::waitFor(engine.cleanupTask());
    if (failure)
        return std::unexpected(*failure);
    return run;
}

void usage()
{
    std::fprintf(stderr, "usage: voice_follow [--audio FILE.wav --script FILE.txt] [--locale ID] [--no-bias]\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    QString audioPath;
    QString scriptPath;
    QString locale = QStringLiteral("en-US");
    bool bias = true;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--audio") && i + 1 < args.size())
            audioPath = args[++i];
        else if (args[i] == QStringLiteral("--script") && i + 1 < args.size())
            scriptPath = args[++i];
        else if (args[i] == QStringLiteral("--locale") && i + 1 < args.size())
            locale = args[++i];
        else if (args[i] == QStringLiteral("--no-bias"))
            bias = false;
        else {
            usage();
            return 2;
        }
    }
    if (audioPath.isEmpty() != scriptPath.isEmpty()) {
        usage();
        return 2;
    }

    Audio audio;
    QString script;
    if (audioPath.isEmpty()) {
        auto passage = libriVox();
        if (!passage) {
            std::fprintf(stderr, "%s\n", qPrintable(passage.error().message));
            return 1;
        }
        std::tie(audio, script) = *passage;
    } else {
        auto read = readWav(audioPath);
        QFile scriptFile(scriptPath);
        if (!read || !scriptFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s\n",
                qPrintable(read ? QStringLiteral("Cannot open %1.").arg(scriptPath) : read.error().message));
            return 1;
        }
        audio = *read;
        script = QString::fromUtf8(scriptFile.readAll());
    }
    QStringList lines = segmentScriptLines(script);
    if (lines.isEmpty())
        lines = { script };

    const auto supported = SpeechModelInventory::supportedLocale(locale);
    const auto model = supported ? SpeechModelInventory::model(*supported) : std::nullopt;
    if (!model) {
        std::fprintf(stderr, "No speech model for %s.\n", qPrintable(locale));
        return 1;
    }
    std::printf("audio: %.2f s, %s\n", audio.seconds(), qPrintable(audio.format.description()));
    std::printf("script: %lld lines; bias %s\n", static_cast<long long>(lines.size()), bias ? "on" : "off");
    const auto starts = lineStarts(audio, lines, *model);

    const auto run = follow(audio, lines, locale, bias);
    if (!run) {
        std::fprintf(stderr, "Voice following failed: %s\n", qPrintable(run.error().message));
        return 1;
    }

    std::printf("\n  audio time   line\n");
    std::printf("     0.00 s   %3d  %s\n", 1, qPrintable(lines[0]));
    for (const Move& move : run->moves)
        std::printf("  %7.2f s   %3lld  %s\n", move.audioTime, static_cast<long long>(move.line + 1),
            qPrintable(lines[move.line]));

    // When each line was first reached (the position may pass over a line).
    std::vector<std::optional<double>> reachedAt(size_t(lines.size()));
    reachedAt[0] = 0;
    for (const Move& move : run->moves)
        for (qsizetype k = 0; k <= move.line; ++k)
            if (!reachedAt[size_t(k)])
                reachedAt[size_t(k)] = move.audioTime;

    std::printf("\n  line   starts at   reached at   lag\n");
    int reached = 0;
    int measured = 0;
    double total = 0;
    double worst = 0;
    qsizetype worstLine = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto& start = starts[size_t(k)];
        const auto& at = reachedAt[size_t(k)];
        if (at)
            ++reached;
        QByteArray row = QByteArray::number(k + 1).rightJustified(6) + "   ";
        row += start ? QByteArray::number(*start, 'f', 2).rightJustified(7) + " s" : QByteArray("      ? ");
        row += "   ";
        row += at ? QByteArray::number(*at, 'f', 2).rightJustified(8) + " s" : QByteArray("  never   ");
        if (k > 0 && start && at) {
            const double lag = *at - *start;
            row += "   " + QByteArray::number(lag, 'f', 2) + " s";
            total += lag;
            ++measured;
            if (worstLine < 0 || lag > worst) {
                worst = lag;
                worstLine = k;
            }
        }
        std::printf("%s\n", row.constData());
    }
    std::printf("\nlines reached: %d of %lld\n", reached, static_cast<long long>(lines.size()));
    if (measured > 0)
        std::printf("lag: mean %.2f s, worst %.2f s (line %lld), over %d lines\n", total / measured, worst,
            static_cast<long long>(worstLine + 1), measured);
    else
        std::printf("lag: no line after the first was reached\n");
    // Over the recording alone: the trailing silence costs next to nothing.
    std::printf("real-time factor: %.3f (%.2f s of decoding for %.2f s of audio)\n",
        run->statistics.decodingSeconds / audio.seconds(), run->statistics.decodingSeconds, audio.seconds());
    return 0;
}
