// Decoder tuning bench: decodes the LibriVox clips of Debian's
// pocketsphinx-testdata package through the recogniser's utterance cutting, as the
// live recogniser does (100 ms inputs, utterances cut by the voice detector),
// and prints the word error rate of the final hypotheses, the real-time
// factor (CPU time of the decoding thread over audio time) and the longest
// time one input took.
//
//   sphinx_decoder [--no-bias] [--weight W] [--maxhmmpf N] [--ds N]
//                  [--beam X] [--wbeam X] [--pbeam X] [--no-fwdflat]
//                  [--no-bestpath] [--repeat N]

#include "platform/recognizer/PocketSphinxDecoder.h"
#include "platform/recognizer/PocketSphinxUtterances.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

using namespace lunavek::platform;

namespace {

// Folder holding the transcription file and the WAV clips it lists; both are read by joining a
// name onto this path, so it has no trailing slash.
const char* kClips = "/usr/share/pocketsphinx/test/data/librivox";

// CPU time of the calling thread alone, so time spent blocked or in other threads stays out of the
// real-time factor.
double threadSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Monotonic time, which setting the system clock does not disturb; only the difference of two
// calls has a meaning.
double wallSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The clips are 16 kHz mono 16-bit WAV files with a plain 44-byte header.
std::vector<int16_t> readClip(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    // A file with nothing after the header yields no samples, the same as one that cannot be
    // opened.
    if (data.size() <= 44)
        return {};
    // The integer division drops an odd last byte, so the copy stays inside both buffers: 47 bytes
    // give 3 / 2 = 1 sample, and 2 bytes are copied.
    std::vector<int16_t> samples(size_t(data.size() - 44) / 2);
    std::memcpy(samples.data(), data.constData() + 44, samples.size() * 2);
    return samples;
}

// Word-level Levenshtein distance kept in one row: before step i, row[j] is the cost of turning
// the first i - 1 words of a into the first j words of b. For "the cat" against "the hat sat" the
// row goes 0 1 2 3, then 1 0 1 2, then 2 1 1 2, so the result is 2: one substitution and one
// insertion. Words must match exactly, including case.
int editDistance(const QStringList& a, const QStringList& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs this old value as its
            // diagonal.
            const int up = row[size_t(j)];
            row[size_t(j)] = std::min({ up + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = up;
        }
    }
    return row.back();
}

} // namespace

int main(int argc, char** argv)
{
    PocketSphinxSettings settings;
    bool bias = true;
    double weight = 0.8;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // Steps i past the option's value, so the loop does not read that value as an option. With
        // no argument left it returns an empty array, which converts to 0; a bare --repeat
        // therefore ends up as max(1, 0) = 1.
        auto next = [&] { return i + 1 < argc ? QByteArray(argv[++i]) : QByteArray(); };
        if (a == "--no-bias")
            bias = false;
        else if (a == "--weight")
            weight = next().toDouble();
        else if (a == "--maxhmmpf")
            settings.maxHmmsPerFrame = next().toInt();
        else if (a == "--ds")
            settings.frameDownsampling = next().toInt();
        else if (a == "--beam")
            settings.beam = next().toDouble();
        else if (a == "--wbeam")
            settings.wordBeam = next().toDouble();
        else if (a == "--pbeam")
            settings.phoneBeam = next().toDouble();
        else if (a == "--no-fwdflat")
            settings.flatSecondPass = false;
        else if (a == "--no-bestpath")
            settings.bestPath = false;
        else if (a == "--repeat")
            repeat = std::max(1, next().toInt());
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }

    QFile transcription(QString::fromLatin1(kClips) + QStringLiteral("/transcription"));
    if (!transcription.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Install pocketsphinx-testdata for the LibriVox clips.\n");
        return 1;
    }
    QStringList reference;
    QStringList ids;
    // Captures the clip name from the parentheses that end a line: "<s> good day </s> (clip_1)"
    // gives "clip_1".
    const QRegularExpression idPattern(QStringLiteral("\\(([^)]+)\\)\\s*$"));
    for (const QString& line : QString::fromUtf8(transcription.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = idPattern.match(line);
        // A line without a clip name adds neither words nor audio, which keeps the two in step.
        if (!match.hasMatch())
            continue;
        ids << match.captured(1);
        // The sentence marks are not spoken words and would each count as an error.
        for (const QString& w : line.left(match.capturedStart()).split(u' ', Qt::SkipEmptyParts))
            if (w != QLatin1String("<s>") && w != QLatin1String("</s>"))
                reference << w;
    }
    std::vector<int16_t> audio;
    // The clips are joined in transcription order, so the hypotheses come out in the same order as
    // the reference words they are compared with.
    for (const QString& id : ids) {
        const auto clip = readClip(QString::fromLatin1(kClips) + u'/' + id + QStringLiteral(".wav"));
        audio.insert(audio.end(), clip.begin(), clip.end());
    }

    const auto model = SpeechModelInventory::model(QStringLiteral("en-US"));
    auto decoder = PocketSphinxDecoder::open(*model, settings);
    if (!decoder) {
        std::fprintf(stderr, "%s\n", qPrintable(decoder.error().message));
        return 1;
    }
    if (bias) {
        // The bias text is the reference itself, so a default run measures reading from a known
        // script and --no-bias gives the unaided figure. A failed bias prints -1 and the run goes
        // on.
        const auto words = (*decoder)->biasTowards({ reference.join(u' ') }, weight);
        std::printf("script model: %d words\n", words ? *words : -1);
    }
    const int rate = (*decoder)->sampleRate();
    // A tenth of a second of samples: 1,600 at a rate of 16,000.
    const size_t chunk = size_t(rate / 10);
    double cpu = 0;
    double longest = 0;
    QStringList recognised;
    for (int r = 0; r < repeat; ++r) {
        // Each pass starts with a fresh cutter and an empty word list, so the printed text and
        // error rate come from the last pass, while cpu and longest gather over all passes.
        PocketSphinxUtterances utterances(**decoder);
        recognised.clear();
        const double cpuStart = threadSeconds();
        for (size_t off = 0; off < audio.size(); off += chunk) {
            const size_t n = std::min(chunk, audio.size() - off);
            const double t0 = wallSeconds();
            // The second argument is where the input starts in the audio, in seconds: sample 3,200
            // at 16,000 Hz is 0.2.
            const auto results = utterances.feed({ audio.data() + off, n }, double(off) / rate);
            longest = std::max(longest, wallSeconds() - t0);
            if (!results) {
                std::fprintf(stderr, "%s\n", qPrintable(results.error().message));
                return 1;
            }
            // Interim hypotheses are left out, since their words would otherwise be compared as
            // well as those of the final ones.
            for (const auto& result : *results)
                if (result.isFinal)
                    recognised << result.text.split(u' ', Qt::SkipEmptyParts);
        }
        // Closes the stream so that speech still open when the audio runs out is counted. This
        // work enters the CPU time but not the longest input.
        const auto last = utterances.finish();
        for (const auto& result : *last)
            recognised << result.text.split(u' ', Qt::SkipEmptyParts);
        cpu += threadSeconds() - cpuStart;
    }
    // Counts the audio once per pass, as cpu does: 9 s of CPU for three passes over 60 s is 9 /
    // 180 = 0.05.
    const double seconds = double(audio.size()) / rate * repeat;
    std::printf("recognised: %s\n", qPrintable(recognised.join(u' ')));
    // Inserted words count as errors too, so the rate can pass 100 %: 12 errors against 10
    // reference words print 120 %.
    std::printf("word error rate: %.1f %% (%d of %lld words)\n",
        100.0 * editDistance(reference, recognised) / reference.size(), editDistance(reference, recognised),
        static_cast<long long>(reference.size()));
    std::printf("real-time factor: %.3f (%.2f s CPU for %.2f s audio)\n", cpu / seconds, cpu, seconds);
    std::printf("longest input: %.0f ms\n", longest * 1000);
    return 0;
}
