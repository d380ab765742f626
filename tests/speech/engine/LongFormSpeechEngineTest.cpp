/*
 * Runs LongFormSpeechEngine against a FakeSpeechRecognizer whose answers can be set, whose steps
 * can be held and released, and which logs the calls it gets. EngineTest records the engine's
 * callbacks in order as strings, and a StartProbe keeps the outcome of each start. Time moves only
 * by hand, through the ManualClock or the ManualScheduler that drives the health loop. Much of the
 * engine's work arrives through the Qt event queue, so tests call drainEvents before they compare.
 * Most of them fix the order of events around overlapping starts, stops and clean-ups.
 */
#include "speech/LongFormSpeechEngine.h"
#include "platform/async/ErrorKind.h"

#include "speech/SpeechErrors.h"
#include "support/FakeSpeechRecognizer.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace lunavek;
using namespace lunavek::platform;
using lunavek::test::FakeSpeechAnalyzer;
using lunavek::test::FakeSpeechRecognizer;
using lunavek::test::RecognizerStep;

namespace {

using StartResult = Expected<LongFormSpeechEngine::SinkPointer>;

// The outcome of one start, once it has come.
struct StartProbe {
    // Two layers: the optional is empty while the start is pending, and the Expected inside holds
    // either the sink or the error.
    std::optional<StartResult> result;
    bool done() const { return result.has_value(); }
    bool succeeded() const { return done() && result->has_value(); }
    bool cancelled() const { return done() && !result->has_value() && result->error().isCancellation(); }
    // Gives a default Error while the start is pending or after it succeeded, so a comparison with
    // the expected error fails instead of reading a value that is not there.
    Error error() const { return done() && !result->has_value() ? result->error() : Error {}; }
    LongFormSpeechEngine::SinkPointer sink() const { return succeeded() ? **result : nullptr; }
};

// Handling one event may post another, so a result can need several passes to reach its callback.
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A coroutine that runs up to its first real wait before the call returns. The strings, the token
// and the probe are taken by value so that they live in its frame. The engine is a reference and
// is not touched after the await, which lets a test destroy the engine while a start is pending.
Task<> runStart(LongFormSpeechEngine& engine, QString locale, QStringList phrases, CancelToken token,
    std::shared_ptr<StartProbe> out)
{
    out->result = co_await engine.start(std::move(locale), std::move(phrases), std::move(token));
}

QString phaseName(SpeechPipelinePhase phase)
{
    // There is no default case, so a compiler can warn when a phase is added without a name here.
    switch (phase) {
    case SpeechPipelinePhase::idle:
        return QStringLiteral("idle");
    case SpeechPipelinePhase::preparing:
        return QStringLiteral("preparing");
    case SpeechPipelinePhase::downloadingModel:
        return QStringLiteral("downloadingModel");
    case SpeechPipelinePhase::ready:
        return QStringLiteral("ready");
    case SpeechPipelinePhase::recovering:
        return QStringLiteral("recovering");
    }
    return {};
}

// Two of these with the same message compare equal, which is how tests show that an error passed
// through the engine unchanged.
Error platformError(const char* message)
{
    return Error { ErrorKind::other, QString::fromUtf8(message) };
}

// Keeps the order of the log and matches from the start of an entry, so "finished" does not pick
// up "cancelAndFinish#1".
QStringList entriesStartingWith(const QStringList& log, const QString& prefix)
{
    QStringList out;
    for (const QString& entry : log)
        if (entry.startsWith(prefix))
            out << entry;
    return out;
}

// Every sample has the same value, so the root mean square is that value and the level is 12 times
// it: 0.05 gives 0.6. Filling without a stride is right because the format has one channel.
std::shared_ptr<PcmBuffer> tone(std::uint32_t frames, float value)
{
    auto buffer = PcmBuffer::make(AudioFormat::standard(16000, 1), frames);
    buffer->setFrameLength(frames);
    std::fill_n(buffer->channelData<float>(0), frames, value);
    return buffer;
}

struct EngineTest : ::testing::Test {
    ManualClock clock { 1000.0 };
    // The scheduler moves this clock as it advances, so timers and uptimes stay in step. Advancing
    // the clock alone runs no timers.
    ManualScheduler scheduler { &clock };
    std::shared_ptr<FakeSpeechRecognizer> fake = std::make_shared<FakeSpeechRecognizer>();
    // Destroyed after the events list, which is declared below it. That works because the engine
    // makes no callbacks while it is being destroyed, as a test near the end checks.
    std::unique_ptr<LongFormSpeechEngine> engine;
    // Every callback in order: "phase:ready", "activity:zero",
    // "activity:0.5/1/0", "transcript:…", "failure:…".
    QStringList events;

    void SetUp() override { makeEngine(); }

    // A test that replaces the fake must call this again, since the engine got its recognizer when
    // it was built. The callbacks belong to the engine and have to be set anew.
    void makeEngine()
    {
        engine = std::make_unique<LongFormSpeechEngine>(fake, clock, scheduler);
        engine->onPhase = [this](SpeechPipelinePhase p) { events << QStringLiteral("phase:") + phaseName(p); };
        engine->onAudioActivity = [this](const SpeechAudioActivity& a) {
            // The zero activity gets a name of its own; any other prints as level, receiving and
            // voice, with the two flags as 1 or 0.
            events << (a == SpeechAudioActivity::zero()
                    ? QStringLiteral("activity:zero")
                    : QStringLiteral("activity:%1/%2/%3").arg(a.level).arg(a.receivingAudio).arg(a.detectingVoice));
        };
        engine->onTranscript = [this](const QString& t) { events << QStringLiteral("transcript:") + t; };
        engine->onFailure = [this](const Error& e) { events << QStringLiteral("failure:") + e.message; };
    }

    // Returns as soon as the start first waits, so the probe may still be empty. A test can then
    // act in the middle of the start.
    std::shared_ptr<StartProbe> start(
        QString locale = QStringLiteral("en-US"), QStringList phrases = {}, CancelToken token = CancelToken::none())
    {
        auto out = std::make_shared<StartProbe>();
        runStart(*engine, std::move(locale), std::move(phrases), std::move(token), out);
        return out;
    }

    // A run that reached ready, with its sink switched on.
    LongFormSpeechEngine::SinkPointer startRunning()
    {
        auto result = start();
        drainEvents();
        // An ASSERT returns without a value and cannot be used in a function that returns one, so
        // the check is an EXPECT and the null return covers the failure.
        EXPECT_TRUE(result->succeeded());
        auto sink = result->sink();
        if (!sink)
            return nullptr;
        // The engine hands the sink over switched off. Switching it on also begins the period
        // after which missing audio is reported.
        sink->setEnabled(true);
        // Drops the phases of the start itself, so tests compare only what happens while running.
        events.clear();
        return sink;
    }

    QStringList phases() const { return entriesStartingWith(events, QStringLiteral("phase:")); }
};

} // namespace

TEST_F(EngineTest, ChoosesTheTranscriberForTheCandidateLocale)
{
    struct Case {
        const char* name;
        const char* locale;
        bool speechAvailable;
        QHash<QString, QString> speech;
        QHash<QString, QString> dictation;
        QStringList transcriber; // the makeTranscriber entry, or empty for unsupportedLocale
    };
    // An offered locale counts only if its language matches the one asked for. In the second row,
    // en-US is offered fr-FR for full speech and refused, then en-GB for dictation and accepted.
    // An empty identifier has no language to match, so ja-JP will do; "und" is refused although it
    // is the only offer.
    const Case cases[] = {
        { "full transcriber, equivalent locale", "en_GB", true, { { "en-GB", "en-US" } }, {},
            { "makeTranscriber(speech, en-US)" } },
        { "other language falls back to dictation", "en-US", true, { { "en-US", "fr-FR" } }, { { "en-US", "en-GB" } },
            { "makeTranscriber(dictation, en-GB)" } },
        { "full transcriber unavailable", "zh-CN", false, { { "*", "zh-CN" } }, { { "zh-CN", "zh-Hans-CN" } },
            { "makeTranscriber(dictation, zh-Hans-CN)" } },
        { "no identifier language takes any offer", "", true, { { "*", "ja-JP" } }, {},
            { "makeTranscriber(speech, ja-JP)" } },
        { "candidate without language is refused", "en-US", true, { { "*", "und" } }, { { "*", "und-US" } }, {} },
        { "neither kind supports it", "xx-YY", true, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case gives an empty log, so makeTranscriber entries of earlier cases
        // cannot be counted.
        fake = std::make_shared<FakeSpeechRecognizer>();
        fake->speechTranscriberAvailable = c.speechAvailable;
        fake->speechLocales = c.speech;
        fake->dictationLocales = c.dictation;
        makeEngine();
        events.clear();
        auto result = start(QString::fromUtf8(c.locale));
        drainEvents();
        ASSERT_TRUE(result->done());
        EXPECT_EQ(entriesStartingWith(fake->log(), QStringLiteral("makeTranscriber")), c.transcriber);
        if (c.transcriber.isEmpty()) {
            ASSERT_FALSE(result->succeeded());
            EXPECT_EQ(result->error(), makeSpeechError(LongFormSpeechError::unsupportedLocale));
            // A start reports idle first and preparing next, even on a new engine.
            EXPECT_EQ(phases(), (QStringList { "phase:idle", "phase:preparing" }));
        } else {
            EXPECT_TRUE(result->succeeded());
        }
        if (!c.speechAvailable) {
            // When full speech is unavailable the engine must not even ask for its locales.
            EXPECT_TRUE(entriesStartingWith(fake->log(), QStringLiteral("supportedLocale(speech")).isEmpty());
        }
    }
}

TEST_F(EngineTest, ReservesALocaleOnlyOnceAndAFailedReservationFailsTheStart)
{
    // Written with an underscore while the start asks for "en-US": the two must count as the same
    // locale, or it would be reserved twice.
    fake->reserved = { SpeechLocale::fromIdentifier("en_US") };
    auto first = start();
    drainEvents();
    EXPECT_TRUE(first->succeeded());
    EXPECT_TRUE(entriesStartingWith(fake->log(), QStringLiteral("reserve(")).isEmpty());

    fake->reserved.clear();
    fake->reserveError = platformError("inventory full");
    fake->dictationLocales = { { "*", "en-US" } }; // dictation would have worked
    auto second = start();
    drainEvents();
    ASSERT_TRUE(second->done());
    EXPECT_EQ(second->error(), platformError("inventory full"));
    // A failed reservation ends the start at once; only an unsupported locale leads on to
    // dictation.
    EXPECT_TRUE(entriesStartingWith(fake->log(), QStringLiteral("supportedLocale(dictation")).isEmpty());
    // The first run was still going when the second start began, so this also shows that a failed
    // start does not leave the earlier run alive.
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(EngineTest, InstallsMissingAssetsOrFailsWhenTheyStayMissing)
{
    struct Case {
        const char* name;
        std::deque<AssetStatus> statuses;
        bool offersRequest;
        std::optional<Error> downloadError;
        QStringList inventoryCalls;
        QStringList phases;
        std::optional<Error> failure;
    };
    const QStringList readyPhases { "phase:idle", "phase:preparing", "phase:ready" };
    // Two rows begin with the same missing status and differ in whether there is something to
    // install. The engine asks for the status again after the attempt and goes by that answer. The
    // third row also shows downloadingModel reported before it is known whether a request exists;
    // in the last, a failed download ends the start without a second query.
    const Case cases[] = {
        { "installed", { AssetStatus::installed }, true, std::nullopt, { "assetStatus" }, readyPhases, std::nullopt },
        { "missing, then installed", { AssetStatus::supported }, true, std::nullopt,
            { "assetStatus", "installationRequest", "download", "assetStatus" },
            { "phase:idle", "phase:preparing", "phase:downloadingModel", "phase:ready" }, std::nullopt },
        { "missing, nothing to install", { AssetStatus::supported }, false, std::nullopt,
            { "assetStatus", "installationRequest", "assetStatus" },
            { "phase:idle", "phase:preparing", "phase:downloadingModel" },
            makeSpeechError(LongFormSpeechError::modelUnavailable) },
        { "download fails", { AssetStatus::downloading }, true, platformError("offline"),
            { "assetStatus", "installationRequest", "download" },
            { "phase:idle", "phase:preparing", "phase:downloadingModel" }, platformError("offline") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = std::make_shared<FakeSpeechRecognizer>();
        fake->statuses = c.statuses;
        fake->offersInstallationRequest = c.offersRequest;
        fake->downloadError = c.downloadError;
        makeEngine();
        events.clear();
        auto result = start();
        drainEvents();
        ASSERT_TRUE(result->done());
        QStringList inventory;
        for (const QString& entry : fake->log())
            if (entry == "assetStatus" || entry == "installationRequest" || entry == "download")
                inventory << entry;
        EXPECT_EQ(inventory, c.inventoryCalls);
        EXPECT_EQ(phases(), c.phases);
        if (c.failure) {
            ASSERT_FALSE(result->succeeded());
            EXPECT_EQ(result->error(), *c.failure);
        } else {
            EXPECT_TRUE(result->succeeded());
        }
    }
}

TEST_F(EngineTest, PreparesTheAnalyzerWithTheFirst100PhrasesAndTheBestFormat)
{
    QStringList phrases;
    for (int i = 0; i < 150; ++i)
        phrases << QStringLiteral("line %1").arg(i);
    // A rate other than the 16 kHz used elsewhere, so the checks below show that the recognizer's
    // answer reached both the analyzer and the sink.
    fake->bestFormat = AudioFormat::standard(22050, 1);
    auto result = start(QStringLiteral("en-US"), phrases);
    drainEvents();
    ASSERT_TRUE(result->succeeded());
    auto analyzer = fake->lastAnalyzer();
    ASSERT_TRUE(analyzer);
    EXPECT_EQ(analyzer->context()->contextualStrings, phrases.mid(0, 100));
    EXPECT_EQ(analyzer->preparedFormat(), AudioFormat::standard(22050, 1));
    EXPECT_EQ(analyzer->options().priority, AnalyzerPriority::userInitiated);
    EXPECT_EQ(analyzer->options().modelRetention, ModelRetention::lingering);
    EXPECT_EQ(result->sink()->analyzerFormat(), AudioFormat::standard(22050, 1));
    EXPECT_FALSE(result->sink()->snapshot().enabled); // the caller switches it on
    EXPECT_TRUE(analyzer->isAnalyzing());
    EXPECT_TRUE(engine->isRunning());

    auto none = start(QStringLiteral("en-US"), {});
    drainEvents();
    ASSERT_TRUE(none->succeeded());
    // Without phrases a context is still set, with an empty list.
    EXPECT_TRUE(fake->lastAnalyzer()->context()->contextualStrings.isEmpty());
}

TEST_F(EngineTest, FailsWithoutAUsableAudioFormat)
{
    // The first value is no format at all, the second a format with a rate of 10 billion Hz. Both
    // must end in the same error.
    for (std::optional<AudioFormat> format :
        { std::optional<AudioFormat>(), std::optional(AudioFormat::standard(1e10, 1)) }) {
        fake->bestFormat = format;
        auto result = start();
        drainEvents();
        ASSERT_TRUE(result->done());
        EXPECT_EQ(result->error(), makeSpeechError(LongFormSpeechError::audioFormatUnavailable));
        EXPECT_FALSE(engine->isRunning());
    }
}

TEST_F(EngineTest, PreparationFailuresPassThroughAndLeaveTheEngineStopped)
{
    fake->prepareError = platformError("no model");
    auto result = start();
    drainEvents();
    EXPECT_EQ(result->error(), platformError("no model"));
    EXPECT_FALSE(engine->isRunning());
    // Preparation is a late step, so this checks that no sink from the failed start stays behind.
    EXPECT_FALSE(engine->sink());
}

TEST_F(EngineTest, StopDuringAnyWaitOfTheStartCancelsItAndNeverReportsReady)
{
    for (RecognizerStep step : { RecognizerStep::supportedLocale, RecognizerStep::reserveLocale,
             RecognizerStep::assetStatus, RecognizerStep::setContext, RecognizerStep::prepare }) {
        SCOPED_TRACE(int(step));
        fake = std::make_shared<FakeSpeechRecognizer>();
        makeEngine();
        fake->hold(step);
        auto result = start();
        // No events are processed before this check. It proves that the start is inside this very
        // step when the stop comes, so each round tests the wait it names.
        ASSERT_TRUE(fake->isWaiting(step));
        engine->stop();
        // The step itself now succeeds, so a cancelled result can come only from the stop.
        fake->release(step);
        drainEvents();
        EXPECT_TRUE(result->cancelled());
        EXPECT_FALSE(phases().contains("phase:ready"));
        EXPECT_FALSE(engine->isRunning());
        if (step == RecognizerStep::prepare) {
            // The prepared analyzer is finished and its sink closed.
            EXPECT_EQ(entriesStartingWith(fake->log(), QStringLiteral("finished")), QStringList { "finished#1" });
        }
    }
}

TEST_F(EngineTest, ACancelledTokenEndsTheStartAtItsNextCheck)
{
    CancelToken token;
    fake->hold(RecognizerStep::assetStatus);
    auto result = start(QStringLiteral("en-US"), {}, token);
    // Copies of a token share their state, so cancelling this one reaches the copy inside the
    // start. The engine itself is not stopped here.
    token.cancel();
    fake->release(RecognizerStep::assetStatus);
    drainEvents();
    EXPECT_TRUE(result->cancelled());
    EXPECT_FALSE(phases().contains("phase:ready"));
}

TEST_F(EngineTest, AStartWaitsForThePreviousAnalyzerToFinish)
{
    startRunning();
    fake->hold(RecognizerStep::cancelAndFinish);
    fake->clearLog();
    auto second = start();
    // The only entry is the clean-up of the first run: the second start has not yet asked the
    // recognizer for anything.
    EXPECT_EQ(fake->log(), (QStringList { "cancelAndFinish#1" }));
    EXPECT_FALSE(second->done());

    // A stop while the start waits for that clean-up cancels it.
    auto third = start();
    // The third start had already overtaken the second; this stop makes the third stale as well,
    // so both end cancelled.
    engine->stop();
    fake->release(RecognizerStep::cancelAndFinish);
    drainEvents();
    EXPECT_TRUE(second->cancelled());
    EXPECT_TRUE(third->cancelled());
    EXPECT_FALSE(phases().contains("phase:ready"));
    // Looks at the first two entries, which shows that no step of a waiting start came between the
    // beginning and the end of the clean-up.
    EXPECT_EQ(fake->log().first(2), (QStringList { "cancelAndFinish#1", "finished#1" }));

    auto fourth = start();
    drainEvents();
    EXPECT_TRUE(fourth->succeeded());
    EXPECT_TRUE(engine->cleanupTask().isComplete());
}

TEST_F(EngineTest, StopsChainTheirCleanUpsSoAnalyzersFinishOneAtATime)
{
    startRunning();
    fake->hold(RecognizerStep::cancelAndFinish);
    engine->stop();
    // Start and stop again while analyzer 1 is still finishing: the start
    // waits, so analyzer 2 does not exist yet.
    auto waiting = start();
    EXPECT_EQ(fake->analyzerCount(), 1);
    fake->release(RecognizerStep::cancelAndFinish);
    drainEvents();
    ASSERT_TRUE(waiting->succeeded());
    // Releasing a step ends its hold, so it has to be set again for analyzer 2.
    fake->hold(RecognizerStep::cancelAndFinish);
    engine->stop(); // analyzer 2
    auto third = start(); // waits for 2, then runs 3
    EXPECT_EQ(fake->analyzerCount(), 2);
    fake->release(RecognizerStep::cancelAndFinish);
    drainEvents();
    EXPECT_TRUE(third->succeeded());
    EXPECT_EQ(fake->analyzerCount(), 3);
    // Three analyzers but two clean-ups, because the third is still running.
    EXPECT_EQ(entriesStartingWith(fake->log(), QStringLiteral("cancelAndFinish")).size(), 2);
}

TEST_F(EngineTest, ASupersededStartFinishesItsAnalyzerBehindTheOtherCleanUps)
{
    // Two starts both reach preparation; the first is overtaken by the
    // second. Its analyzer must finish in the clean-up order, not alongside
    // the analyzer of the run that replaced it.
    fake->hold(RecognizerStep::prepare);
    auto first = start();
    auto second = start();
    ASSERT_EQ(fake->analyzerCount(), 2);
    // Set before prepare is released, so the overtaken start gets stuck while finishing analyzer 1
    // and the order of the clean-ups can be seen.
    fake->hold(RecognizerStep::cancelAndFinish);
    fake->release(RecognizerStep::prepare);
    drainEvents();
    ASSERT_TRUE(second->succeeded());
    EXPECT_FALSE(first->done()); // still finishing analyzer 1
    engine->stop(); // drops analyzer 2
    // The clean-up of analyzer 1 has begun and been logged already, so the list below opens with
    // its end.
    fake->clearLog();
    fake->release(RecognizerStep::cancelAndFinish);
    drainEvents();
    EXPECT_TRUE(first->cancelled());
    // cancelAndFinish#2 follows finished#1: the stop queued analyzer 2 behind the clean-up that
    // was under way.
    EXPECT_EQ(fake->log(), (QStringList { "finished#1", "cancelAndFinish#2", "finished#2" }));
}

TEST_F(EngineTest, AnEarlierStartEndsAtItsNextCheckAndTheLaterDoesNotWaitForIt)
{
    fake->hold(RecognizerStep::assetStatus);
    auto first = start();
    fake->release(RecognizerStep::assetStatus);
    drainEvents();
    EXPECT_TRUE(first->succeeded()); // nothing overtook it

    fake->hold(RecognizerStep::supportedLocale);
    // Holding two steps lets the earlier start be walked forward: releasing the locale takes it on
    // to the format, where the later one catches up with it.
    fake->hold(RecognizerStep::bestFormat);
    auto earlier = start();
    fake->release(RecognizerStep::supportedLocale);
    // The earlier start waits for the format; a later start overtakes it
    // and waits there too.
    auto again = start();
    fake->hold(RecognizerStep::cancelAndFinish);
    fake->release(RecognizerStep::bestFormat);
    drainEvents();
    // The earlier one prepared an analyzer, found itself overtaken and is
    // finishing it; the later one did not wait for that.
    EXPECT_FALSE(earlier->done());
    EXPECT_TRUE(again->succeeded());
    // One comes from the first start and one from the last; the overtaken start adds none.
    EXPECT_EQ(phases().count("phase:ready"), 2);
    fake->release(RecognizerStep::cancelAndFinish);
    // No events are drained before this check, so releasing the clean-up resumes the earlier start
    // and runs it to its end within the call.
    EXPECT_TRUE(earlier->cancelled());
}

TEST_F(EngineTest, DownloadingModelIsNotReportedOnceTheStartIsStale)
{
    // A missing model would normally lead on to downloadingModel, so the empty list below shows
    // that the stale start ended before it.
    fake->statuses = { AssetStatus::supported };
    fake->hold(RecognizerStep::assetStatus);
    auto result = start();
    engine->stop();
    // Removes what the start and the stop reported themselves; whatever comes after is from the
    // stale start.
    events.clear();
    fake->release(RecognizerStep::assetStatus);
    drainEvents();
    EXPECT_TRUE(result->cancelled());
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
}

TEST_F(EngineTest, ResultsBecomeTheRunningWindow)
{
    startRunning();
    auto analyzer = fake->lastAnalyzer();
    analyzer->emitResult(QStringLiteral("  "), 0.0, 0.5); // blank with an empty window: nothing
    drainEvents();
    EXPECT_TRUE(events.isEmpty());
    clock.advance(2);
    // The numbers are start and duration in seconds. "good morning" starts at 0.0 like "good" and
    // replaces it, while "everyone" starts at 1.0, where that one ends, and is added.
    analyzer->emitResult(QStringLiteral("good"), 0.0, 0.5);
    analyzer->emitResult(QStringLiteral("good morning"), 0.0, 1.0);
    analyzer->emitResult(QStringLiteral("everyone"), 1.0, 0.8);
    analyzer->emitResult(QStringLiteral("\n"), 2.0, 0.5); // blank: the window again
    drainEvents();
    EXPECT_EQ(events,
        (QStringList { "transcript:good", "transcript:good morning", "transcript:good morning everyone",
            "transcript:good morning everyone" }));
    // Every result that counted came after the clock moved from 1000 to 1002.
    EXPECT_EQ(engine->lastResultUptime(), 1002.0);

    // A result that arrives after a stop moves nothing.
    analyzer->emitResult(QStringLiteral("late"), 3.0, 0.5);
    // The late result is queued but not delivered. Moving the clock to 1003 makes it visible if
    // that result still changed lastResultUptime after the stop.
    clock.advance(1);
    engine->stop();
    events.clear();
    drainEvents();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(engine->lastResultUptime(), 1002.0);
    EXPECT_TRUE(engine->transcriptAccumulator().isEmpty());
}

TEST_F(EngineTest, AFailureWhileRunningStopsFirstThenReportsOnce)
{
    struct Case {
        const char* name;
        // Gets the fixture, the running analyzer and its sink, so that a case can break any of the
        // three.
        std::function<void(EngineTest&, FakeSpeechAnalyzer&, AnalyzerAudioSink&)> cause;
        Error error;
    };
    const Case cases[] = {
        { "results fail",
            [](EngineTest&, FakeSpeechAnalyzer& a, AnalyzerAudioSink&) { a.failResults(platformError("decoder")); },
            platformError("decoder") },
        { "analysis fails",
            [](EngineTest&, FakeSpeechAnalyzer& a, AnalyzerAudioSink&) { a.failAnalysis(platformError("engine")); },
            platformError("engine") },
        { "audio cannot be converted",
            [](EngineTest&, FakeSpeechAnalyzer&, AnalyzerAudioSink& sink) {
                // No converter exists for a fractional rate, so each append fails. Twelve of them
                // pass the sink's limit of eight, and still one failure may be reported.
                auto odd = PcmBuffer::make(AudioFormat::standard(8000.5, 1), 80);
                odd->setFrameLength(80);
                // Fed from another thread, as the microphone tap does.
                std::thread tap([&] {
                    for (int i = 0; i < 12; ++i)
                        sink.append(*odd);
                });
                tap.join();
            },
            makeSpeechError(LongFormSpeechError::audioConversionFailed) },
        { "audio goes missing", [](EngineTest& t, FakeSpeechAnalyzer&, AnalyzerAudioSink&) { t.scheduler.advance(6); },
            makeSpeechError(LongFormSpeechError::audioInputMissing) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same engine is started again after each failure, so the loop also checks that a
        // failure does not block the next run.
        auto sink = startRunning();
        ASSERT_TRUE(sink);
        auto analyzer = fake->lastAnalyzer();
        c.cause(*this, *analyzer, *sink);
        drainEvents();
        scheduler.advance(1); // anything the loop would still do
        drainEvents();
        const QStringList tail { "phase:idle", "activity:zero", "failure:" + c.error.message };
        // The missing-audio case publishes activity before it fails, so there may be more than
        // three events; just the last three are compared.
        ASSERT_GE(events.size(), 3);
        // The engine is idle before the failure callback runs, so an owner that reacts to the
        // failure finds the run already over.
        EXPECT_EQ(events.mid(events.size() - 3), tail);
        EXPECT_EQ(entriesStartingWith(events, "failure:").size(), 1);
        EXPECT_FALSE(engine->isRunning());
        EXPECT_TRUE(sink->snapshot().finished);
    }
}

TEST_F(EngineTest, StaleFailuresAreDropped)
{
    auto sink = startRunning();
    // Kept across the stop, since lastAnalyzer will return the second run's analyzer afterwards.
    auto analyzer = fake->lastAnalyzer();
    engine->stop();
    startRunning();
    events.clear();
    analyzer->failResults(platformError("old run"));
    analyzer->failAnalysis(platformError("old run"));
    drainEvents();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(engine->isRunning());
}

TEST_F(EngineTest, HealthLoopPublishesActivityFourTimesASecond)
{
    auto sink = startRunning();
    // The loop starts its interval with the run, so this buffer arrives at 0.1 s and is 0.15 s old
    // at the first pass.
    scheduler.advance(0.1);
    sink->append(*tone(1600, 0.05f)); // rms 0.05: voice, level 0.6
    scheduler.advance(0.1);
    EXPECT_TRUE(events.isEmpty()); // first pass at 0.25 s
    scheduler.advance(0.05);
    EXPECT_EQ(events, QStringList { "activity:0.6/1/1" });
    // Passes at 0.5, 0.75 and 1.0 s see the audio 0.4, 0.65 and 0.9 s old. Voice is still reported
    // at 0.65 s and gone at 0.9 s.
    scheduler.advance(0.75); // audio 0.9 s old: voice over, still receiving
    EXPECT_EQ(events, (QStringList { "activity:0.6/1/1", "activity:0.6/1/1", "activity:0.6/1/1", "activity:0.6/1/0" }));
    scheduler.advance(0.25); // audio 1.15 s old
    EXPECT_EQ(events.last(), "activity:zero");
    sink->setEnabled(false);
    sink->append(*tone(1600, 0.05f)); // dropped while off
    scheduler.advance(0.25);
    EXPECT_EQ(events.last(), "activity:zero");

    engine->stop();
    drainEvents();
    // The stop reports idle and zero activity itself; they are cleared so that only a loop still
    // running could add events.
    events.clear();
    scheduler.advance(2);
    EXPECT_TRUE(events.isEmpty()); // the loop ended with the run
}

TEST_F(EngineTest, MissingAudioIsReportedFiveSecondsAfterTheSwitchOnOrTheLastBuffer)
{
    engine->onAudioActivity = nullptr; // the checks run without it
    auto sink = startRunning();
    scheduler.advance(2.0);
    sink->setEnabled(false);
    scheduler.advance(30.0); // a paused feed is never missing audio
    // Switching on again starts the five seconds anew, at 32 s into the run.
    sink->setEnabled(true);
    scheduler.advance(2.0);
    // Too quiet for voice, yet it counts as audio. It arrives at 34 s and moves the deadline from
    // 37 to 39 s, so the quiet check at 38.75 s would fail if the switch-on alone were counted.
    sink->append(*tone(160, 0.001f));
    scheduler.advance(4.75); // 4.75 s after the last buffer
    EXPECT_TRUE(events.isEmpty());
    scheduler.advance(0.25);
    drainEvents();
    EXPECT_EQ(
        events, (QStringList { "phase:idle", "failure:" + errorDescription(LongFormSpeechError::audioInputMissing) }));
}

TEST_F(EngineTest, RecognitionStallsAfterTwelveSecondsOfVoiceWithoutAResult)
{
    engine->onAudioActivity = nullptr;
    auto sink = startRunning();
    auto analyzer = fake->lastAnalyzer();
    auto speak = [&](double seconds) {
        // Voice-level audio every 0.1 s, then the health passes on the way.
        for (int i = 0; i < int(std::lround(seconds * 10)); ++i) {
            sink->append(*tone(1600, 0.1f));
            scheduler.advance(0.1);
        }
    };
    speak(10.0);
    analyzer->emitResult(QStringLiteral("hello"), 0, 1); // a result restarts the count
    drainEvents();
    events.clear();
    // With the ten seconds before the result, this makes 21 s of voice; only the 11 since the
    // result may count, or the stall would be reported here.
    speak(11.0);
    // A pause that a pass sees as 1.0 s or more without voice ends the wait
    // (the passes before that still count it).
    scheduler.advance(1.25);
    EXPECT_TRUE(events.isEmpty()) << ::testing::PrintToString(events);
    EXPECT_FALSE(engine->waitingForResultSince());
    speak(1.0);
    const auto since = engine->waitingForResultSince();
    ASSERT_TRUE(since);
    double failedAt = 0;
    engine->onFailure = [&](const Error& e) {
        events << QStringLiteral("failure:") + e.message;
        // Taken inside the callback, because speak goes on moving the clock after the failure.
        failedAt = clock.uptime();
    };
    // Together with the second before it this stays just under twelve; the next half second
    // crosses the limit.
    speak(10.8);
    EXPECT_TRUE(events.isEmpty()) << ::testing::PrintToString(events);
    speak(0.5);
    drainEvents();
    EXPECT_EQ(
        events, (QStringList { "phase:idle", "failure:" + errorDescription(LongFormSpeechError::recognitionStalled) }));
    // The first pass once 12 s have passed since the voice that began the wait.
    EXPECT_GE(failedAt - *since, 12.0);
    // The passes are 0.25 s apart, so the report can come at most that much after the limit.
    EXPECT_LT(failedAt - *since, 12.25);
}

TEST_F(EngineTest, DestroyingTheEngineStopsItAndKeepsTheAnalyzerUntilItHasFinished)
{
    auto sink = startRunning();
    // A weak pointer, so that the test does not keep the analyzer alive itself and can see when
    // the clean-up lets it go.
    std::weak_ptr<FakeSpeechAnalyzer> analyzer = fake->lastAnalyzer();
    fake->hold(RecognizerStep::cancelAndFinish);
    engine.reset();
    EXPECT_TRUE(events.isEmpty()); // no callbacks into a departing owner
    EXPECT_TRUE(sink->snapshot().finished);
    EXPECT_TRUE(fake->isWaiting(RecognizerStep::cancelAndFinish));
    EXPECT_FALSE(analyzer.expired()); // the clean-up holds it while it finishes

    // An audio thread still feeding the old sink touches nothing.
    std::thread tap([sink] {
        auto odd = PcmBuffer::make(AudioFormat::standard(8000.5, 1), 80);
        odd->setFrameLength(80);
        // A finished sink ignores this switch-on, so the ten failing buffers below, though more
        // than eight, report nothing.
        sink->setEnabled(true);
        for (int i = 0; i < 10; ++i)
            sink->append(*odd);
    });
    tap.join();
    fake->release(RecognizerStep::cancelAndFinish);
    drainEvents();
    EXPECT_TRUE(analyzer.expired());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(EngineTest, AStartPendingWhenTheEngineGoesAwayEndsCancelledAndFinishesItsAnalyzer)
{
    fake->hold(RecognizerStep::prepare);
    auto result = start();
    std::weak_ptr<FakeSpeechAnalyzer> analyzer = fake->lastAnalyzer();
    engine.reset();
    // Clears what the start reported before the engine went; the resumed start must add nothing.
    events.clear();
    fake->release(RecognizerStep::prepare);
    drainEvents();
    EXPECT_TRUE(result->cancelled());
    EXPECT_EQ(entriesStartingWith(fake->log(), "finished"), QStringList { "finished#1" });
    // With the start ended and its clean-up done, nothing may hold the analyzer any longer.
    EXPECT_TRUE(analyzer.expired());
    EXPECT_TRUE(events.isEmpty());
}
