/*
 * Runs the recogniser from audio input to transcript and checks its texts, cancellation and model
 * status. Pipeline chooses a transcriber and prepares an analyzer, a Feeder thread fills the
 * stream, analyzeSequence consumes it, and the collect coroutine reads the results from the
 * transcriber. Collecting starts before the analysis, and an analyzer is closed with
 * cancelAndFinishNow even when preparing it failed. Two tests install the English model as the
 * user's zh-CN model and remove it at the end.
 */
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include "support/LibriVoxClips.h"
#include "support/SpeechModelFixtures.h"

#include <QDir>
#include <QFile>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace lunavek::platform;
using lunavek::test::LibriVoxClips;

namespace {

const AudioFormat kFormat(16000, 1, SampleFormat::int16, true);

std::shared_ptr<const PcmBuffer> bufferOf(const int16_t* samples, size_t n)
{
    auto buffer = PcmBuffer::make(kFormat, std::uint32_t(n));
    std::copy(samples, samples + n, buffer->channelData<int16_t>(0));
    // The frame length is set to the samples copied, so a short last input reports its true size.
    buffer->setFrameLength(std::uint32_t(n));
    return buffer;
}

// Feeds samples into the stream from a thread of its own, in 100 ms inputs
// stamped by their frame, holding back while the recogniser has a few
// inputs waiting so that none is dropped; finishes the stream at the end
// when `finish` is set.
class Feeder {
public:
    // The thread owns its samples and a reference to the stream, so it depends on nothing that
    // belongs to the caller.
    Feeder(std::shared_ptr<AnalyzerInputStream> stream, std::vector<int16_t> samples, bool finish)
        : m_thread([stream, samples = std::move(samples), finish] {
              // Both loops look at isFinished because cancelling finishes the stream. Without that
              // check the inner loop could wait for ever on four inputs that nobody takes any
              // more, and the join in the destructor would never return.
              for (size_t off = 0; off < samples.size() && !stream->isFinished(); off += 1600) {
                  while (stream->waitingCount() >= 4 && !stream->isFinished())
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const size_t n = std::min<size_t>(1600, samples.size() - off);
                  stream->yield({ bufferOf(samples.data() + off, n), MediaTime { std::int64_t(off), 16000 } });
              }
              if (finish)
                  stream->finish();
          })
    {
    }
    // Destruction blocks until the thread has ended, as a std::thread must be joined before it is
    // destroyed. The call that drains or cancels the stream therefore belongs inside the Feeder's
    // scope.
    ~Feeder() { m_thread.join(); }

private:
    std::thread m_thread;
};

struct Collected {
    std::vector<TranscriptionResult> results;
    std::optional<Error> failure;

    // The last text seen for each start: what a transcript window keeps.
    QString finalText() const
    {
        // A later result with the same start replaces the earlier one: "he was" and then "he was
        // not", both at frame 0, leave only the second. The map is ordered by frame, so the texts
        // join in the order they were spoken.
        std::map<std::int64_t, QString> byStart;
        for (const auto& r : results)
            byStart[r.start.convertScale(16000).value] = r.text;
        QStringList texts;
        for (const auto& [start, text] : byStart)
            texts << text;
        return texts.join(u' ');
    }
};

// Reads until the results end or fail. The coroutine keeps its own reference to the results but
// only a plain pointer to the output, so the Collected must outlive the task; the tests wait for
// the task before it goes out of scope.
Task<> collect(std::shared_ptr<TranscriptionResults> results, Collected* out)
{
    for (;;) {
        auto waiting = results->next(); // named: GCC 12 mishandles awaited temporaries
        auto next = co_await waiting;
        if (!next) {
            out->failure = next.error();
            co_return;
        }
        // An Expected that holds an empty optional is the regular end and leaves failure unset.
        if (!*next)
            co_return;
        out->results.push_back(**next);
    }
}

// Members are destroyed in reverse order, so the recognizer goes last, after the references to the
// transcriber and analyzer it made.
struct Pipeline {
    PocketSphinxRecognizer recognizer;
    std::shared_ptr<SpeechTranscriber> transcriber;
    std::shared_ptr<SpeechAnalyzer> analyzer;
    std::shared_ptr<AnalyzerInputStream> stream = std::make_shared<AnalyzerInputStream>();

    // Chooses the locale's transcriber and prepares an analyzer with the phrases.
    Expected<void> prepare(const QString& locale, const QStringList& phrases, AudioFormat format = kFormat)
    {
        const auto supported
            = QCoro::waitFor(recognizer.supportedLocale(TranscriberKind::speech, SpeechLocale::fromIdentifier(locale)));
        if (!supported)
            return fail(ErrorKind::unsupported, QStringLiteral("unsupported"));
        // Uses the locale that was found and not the one asked for: "en" comes back as "en-US".
        transcriber = recognizer.makeTranscriber(TranscriberKind::speech, *supported);
        analyzer = recognizer.makeAnalyzer({ transcriber }, {});
        // The phrases have to be set before preparing, because a model without a general language
        // model can be prepared only if they contain known words.
        if (auto set = QCoro::waitFor(analyzer->setContext({ phrases })); !set)
            return set;
        return QCoro::waitFor(analyzer->prepareToAnalyze(format));
    }
};

// The transcriber is made without asking whether the locale is supported, so the status of one
// like fr-FR can be queried too.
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
    // A QCoro task runs at once up to its first suspension, so the reader is in place before any
    // audio arrives.
    auto reading = collect(p.transcriber->results(), &collected);
    Expected<void> analysed;
    {
        Feeder feeder(p.stream, clips->samples, true);
        analysed = QCoro::waitFor(p.analyzer->analyzeSequence(p.stream));
    }
    // This wait comes before cancelAndFinishNow, so it returns only if a completed analysis ends
    // the results by itself.
    QCoro::waitFor(reading);
    QCoro::waitFor(p.analyzer->cancelAndFinishNow());

    EXPECT_TRUE(analysed) << qPrintable(analysed.error().message);
    EXPECT_FALSE(collected.failure);
    EXPECT_EQ(collected.finalText(), clips->clipTexts.join(u' '));
    for (const auto& r : collected.results) {
        EXPECT_GE(r.start.seconds(), 0);
        EXPECT_LE(r.start.seconds() + r.duration.seconds(), clips->seconds() + 1e-6);
    }
    const PocketSphinxStatistics statistics = p.recognizer.statistics();
    // Equal durations show that every sample fed was counted and no input was dropped.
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
    // The task is started but not awaited, so that the test can cancel it while it runs.
    auto analysis = p.analyzer->analyzeSequence(p.stream);
    {
        // Half the passage, and the stream is never finished.
        Feeder feeder(p.stream, { clips->samples.begin(), clips->samples.begin() + 16000 * 12 }, false);
        // Events are processed by hand to keep the analysis moving. Six of the twelve seconds are
        // decoded before the cancel, so it strikes in the middle of the work.
        while (p.recognizer.statistics().audioSeconds < 6)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoro::waitFor(p.analyzer->cancelAndFinishNow());
    }
    // Awaited only after the cancel, since an unfinished stream would leave the analysis waiting
    // for more input.
    const Expected<void> analysed = QCoro::waitFor(analysis);
    QCoro::waitFor(reading);
    ASSERT_FALSE(analysed);
    EXPECT_TRUE(analysed.error().isCancellation());
    // The cancellation is reported to whoever awaits the analysis; the reader of the results just
    // sees them end.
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
    const auto prepared = p.prepare(QStringLiteral("en-US"), {}, AudioFormat::standard(48000, 2));
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().kind, ErrorKind::unsupported);
    QCoro::waitFor(p.analyzer->cancelAndFinishNow());
}

TEST(PocketSphinxRecognizer, UserModelsAreInstalledOnlyWhenCompleteAndLoadable)
{
    PocketSphinxRecognizer recognizer;
    EXPECT_FALSE(QCoro::waitFor(
        recognizer.supportedLocale(TranscriberKind::speech, SpeechLocale::fromIdentifier(QStringLiteral("fr-FR")))));
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("fr-FR")), AssetStatus::unsupported);

    const QString root = SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN");
    // A folder left behind by an interrupted run would make the first status differ.
    QDir(root).removeRecursively();
    // Unlike fr-FR, this locale is one the recogniser can serve, but no usable model is present:
    // supported, not yet installed.
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::supported);
    auto transcriber
        = recognizer.makeTranscriber(TranscriberKind::speech, SpeechLocale::fromIdentifier(QStringLiteral("zh-CN")));
    const auto request = QCoro::waitFor(recognizer.assetInstallationRequest({ transcriber }));
    // Two levels are checked: the request itself succeeds, and the pointer it holds is null.
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, nullptr) << "nothing is downloaded";

    // The model is installed anew for each case so that one defect does not carry over to the
    // next. The same recognizer is asked throughout, so its answer has to follow the files and not
    // the first result.
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), true, QStringLiteral("mdef"));
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::supported);
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), true);
    QFile::remove(root + QStringLiteral("/dictionary.dict"));
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::supported);
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), true);
    EXPECT_EQ(statusOf(recognizer, QStringLiteral("zh-CN")), AssetStatus::installed);
    QDir(root).removeRecursively();
}

TEST(PocketSphinxRecognizer, ModelWithoutLanguageModelRunsOnTheScriptAlone)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    // Without the general language model, only one built from the phrases can drive the decoding.
    lunavek::test::installEnglishAsUserModel(QStringLiteral("zh-CN"), false);
    {
        Pipeline p;
        // The single phrase has no dictionary word, so no script model comes about either and
        // preparing must fail.
        const auto prepared = p.prepare(QStringLiteral("zh-CN"), { QStringLiteral("zorblax") });
        EXPECT_FALSE(prepared) << "nothing to recognise with";
        QCoro::waitFor(p.analyzer->cancelAndFinishNow());
    }
    Pipeline p;
    // All the texts are given although only the second clip is played, so its words must be picked
    // out of the whole script.
    ASSERT_TRUE(p.prepare(QStringLiteral("zh-CN"), clips->clipTexts));
    Collected collected;
    auto reading = collect(p.transcriber->results(), &collected);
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
    // Removed so that later tests find zh-CN without a model again.
    QDir(SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN")).removeRecursively();
}
