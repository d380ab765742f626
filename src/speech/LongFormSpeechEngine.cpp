#include "speech/LongFormSpeechEngine.h"

#include "platform/async/SerialQueue.h"
#include "speech/RecognitionHealth.h"
#include "speech/SpeechErrors.h"

#include <cmath>
#include <limits>

namespace lunavek {

using namespace lunavek::platform;

// The analyzers that stops have dropped, finished one after another. `last`
// completes when the newest of them has finished (at once when there is
// none).
struct LongFormSpeechEngine::CleanupChain {
    // Begins completed, so the first start and the first clean-up pass without waiting.
    SharedCompletion last = SharedCompletion::completed();

    // `last` is replaced before the finish is launched, so whatever is appended next queues behind
    // this analyzer. If A and then B are dropped, B's finish waits for A's completion, and `last`
    // is B's.
    SharedCompletion append(std::shared_ptr<SpeechAnalyzer> analyzer)
    {
        SharedCompletion previous = last;
        SharedCompletion done;
        last = done;
        LongFormSpeechEngine::finishAnalyzer(previous, std::move(analyzer), done);
        return done;
    }
};

namespace {

std::unexpected<Error> speechFailure(LongFormSpeechError error)
{
    return std::unexpected(makeSpeechError(error));
}

// A candidate locale serves the request when the request names no language,
// or the candidate has exactly the requested language.
bool hasSameLanguageCode(const SpeechLocale& candidate, const std::optional<QString>& requested)
{
    if (!requested)
        return true;
    // Only the language is compared, not the region: a request for en-GB accepts an en-US
    // candidate. A candidate without a language code is refused once a language was requested.
    return candidate.languageCode() && *candidate.languageCode() == *requested;
}

// The audio timeline's timescale is the analyzer's rate in whole hertz, so
// a format whose rate cannot be one is not usable.
bool isUsableAnalyzerFormat(const AudioFormat& format)
{
    // The lower bound keeps the timescale from becoming zero: 0.5 Hz would truncate to 0, while
    // 48000 passes. The upper bound keeps it within a signed 32-bit integer.
    return format.isValid() && format.sampleRate() >= 1
        && format.sampleRate() <= double(std::numeric_limits<std::int32_t>::max());
}

} // namespace

LongFormSpeechEngine::LongFormSpeechEngine(
    std::shared_ptr<SpeechRecognizer> recognizer, const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_recognizer(std::move(recognizer)), m_clock(clock), m_scheduler(scheduler),
      m_cleanup(std::make_shared<CleanupChain>()), m_generation(QUuid::createUuid()), m_lastResultUptime(clock.uptime())
{
}

LongFormSpeechEngine::~LongFormSpeechEngine()
{
    // The owner is going away too: stop without calling back into it.
    teardown();
}

SharedCompletion LongFormSpeechEngine::cleanupTask() const
{
    // A snapshot: an analyzer dropped after this call gets a newer completion, which the returned
    // one does not cover.
    return m_cleanup->last;
}

void LongFormSpeechEngine::report(SpeechPipelinePhase phase)
{
    // The callback may stop or even destroy the engine, so callers that go on afterwards must
    // check again before they touch a member.
    if (onPhase)
        onPhase(phase);
}

void LongFormSpeechEngine::teardown()
{
    m_generation = QUuid::createUuid();
    if (SinkPointer sink = std::exchange(m_sink, nullptr))
        sink->finish();
    for (auto* task : { &m_analysisTask, &m_resultsTask, &m_healthTask }) {
        if (*task)
            (*task)->cancel();
        task->reset();
    }
    m_transcriptAccumulator.clear();
    m_waitingForResultSince.reset();
    if (auto analyzer = std::exchange(m_analyzer, nullptr))
        m_cleanup->append(std::move(analyzer));
}

void LongFormSpeechEngine::stop()
{
    QPointer<LongFormSpeechEngine> self(this);
    // Everything is torn down before the first report, so a callback that looks at the engine sees
    // it stopped.
    teardown();
    report(SpeechPipelinePhase::idle);
    if (self && onAudioActivity)
        onAudioActivity(SpeechAudioActivity::zero());
}

Task<> LongFormSpeechEngine::finishAnalyzer(
    SharedCompletion previous, std::shared_ptr<SpeechAnalyzer> analyzer, SharedCompletion done)
{
    co_await previous;
    co_await analyzer->cancelAndFinishNow();
    done.complete();
}

Task<Expected<void>> LongFormSpeechEngine::reserveLocale(
    std::shared_ptr<SpeechRecognizer> recognizer, SpeechLocale locale)
{
    const QString identifier = locale.bcp47();
    const QList<SpeechLocale> reserved = co_await recognizer->reservedLocales();
    for (const SpeechLocale& r : reserved)
        if (r.bcp47() == identifier)
            co_return Expected<void>();
    auto outcome = co_await recognizer->reserveLocale(locale);
    if (!outcome)
        co_return std::unexpected(outcome.error());
    co_return Expected<void>();
}

Task<Expected<std::shared_ptr<SpeechTranscriber>>> LongFormSpeechEngine::makeTranscriber(
    std::shared_ptr<SpeechRecognizer> recognizer, QString localeID)
{
    const SpeechLocale locale = SpeechLocale::fromIdentifier(localeID);
    const std::optional<QString> requested = locale.languageCode();
    // The full transcriber first, dictation when it cannot serve the
    // language; a failed reservation fails the start (no fallback).
    for (TranscriberKind kind : { TranscriberKind::speech, TranscriberKind::dictation }) {
        if (kind == TranscriberKind::speech && !recognizer->isTranscriberAvailable(kind))
            continue;
        const std::optional<SpeechLocale> candidate = co_await recognizer->supportedLocale(kind, locale);
        if (!candidate || !hasSameLanguageCode(*candidate, requested))
            continue;
        auto reserved = co_await reserveLocale(recognizer, *candidate);
        if (!reserved)
            co_return std::unexpected(reserved.error());
        if (auto transcriber = recognizer->makeTranscriber(kind, *candidate))
            co_return transcriber;
        break;
    }
    co_return speechFailure(LongFormSpeechError::unsupportedLocale);
}

Task<Expected<LongFormSpeechEngine::SinkPointer>> LongFormSpeechEngine::start(
    QString localeID, QStringList contextualPhrases, CancelToken token)
{
    // Everything the start needs after a wait is held here, so it never
    // touches the engine without first checking that it still lives.
    QPointer<LongFormSpeechEngine> self(this);
    const std::shared_ptr<SpeechRecognizer> recognizer = m_recognizer;
    const std::shared_ptr<CleanupChain> cleanup = m_cleanup;
    const Clock& clock = m_clock;

    // 1. A start always begins from a stopped engine, with the token that
    //    this stop made.
    stop();
    if (!self)
        co_return platform::cancellation();
    report(SpeechPipelinePhase::preparing);
    if (!self)
        co_return platform::cancellation();
    const QUuid generation = m_generation;
    auto current = [&] { return self && !token.isCancelled() && self->m_generation == generation; };

    // 2. Never prepare while an older analyzer is still finishing.
    const SharedCompletion previousCleanup = cleanup->last;
    co_await previousCleanup;
    if (!current())
        co_return platform::cancellation();

    // 3. The transcriber.
    auto transcriber = co_await makeTranscriber(recognizer, localeID);
    if (!transcriber)
        co_return std::unexpected(transcriber.error());
    if (!current())
        co_return platform::cancellation();
    const SpeechModules modules { *transcriber };

    // 4. The language's speech model.
    AssetStatus status = co_await recognizer->assetStatus(modules);
    if (status != AssetStatus::installed) {
        // Only a start that is still current shows the download: a stopped
        // engine must not appear busy afterwards.
        if (self && self->m_generation == generation)
            self->report(SpeechPipelinePhase::downloadingModel);
        auto request = co_await recognizer->assetInstallationRequest(modules);
        if (!request)
            co_return std::unexpected(request.error());
        if (const std::shared_ptr<AssetInstallationRequest> installation = *request) {
            auto installed = co_await installation->downloadAndInstall();
            if (!installed)
                co_return std::unexpected(installed.error());
        }
        status = co_await recognizer->assetStatus(modules);
        if (status != AssetStatus::installed)
            co_return speechFailure(LongFormSpeechError::modelUnavailable);
    }
    if (!current())
        co_return platform::cancellation();

    // 5. The format the analyzer wants.
    const std::optional<AudioFormat> format = co_await recognizer->bestAvailableAudioFormat(modules);
    if (!format || !isUsableAnalyzerFormat(*format))
        co_return speechFailure(LongFormSpeechError::audioFormatUnavailable);

    // 6–8. Stream, sink and analyzer.
    auto stream = std::make_shared<AnalyzerInputStream>(inputStreamCapacity);
    AnalyzerAudioSink::FailureHandler failureReport;
    if (self)
        failureReport = self->makeSinkFailureReport(generation);
    auto sink = std::make_shared<AnalyzerAudioSink>(*format, stream, std::move(failureReport), clock);
    const std::shared_ptr<SpeechAnalyzer> analyzer
        = recognizer->makeAnalyzer(modules, { AnalyzerPriority::userInitiated, ModelRetention::lingering });
    if (!analyzer)
        co_return speechFailure(LongFormSpeechError::modelUnavailable);

    // 9. Vocabulary hints and preparation.
    const AnalysisContext context { contextualPhrases.mid(0, maxContextualStrings) };
    auto contextSet = co_await analyzer->setContext(context);
    if (!contextSet)
        co_return std::unexpected(contextSet.error());
    auto prepared = co_await analyzer->prepareToAnalyze(*format);
    if (!prepared)
        co_return std::unexpected(prepared.error());

    // 10. Overtaken while preparing: close this run's sink and finish its
    //     analyzer behind the clean-ups already under way, so analyzers
    //     still finish one at a time.
    if (!current()) {
        sink->finish();
        const SharedCompletion finished = cleanup->append(analyzer);
        co_await finished;
        co_return platform::cancellation();
    }

    // 11. Commit.
    LongFormSpeechEngine* engine = self.data();
    engine->m_analyzer = analyzer;
    engine->m_sink = sink;
    engine->m_transcriptAccumulator.clear();
    engine->m_lastResultUptime = clock.uptime();
    engine->m_waitingForResultSince.reset();
    engine->report(SpeechPipelinePhase::ready);
    if (!current()) {
        // The ready report itself stopped the engine; that stop finished
        // this run.
        co_return platform::cancellation();
    }
    engine->m_resultsTask = CancelToken();
    engine->m_analysisTask = CancelToken();
    engine->m_healthTask = CancelToken();
    const CancelToken resultsCancel = *engine->m_resultsTask;
    const CancelToken analysisCancel = *engine->m_analysisTask;
    const CancelToken healthCancel = *engine->m_healthTask;
    engine->runResults((*transcriber)->results(), generation, resultsCancel);
    if (current())
        engine->runAnalysis(analyzer, stream, generation, analysisCancel);
    if (current())
        engine->monitorHealth(sink, generation, healthCancel);
    co_return sink;
}

AnalyzerAudioSink::FailureHandler LongFormSpeechEngine::makeSinkFailureReport(QUuid token)
{
    // Runs on the feeding thread: it only carries a weak reference over to
    // the main thread, where the engine is looked at.
    QPointer<LongFormSpeechEngine> weak(this);
    // The token travels with the error, so a report that reaches the main thread after a stop is
    // dropped by failRunning().
    return [weak, token](LongFormSpeechError error) {
        postToMain(nullptr, [weak, token, error] {
            if (weak)
                weak->failRunning(makeSpeechError(error), token);
        });
    };
}

void LongFormSpeechEngine::failRunning(const Error& error, QUuid token)
{
    if (m_generation != token)
        return;
    QPointer<LongFormSpeechEngine> self(this);
    // Stopping replaces the token, so a second failure of the same run returns at the check above.
    // If analysis and results both fail, the owner hears one failure, after the idle and zero
    // activity reports.
    stop();
    if (self && onFailure)
        onFailure(error);
}

void LongFormSpeechEngine::handleResult(const TranscriptionResult& result, QUuid token)
{
    if (m_generation != token)
        return;
    m_lastResultUptime = m_clock.uptime();
    m_waitingForResultSince.reset();
    const QString window
        = m_transcriptAccumulator.apply(result.text, result.start.seconds(), result.duration.seconds());
    if (!window.isEmpty() && onTranscript)
        onTranscript(window);
}

Task<> LongFormSpeechEngine::runResults(std::shared_ptr<TranscriptionResults> results, QUuid token, CancelToken cancel)
{
    QPointer<LongFormSpeechEngine> self(this);
    for (;;) {
        auto next = co_await results->next(cancel);
        if (!self)
            co_return;
        if (!next) {
            if (!next.error().isCancellation())
                self->failRunning(next.error(), token);
            co_return;
        }
        if (!*next)
            co_return;
        self->handleResult(**next, token);
    }
}

Task<> LongFormSpeechEngine::runAnalysis(std::shared_ptr<SpeechAnalyzer> analyzer,
    std::shared_ptr<AnalyzerInputStream> stream, QUuid token, CancelToken cancel)
{
    QPointer<LongFormSpeechEngine> self(this);
    const Expected<void> outcome = co_await analyzer->analyzeSequence(stream);
    if (outcome || outcome.error().isCancellation() || cancel.isCancelled() || !self)
        co_return;
    self->failRunning(outcome.error(), token);
}

Task<bool> LongFormSpeechEngine::healthPause(Scheduler& scheduler, CancelToken cancel)
{
    co_return co_await sleepFor(scheduler, RecognitionHealth::period, cancel);
}

Task<> LongFormSpeechEngine::monitorHealth(SinkPointer sink, QUuid token, CancelToken cancel)
{
    QPointer<LongFormSpeechEngine> self(this);
    Scheduler& scheduler = m_scheduler;
    auto current = [&] { return self && self->m_generation == token; };
    for (;;) {
        const bool elapsed = co_await healthPause(scheduler, cancel);
        if (!elapsed || !current())
            co_return;
        LongFormSpeechEngine* engine = self.data();

        if (engine->onAudioActivity) {
            const SpeechAudioActivity activity = RecognitionHealth::activity(sink->snapshot());
            engine->onAudioActivity(activity);
            if (!current())
                co_return;
        }

        std::optional<LongFormSpeechError> failure;
        if (RecognitionHealth::isAudioMissing(sink->snapshot()))
            failure = LongFormSpeechError::audioInputMissing;
        else if (RecognitionHealth::isStalled(
                     sink->snapshot(), engine->m_lastResultUptime, engine->m_waitingForResultSince))
            failure = LongFormSpeechError::recognitionStalled;
        if (failure) {
            engine->failRunning(makeSpeechError(*failure), token);
            co_return;
        }
    }
}

} // namespace lunavek
