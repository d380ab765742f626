/*
 * Runs the speech decoder on recorded clips, silence and noise, and on deliberately damaged model
 * files. Most tests open the packaged English model, may bias it towards a script, and pass audio
 * through transcribe, which cuts it into timed chunks for PocketSphinxUtterances and gathers
 * partial and final results. A decoder takes only one script but can serve several transcriptions
 * in a row. The damage test works on copies of the model, so the packaged files stay as they are.
 */
#include "platform/recognizer/PocketSphinxDecoder.h"
#include "platform/recognizer/PocketSphinxUtterances.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include "support/LibriVoxClips.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace lunavek::platform;
using lunavek::test::LibriVoxClips;

namespace {

// Dereferenced without a check, so the en-US model must be installed for these tests.
SpeechModel englishModel()
{
    return *SpeechModelInventory::model(QStringLiteral("en-US"));
}

std::unique_ptr<PocketSphinxDecoder> openEnglish()
{
    auto decoder = PocketSphinxDecoder::open(englishModel());
    // The message is evaluated only when the check fails, so error() is not asked of a decoder
    // that opened.
    EXPECT_TRUE(decoder) << qPrintable(decoder.error().message);
    return decoder ? std::move(*decoder) : nullptr;
}

struct Transcript {
    std::vector<RecognizedText> results;
    // Joins the final texts in order and leaves out the partials, which would repeat the same
    // words.
    QString finals() const
    {
        QStringList texts;
        for (const auto& r : results)
            if (r.isFinal)
                texts << r.text;
        return texts.join(u' ');
    }
};

// Feeds samples in 100 ms inputs stamped from `start` on.
Transcript transcribe(PocketSphinxDecoder& decoder, const std::vector<int16_t>& samples, double start = 0)
{
    // A new object for each run, so no utterance carries over from the clip before, while the
    // decoder itself is reused.
    PocketSphinxUtterances utterances(decoder);
    Transcript t;
    const size_t chunk = 1600;
    for (size_t off = 0; off < samples.size(); off += chunk) {
        const size_t n = std::min(chunk, samples.size() - off);
        // The stamp follows the sample position: with start 100 the second chunk begins at 100.1
        // s.
        auto results = utterances.feed({ samples.data() + off, n }, start + off / 16000.0);
        EXPECT_TRUE(results);
        if (results)
            t.results.insert(t.results.end(), results->begin(), results->end());
    }
    // Delivers what is still open when the audio stops without a closing silence. It must follow
    // the last chunk.
    auto last = utterances.finish();
    EXPECT_TRUE(last);
    if (last)
        t.results.insert(t.results.end(), last->begin(), last->end());
    return t;
}

// A clip reaches to the start of the next one, or to the end of all samples for the last.
std::vector<int16_t> clip(const LibriVoxClips& clips, int index)
{
    const size_t from = clips.clipStarts[size_t(index)];
    const size_t to
        = size_t(index + 1) < clips.clipStarts.size() ? clips.clipStarts[size_t(index) + 1] : clips.samples.size();
    return { clips.samples.begin() + qsizetype(from), clips.samples.begin() + qsizetype(to) };
}

// Copies the packaged English model into a user folder so that it can be damaged.
SpeechModel copyOfEnglish(const QString& name)
{
    const SpeechModel english = englishModel();
    SpeechModel copy;
    const QString root = lunavek::test::makeTempDir(name);
    copy.acousticModel = root + QStringLiteral("/acoustic-model");
    copy.dictionary = root + QStringLiteral("/dictionary.dict");
    // Still the packaged file, as only the acoustic model and the dictionary are copied. A test
    // that damages the language model must first point this path elsewhere.
    copy.languageModel = english.languageModel;
    copy.userInstalled = true;
    QDir().mkpath(copy.acousticModel);
    const QDir source(english.acousticModel);
    for (const QString& f : source.entryList(QDir::Files))
        QFile::copy(source.filePath(f), copy.acousticModel + u'/' + f);
    QFile::copy(english.dictionary, copy.dictionary);
    return copy;
}

void overwrite(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The bytes the program has allocated and not yet freed.
std::int64_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer brings its own allocator, whose blocks mallinfo2 does not count.
    return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped separately from the heap and are counted in hblkhd, so both numbers
    // are needed to see a whole model.
    return std::int64_t(info.uordblks + info.hblkhd);
#endif
}

// Gives fewer bytes if the file is shorter, and none if it cannot be opened.
QByteArray head(const QString& path, qint64 bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

} // namespace

TEST(PocketSphinxDecoder, ScriptBiasGivesTheWordsOfTheScript)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips) << "pocketsphinx-testdata is not installed";
    auto decoder = openEnglish();
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->sampleRate(), 16000);
    EXPECT_TRUE(decoder->hasGeneralModel());
    EXPECT_TRUE(decoder->knows(QStringLiteral("dashwood")));
    EXPECT_FALSE(decoder->knows(QStringLiteral("zorblaxian")));

    const auto words = decoder->biasTowards({ clips->passage() }, 0.8);
    ASSERT_TRUE(words);
    // The number of script words taken into the model.
    EXPECT_EQ(*words, 48);
    EXPECT_FALSE(decoder->biasTowards({ clips->passage() }, 0.8)) << "a decoder takes one script model";
    // Both clips go through the same biased decoder, so the second also shows that the first left
    // nothing behind.
    for (int i : { 0, 2 }) {
        const Transcript t = transcribe(*decoder, clip(*clips, i));
        EXPECT_EQ(t.finals(), clips->clipTexts[i]);
    }
}

// A decoder gives back everything it took when it goes, its script model
// included, whether that is combined with the general model or used alone:
// each voice session that opens a new decoder would keep tens of megabytes.
TEST(PocketSphinxDecoder, DecodersLetGoOfTheirModels)
{
    const QStringList script { QStringLiteral("Good evening, and thank you all for coming tonight."),
        QStringLiteral("Our guest has travelled a long way to be here.") };
    // The decoder is destroyed when the lambda returns, so the heap is measured after it has gone.
    auto openBiased = [&](double weight) {
        auto decoder = openEnglish();
        ASSERT_TRUE(decoder);
        const auto words = decoder->biasTowards(script, weight);
        ASSERT_TRUE(words);
        EXPECT_GT(*words, 10);
    };
    openBiased(0.8); // the library's lasting state, made once
    const std::int64_t before = heapInUse();
    for (const double weight : { 0.8, 1.0 }) {
        openBiased(weight);
        // `before` is measured once, so the growth of both rounds together must stay below 4 MiB.
        EXPECT_LT(heapInUse() - before, 4 << 20) << "weight " << weight;
    }
}

TEST(PocketSphinxDecoder, ScriptWithoutKnownWordsKeepsTheGeneralModel)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    auto decoder = openEnglish();
    ASSERT_TRUE(decoder);
    const auto words
        = decoder->biasTowards({ QStringLiteral("zorblax quibbleworth"), QStringLiteral("《》 ...") }, 0.8);
    ASSERT_TRUE(words);
    // Zero words is a success, not an error: the decoder goes on with the general model.
    EXPECT_EQ(*words, 0);
    const Transcript t = transcribe(*decoder, clip(*clips, 1));
    EXPECT_TRUE(t.finals().contains(QStringLiteral("young man"))) << qPrintable(t.finals());
}

TEST(PocketSphinxDecoder, SilenceAndQuietNoiseGiveNoText)
{
    auto decoder = openEnglish();
    ASSERT_TRUE(decoder);
    // A fixed seed gives the same noise on each run.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 60);
    std::vector<int16_t> silence(16000 * 4, 0);
    std::vector<int16_t> hiss(16000 * 4);
    for (auto& s : hiss)
        s = int16_t(noise(random));
    for (const auto* samples : { &silence, &hiss }) {
        const Transcript t = transcribe(*decoder, *samples);
        // Partials count too, so not even a passing guess may appear. The front element is read
        // only when the check fails, and then there is one.
        EXPECT_TRUE(t.results.empty()) << qPrintable(t.results.front().text);
    }
}

TEST(PocketSphinxUtterances, StampsUtterancesWithTheInputTimesAndLimitsPartials)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    auto decoder = openEnglish();
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->biasTowards({ clips->passage() }, 0.8));
    // Two clips with two seconds of silence between them, stamped from 100 s.
    std::vector<int16_t> samples = clip(*clips, 1);
    const double firstEnd = samples.size() / 16000.0;
    samples.insert(samples.end(), 32000, 0);
    // Two seconds after firstEnd, from the 32000 zero samples at 16 kHz.
    const double secondStart = samples.size() / 16000.0;
    const auto second = clip(*clips, 4);
    samples.insert(samples.end(), second.begin(), second.end());
    const Transcript t = transcribe(*decoder, samples, 100.0);

    std::vector<RecognizedText> finals;
    for (size_t i = 0; i < t.results.size(); ++i) {
        const RecognizedText& r = t.results[i];
        EXPECT_FALSE(r.text.isEmpty());
        if (r.isFinal) {
            finals.push_back(r);
            continue;
        }
        // Partials of one utterance share its start, grow, change text each
        // time and come at most every 0.1 s of audio.
        if (i > 0 && !t.results[i - 1].isFinal) {
            // The result before was not final, so both belong to the same utterance.
            const RecognizedText& before = t.results[i - 1];
            EXPECT_DOUBLE_EQ(r.start, before.start);
            // The small allowance is for rounding in the floating-point times.
            EXPECT_GE(r.duration - before.duration, PocketSphinxUtterances::kPartialInterval - 1e-6);
            EXPECT_NE(r.text, before.text);
        }
    }
    ASSERT_EQ(finals.size(), 2u);
    EXPECT_EQ(finals[0].text, clips->clipTexts[1]);
    EXPECT_EQ(finals[1].text, clips->clipTexts[4]);
    // Times are on the stamped timeline, silence included, and utterances do not overlap.
    EXPECT_GE(finals[0].start, 100.0);
    EXPECT_LE(finals[0].start, 100.0 + 1.0);
    // The utterance's end may fall up to half a second before the end of the clip, which can close
    // with a pause.
    EXPECT_GE(finals[0].start + finals[0].duration, 100.0 + firstEnd - 0.5);
    EXPECT_GE(finals[1].start, finals[0].start + finals[0].duration);
    EXPECT_GE(finals[1].start, 100.0 + secondStart - 0.3);
    EXPECT_LE(finals[1].start, 100.0 + secondStart + 1.0);
    EXPECT_NEAR(finals[1].start + finals[1].duration, 100.0 + samples.size() / 16000.0, 0.75);
}

TEST(PocketSphinxDecoder, DamagedModelFilesFailSafely)
{
    // The intact copy has to pass first; otherwise a fault in the copying would look like detected
    // damage.
    const SpeechModel good = copyOfEnglish(QStringLiteral("good-model"));
    EXPECT_TRUE(PocketSphinxDecoder::loadsSafely(good));
    EXPECT_TRUE(PocketSphinxDecoder::open(good));

    const struct {
        const char* name;
        const char* file;
        int keepBytes; // -1: replace by garbage
    } damages[] = {
        { "garbage-mdef", "mdef", -1 }, // the library would exit the process
        { "cut-mdef", "mdef", 2000000 }, // the library would crash
        { "cut-sendump", "sendump", 5000 }, // the library would crash
        { "half-sendump", "sendump", 1000000 }, // the library would exit or read past the end
        { "garbage-matrices", "transition_matrices", -1 },
        { "cut-means", "means", 1000 },
    };
    for (const auto& d : damages) {
        // A fresh copy each time, so that exactly one file is damaged.
        const SpeechModel model = copyOfEnglish(QString::fromLatin1(d.name));
        const QString path = model.acousticModel + u'/' + QLatin1String(d.file);
        overwrite(path, d.keepBytes < 0 ? QByteArray("garbage\n") : head(path, d.keepBytes));
        // Only loadsSafely is called on the damaged files, since opening them directly could end
        // the test program.
        EXPECT_FALSE(PocketSphinxDecoder::loadsSafely(model)) << d.name;
    }
    // A damaged language model: cut short, or not a model at all.
    for (const qint64 keep : { qint64(100000), qint64(-1) }) {
        SpeechModel model = copyOfEnglish(QStringLiteral("damaged-lm"));
        // Moved into the copy's folder before it is overwritten; the path still named the packaged
        // file.
        model.languageModel = QFileInfo(model.dictionary).path() + QStringLiteral("/language-model.lm.bin");
        overwrite(model.languageModel, keep < 0 ? QByteArray("\\data\\\nngram 1=x\n") : head(good.languageModel, keep));
        EXPECT_FALSE(PocketSphinxDecoder::loadsSafely(model)) << keep;
    }
    // The appended suffix names a file that does not exist, while the rest of the model is intact.
    SpeechModel noDictionary = good;
    noDictionary.dictionary += QStringLiteral(".absent");
    EXPECT_FALSE(PocketSphinxDecoder::loadsSafely(noDictionary));
    EXPECT_FALSE(PocketSphinxDecoder::open(noDictionary));
}
