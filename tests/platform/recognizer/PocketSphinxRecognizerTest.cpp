/*
 * Drives the PocketSphinx recogniser from installed model to recognised text, using recorded
 * LibriVox passages as the speech. In the tests with audio, a Feeder thread pushes samples into
 * the stream, analyzeSequence takes them from it, and collect gathers what the transcriber
 * publishes. Pipeline holds these parts and prepares them, and the tests end each analyzer with
 * cancelAndFinishNow. Three tests install a model as zh-CN under the user models folder and remove
 * it at their end, so they share that folder on disk. The last test runs no recogniser and reads
 * its source files instead.
 */
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "platform/async/ErrorKind.h"
#include "platform/recognizer/PocketSphinxDecoder.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include "platform/i18n/Localization.h"

#include "support/LibriVoxClips.h"
#include "support/QtPrinters.h"
#include "support/ScopedPreferences.h"
#include "support/SpeechModelFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace lunavek::platform;
using lunavek::test::LibriVoxClips;

namespace {

// The rate is repeated as a plain 16000 in the Feeder's time stamps and in finalText, so a change
// here has to be made there too.
const AudioFormat kFormat(16000, 1, SampleFormat::int16, true);

// Copies the samples, so the buffer does not depend on the Feeder's vector once it is in the
// stream. The audio is mono, so n samples are n frames.
std::shared_ptr<const PcmBuffer> bufferOf(const int16_t* samples, size_t n)
{
    auto buffer = PcmBuffer::make(kFormat, std::uint32_t(n));
    std::copy(samples, samples + n, buffer->channelData<int16_t>(0));
    buffer->setFrameLength(std::uint32_t(n));
    return buffer;
}

// Feeds samples into the stream from a thread of its own, in 100 ms inputs
// stamped by their frame, holding back while the recogniser has a few
// inputs waiting so that none is dropped; finishes the stream at the end
// when `finish` is set.
class Feeder {
public:
    // The closure owns the samples and a share of the stream, so the thread uses nothing of the
    // Feeder object or of its caller.
    Feeder(std::shared_ptr<AnalyzerInputStream> stream, std::vector<int16_t> samples, bool finish)
        : m_thread([stream, samples = std::move(samples), finish] {
              // A stream finished from the other side ends the feeding early; the destructor would
              // otherwise have to wait for the whole passage.
              for (size_t off = 0; off < samples.size() && !stream->isFinished(); off += 1600) {
                  // The stream is checked here as well, because after a cancel nobody may take the
                  // waiting inputs and their count alone would never end the wait.
                  while (stream->waitingCount() >= 4 && !stream->isFinished())
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  // The last input may be shorter: 4000 samples go out as 1600, 1600 and 800,
                  // stamped 0, 1600 and 3200 over 16000, which is 0 s, 0.1 s and 0.2 s.
                  const size_t n = std::min<size_t>(1600, samples.size() - off);
                  stream->yield({ bufferOf(samples.data() + off, n), MediaTime { std::int64_t(off), 16000 } });
              }
              if (finish)
                  stream->finish();
          })
    {
    }
    // A std::thread must be joined before it is destroyed. The join waits for the feeding to end,
    // so the stream has to be analysed or finished inside the Feeder's scope.
    ~Feeder() { m_thread.join(); }

private:
    std::thread m_thread;
};

// collect writes here through a plain pointer, so a Collected has to outlive the task that fills
// it.
struct Collected {
    std::vector<TranscriptionResult> results;
    std::optional<Error> failure;

    // The last text seen for each start: what a transcript window keeps.
    QString finalText() const
    {
        // Starts are brought to one time scale so that equal moments share a key, and the map puts
        // them in time order. Results "the" at 0, "the cat" at 0 and "sat" at 16000 give "the cat
        // sat".
        std::map<std::int64_t, QString> byStart;
        for (const auto& r : results)
            byStart[r.start.convertScale(16000).value] = r.text;
        QStringList texts;
        for (const auto& [start, text] : byStart)
            texts << text;
        return texts.join(u' ');
    }
};

Task<> collect(std::shared_ptr<TranscriptionResults> results, Collected* out)
{
    for (;;) {
        auto waiting = results->next(); // named: GCC 12 mishandles awaited temporaries
        auto next = co_await waiting;
        // There are two ways out: an error is kept in failure, while an empty optional is the
        // normal end and leaves failure unset. Results gathered before an error stay in the list.
        if (!next) {
            out->failure = next.error();
            co_return;
        }
        if (!*next)
            co_return;
        out->results.push_back(**next);
    }
}

// Members are destroyed in reverse order, so the recogniser outlives the transcriber and the
// analyzer made from it.
struct Pipeline {
    PocketSphinxRecognizer recognizer;
    std::shared_ptr<SpeechTranscriber> transcriber;
    std::shared_ptr<SpeechAnalyzer> analyzer;
    std::shared_ptr<AnalyzerInputStream> stream = std::make_shared<AnalyzerInputStream>();

    // Chooses the locale's transcriber and prepares an analyzer with the phrases.
    Expected<void> prepare(const QString& locale, const QStringList& phrases, AudioFormat format = kFormat)
    {
        // The supported locale may differ from the one asked for: "en" comes back as en-US. If
        // there is none, transcriber and analyzer stay null; after a later failure they are set,
        // so the caller can still cancel the analyzer.
        const auto supported
            = QCoro::waitFor(recognizer.supportedLocale(TranscriberKind::speech, SpeechLocale::fromIdentifier(locale)));
        if (!supported)
            return fail(ErrorKind::unsupported, QStringLiteral("unsupported"));
        transcriber = recognizer.makeTranscriber(TranscriberKind::speech, *supported);
        analyzer = recognizer.makeAnalyzer({ transcriber }, {});
        // The phrases go in before the analyzer is prepared, because a model without a language
        // model has nothing else to recognise with and preparing it depends on them.
        if (auto set = QCoro::waitFor(analyzer->setContext({ phrases })); !set)
            return set;
        return QCoro::waitFor(analyzer->prepareToAnalyze(format));
    }
};

// Takes the locale as written, without asking supportedLocale first, so that the status of an
// unsupported locale can be read too.
AssetStatus statusOf(PocketSphinxRecognizer& recognizer, const QString& locale)
{
    auto transcriber = recognizer.makeTranscriber(TranscriberKind::dictation, SpeechLocale::fromIdentifier(locale));
    return QCoro::waitFor(recognizer.assetStatus({ transcriber }));
}

} // namespace

TEST(PocketSphinxRecognizer, RecognisesSpeechFedThroughTheStream)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips) << "pocketsphinx-testdata is not installed";
    Pipeline p;
    EXPECT_TRUE(p.recognizer.isTranscriberAvailable(TranscriberKind::speech));
    ASSERT_TRUE(p.prepare(QStringLiteral("en"), clips->clipTexts));
    EXPECT_EQ(p.transcriber->locale().bcp47(), QStringLiteral("en-US"));
    EXPECT_EQ(QCoro::waitFor(p.recognizer.assetStatus({ p.transcriber })), AssetStatus::installed);
    EXPECT_EQ(QCoro::waitFor(p.recognizer.bestAvailableAudioFormat({ p.transcriber })), kFormat);

    Collected collected;
    // Reading is set up before any audio goes in and carries on while waitFor turns the event loop
    // below.
    auto reading = collect(p.transcriber->results(), &collected);
    Expected<void> analysed;
    {
        Feeder feeder(p.stream, clips->samples, true);
        analysed = QCoro::waitFor(p.analyzer->analyzeSequence(p.stream));
    }
    // Waited for before the cancel, so the results have to end by themselves once the stream is
    // finished and analysed.
    QCoro::waitFor(reading);
    QCoro::waitFor(p.analyzer->cancelAndFinishNow());

    // The text after << is evaluated only when the expectation fails, so error() is not read on a
    // success.
    EXPECT_TRUE(analysed) << qPrintable(analysed.error().message);
    EXPECT_FALSE(collected.failure);
    EXPECT_EQ(collected.finalText(), clips->clipTexts.join(u' '));
    for (const auto& r : collected.results) {
        EXPECT_GE(r.start.seconds(), 0);
        EXPECT_LE(r.start.seconds() + r.duration.seconds(), clips->seconds() + 1e-6);
    }
    const PocketSphinxStatistics statistics = p.recognizer.statistics();
    // Counts the audio that reached the decoder; an input dropped on the way would make it shorter
    // than the clips.
    EXPECT_NEAR(statistics.audioSeconds, clips->seconds(), 1e-6);
    EXPECT_GT(statistics.decodingSeconds, 0);
}

TEST(PocketSphinxRecognizer, CancelStopsTheAnalysisAndFinishesTheResults)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    Pipeline p;
    // No word of the context is known: the general model runs alone.
    ASSERT_TRUE(p.prepare(QStringLiteral("en-US"), { QStringLiteral("zorblax quibbleworth") }));

    Collected collected;
    auto reading = collect(p.transcriber->results(), &collected);
    // The task is kept and not waited for, so that the test can cancel while it runs.
    auto analysis = p.analyzer->analyzeSequence(p.stream);
    {
        // Half the passage, and the stream is never finished.
        Feeder feeder(p.stream, { clips->samples.begin(), clips->samples.begin() + 16000 * 12 }, false);
        // Waits until 6 of the 12 seconds are decoded, so the cancel lands in the middle of the
        // work. The events are processed by hand because no waitFor is turning the loop here.
        while (p.recognizer.statistics().audioSeconds < 6)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Has to come before the Feeder goes out of scope: cancelling finishes the stream, which
        // releases a feeding thread that is holding back, and only then can the join return.
        QCoro::waitFor(p.analyzer->cancelAndFinishNow());
    }
    const Expected<void> analysed = QCoro::waitFor(analysis);
    QCoro::waitFor(reading);
    ASSERT_FALSE(analysed);
    EXPECT_TRUE(analysed.error().isCancellation());
    // The cancellation is reported by the analysis alone; the reader of the results sees an
    // ordinary end.
    EXPECT_FALSE(collected.failure);
    EXPECT_TRUE(p.transcriber->results()->isEnded());
    EXPECT_TRUE(p.stream->isFinished());

    // Done for good, and safe to cancel again.
    QCoro::waitFor(p.analyzer->cancelAndFinishNow());
    EXPECT_TRUE(QCoro::waitFor(p.analyzer->prepareToAnalyze(kFormat)).error().isCancellation());
}

TEST(PocketSphinxRecognizer, RejectsAudioFormatsTheModelCannotTake)
{
    Pipeline p;
    // 48 kHz stereo against the 16 kHz mono of kFormat. The refusal comes from prepare, before any
    // audio is fed.
    const auto prepared = p.prepare(QStringLiteral("en-US"), {}, AudioFormat::standard(48000, 2));
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().kind, ErrorKind::unsupported);
    QCoro::waitFor(p.analyzer->cancelAndFinishNow());
}

// Tells three states apart: unsupported for a locale the recogniser does not offer, supported for
// one it offers without a usable model, and installed. One recogniser answers throughout, so its
// status has to follow the changes on disk.
TEST(PocketSphinxRecognizer, UserModelsAreInstalledOnlyWhenCompleteAndLoadable)
{
    PocketSphinxRecognizer recognizer;
    EXPECT_FALSE(QCoro::waitFor(
        recognizer.supportedLocale(TranscriberKind::speech, SpeechLocale::fromIdentifier(QStringLiteral("fr-FR")))));
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("fr-FR")), AssetStatus::unsupported);

    const QString root = SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN");
    // Clears what an earlier run may have left, so that the first status is that of a missing
    // model.
    QDir(root).removeRecursively();
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::supported);
    auto transcriber
        = recognizer.makeTranscriber(TranscriberKind::speech, SpeechLocale::fromIdentifier(QStringLiteral("zh-CN")));
    const auto request = QCoro::waitFor(recognizer.assetInstallationRequest({ transcriber }));
    // Two levels again: the request itself succeeds, and the null pointer inside it means there is
    // nothing to install.
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, nullptr) << "nothing is downloaded";

    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), true, QStringLiteral("mdef"));
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::supported);
    // Installs in full again before the dictionary is removed, so that each check meets one defect
    // only.
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), true);
    QFile::remove(root + QStringLiteral("/dictionary.dict"));
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::supported);
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), true);
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::installed);
    QDir(root).removeRecursively();
}

// The model is the English one under the name zh-CN, which is why English clips are recognised
// with that locale.
TEST(PocketSphinxRecognizer, ModelWithoutLanguageModelRunsOnTheScriptAlone)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), false);
    {
        Pipeline p;
        // The only phrase has no word from the dictionary, and there is no language model to fall
        // back on, so preparing has to fail.
        const auto prepared = p.prepare(QStringLiteral("zh-CN"), { QStringLiteral("zorblax") });
        EXPECT_FALSE(prepared) << "nothing to recognise with";
        QCoro::waitFor(p.analyzer->cancelAndFinishNow());
    }
    // A second pipeline is needed because a cancelled analyzer cannot be prepared again.
    Pipeline p;
    ASSERT_TRUE(p.prepare(QStringLiteral("zh-CN"), clips->clipTexts));
    Collected collected;
    auto reading = collect(p.transcriber->results(), &collected);
    // Only the samples from the second clip's start up to the third's are fed, while the script
    // holds the texts of all clips. The recogniser has to find the passage in the middle of the
    // script and add nothing from its neighbours.
    const size_t secondClip = clips->clipStarts[1];
    const size_t thirdClip = clips->clipStarts[2];
    {
        Feeder feeder(p.stream,
            { clips->samples.begin() + qsizetype(secondClip), clips->samples.begin() + qsizetype(thirdClip) }, true);
        EXPECT_TRUE(QCoro::waitFor(p.analyzer->analyzeSequence(p.stream)));
    }
    QCoro::waitFor(reading);
    QCoro::waitFor(p.analyzer->cancelAndFinishNow());
    EXPECT_EQ(collected.finalText(), clips->clipTexts[1]);
    QDir(SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN")).removeRecursively();
}

// The recogniser's failures reach the fallback notice as they stand, so they
// are in the interface language: a model that has nothing to recognise
// with, and one whose files do not load.
TEST(PocketSphinxRecognizer, FailuresAreInTheInterfaceLanguage)
{
    // Each row gives an interface language and the exact messages expected for the two failures.
    const struct {
        const char* language;
        const char* nothingToRecognise;
        const char* notLoading;
    } languages[] = {
        { "zh-Hans", "语音模型没有语言模型，文稿中也没有它认识的词。",
            "无法加载设备端语音模型，请安装后重试或改用匀速提词。" },
        { "en", "The speech model has no language model, and the script has no word it knows.",
            "The on-device speech model couldn’t be loaded. Install it and try again, or use fixed-speed prompting." },
    };
    lunavek::test::ScopedAppLanguage languageGuard;
    const QString root = SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN");
    for (const auto& l : languages) {
        languageGuard.set(QString::fromLatin1(l.language));
        (void)lunavek::interfaceLanguage(); // what the recogniser's thread reads
        lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), false);
        {
            Pipeline p;
            const auto prepared = p.prepare(QStringLiteral("zh-CN"), { QStringLiteral("zorblax") });
            ASSERT_FALSE(prepared);
            EXPECT_EQ(prepared.error().message, QString::fromUtf8(l.nothingToRecognise));
            QCoro::waitFor(p.analyzer->cancelAndFinishNow());
        }
        // A decoder opened without the check (the model was changed after
        // it): the library reads a dictionary that is not there.
        auto model = *SpeechModelInventory::model(QStringLiteral("zh-CN"));
        // Only this copy of the model is changed. The installed folder keeps its dictionary, so
        // the failure comes from opening the decoder.
        model.dictionary += QStringLiteral(".absent");
        const auto opened = PocketSphinxDecoder::open(model);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message, QString::fromUtf8(l.notLoading));
    }
    QDir(root).removeRecursively();
}

// Every failure text of the recogniser is a key of the tables, looked up
// where the failure is made.
TEST(PocketSphinxRecognizer, EveryFailureTextIsLookedUp)
{
    // Captures what follows the error kind up to the next semicolon, closing brackets included.
    // From fail(ErrorKind::other, message); it takes "message)", so the second pattern is anchored
    // at the front only.
    static const QRegularExpression failure(QStringLiteral(R"re((?:\bfail\s*\(|\{)\s*ErrorKind::\w+\s*,\s*([^;]*))re"));
    // Accepts a single literal passed straight to appLocalizedString, with at least one Chinese
    // character in it, as the keys are Chinese. A variable, a joined text or a purely English
    // literal is reported.
    static const QRegularExpression keyed(QStringLiteral(
        R"re(^appLocalizedString\s*\(\s*QStringLiteral\s*\(\s*"[^"]*[\x{4e00}-\x{9fff}][^"]*"\s*\)\s*\))re"));
    QStringList unkeyed;
    // Counted so that the test cannot pass by finding nothing, for instance after the folder has
    // moved or the way failures are written has changed.
    int failures = 0;
    QDirIterator it(QStringLiteral(LUNAVEK_SOURCE_DIR "/src/platform/recognizer"),
        { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = failure.globalMatch(text); m.hasNext();) {
            const QString message = m.next().captured(1).simplified();
            ++failures;
            if (!keyed.match(message).hasMatch())
                unkeyed << QFileInfo(f.fileName()).fileName() + QStringLiteral(": ") + message;
        }
    }
    EXPECT_GT(failures, 0) << "the pattern finds no failure at all";
    EXPECT_TRUE(unkeyed.isEmpty()) << "failure texts that are not keys of the tables:\n"
                                   << unkeyed.join(u'\n').toStdString();
}
