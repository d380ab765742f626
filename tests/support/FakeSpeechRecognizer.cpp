/*
 * Simulates a speech recogniser whose answers, errors and timing a test sets through public
 * fields. An asynchronous recogniser call writes a log entry, waits in pass() if its step is held,
 * then answers from those fields as they stand after the wait. Analyzers share that log and those
 * gates. Once an analysis runs, audio arriving in the input stream leads to drain(), which counts
 * frames and fires the results or failures scheduled for that count.
 */
#include "FakeSpeechRecognizer.h"

#include "platform/async/SerialQueue.h"

namespace lunavek::test {

using namespace lunavek::platform;

QString kindName(TranscriberKind kind)
{
    return kind == TranscriberKind::speech ? QStringLiteral("speech") : QStringLiteral("dictation");
}

namespace {

class FakeTranscriber : public SpeechTranscriber {
public:
    FakeTranscriber(TranscriberKind kind, SpeechLocale locale) : m_kind(kind), m_locale(std::move(locale)) { }
    TranscriberKind kind() const override { return m_kind; }
    SpeechLocale locale() const override { return m_locale; }
    std::shared_ptr<TranscriptionResults> results() override { return m_results; }

private:
    TranscriberKind m_kind;
    SpeechLocale m_locale;
    // One object for the transcriber's lifetime, so what an analyzer pushes reaches whoever reads
    // results().
    std::shared_ptr<TranscriptionResults> m_results = std::make_shared<TranscriptionResults>();
};

class FakeInstallationRequest : public AssetInstallationRequest {
public:
    explicit FakeInstallationRequest(FakeSpeechRecognizer& owner) : m_owner(owner) { }
    // Runs the recogniser's own download step, so holding that step and downloadError apply here
    // too.
    Task<Expected<void>> downloadAndInstall() override { return m_owner.download(); }

private:
    FakeSpeechRecognizer& m_owner;
};

} // namespace

// --- FakeSpeechAnalyzer ---

FakeSpeechAnalyzer::FakeSpeechAnalyzer(
    FakeSpeechRecognizer& owner, int number, SpeechModules modules, AnalyzerOptions options)
    : m_owner(owner), m_number(number), m_modules(std::move(modules)), m_options(options)
{
}

// A callback posted to the main thread can run after the analyzer is gone; the flag, checked
// through a weak pointer, keeps it from touching this.
FakeSpeechAnalyzer::~FakeSpeechAnalyzer()
{
    *m_alive = false;
}

std::shared_ptr<TranscriptionResults> FakeSpeechAnalyzer::results() const
{
    return m_modules.empty() ? nullptr : m_modules.front()->results();
}

// An error given to failHeld() comes before setContextError, which stays set for later calls. The
// context is recorded on success alone, so a failed call leaves context() as it was.
Task<Expected<void>> FakeSpeechAnalyzer::setContext(AnalysisContext context)
{
    m_owner.write(QStringLiteral("setContext#%1").arg(m_number));
    if (auto error = co_await m_owner.pass(RecognizerStep::setContext))
        co_return std::unexpected(*error);
    if (m_owner.setContextError)
        co_return std::unexpected(*m_owner.setContextError);
    m_context = std::move(context);
    co_return Expected<void>();
}

Task<Expected<void>> FakeSpeechAnalyzer::prepareToAnalyze(AudioFormat format)
{
    m_owner.write(QStringLiteral("prepare#%1").arg(m_number));
    if (auto error = co_await m_owner.pass(RecognizerStep::prepare))
        co_return std::unexpected(*error);
    if (m_owner.prepareError)
        co_return std::unexpected(*m_owner.prepareError);
    m_preparedFormat = format;
    co_return Expected<void>();
}

Task<Expected<void>> FakeSpeechAnalyzer::analyzeSequence(std::shared_ptr<AnalyzerInputStream> stream)
{
    m_owner.write(QStringLiteral("analyze#%1").arg(m_number));
    if (m_finished)
        co_return std::unexpected(Error::cancelled());
    m_stream = stream;
    m_analyzing = true;
    std::weak_ptr<bool> alive = m_alive;
    stream->setOnAvailable([this, alive] {
        auto consume = [this, alive] {
            if (alive.lock() && *alive.lock())
                drain();
        };
        // On the main thread the input is consumed before the notifying call returns; from other
        // threads it is posted, because the analyzer's state has no lock.
        if (isMainThread())
            consume();
        else
            postToMain(nullptr, consume);
    });
    const SharedCompletion done = m_analysisDone;
    co_await done;
    co_return m_analysisOutcome;
}

void FakeSpeechAnalyzer::drain()
{
    if (!m_stream || !m_analyzing)
        return;
    while (auto input = m_stream->tryNext()) {
        m_framesReceived += input->buffer ? input->buffer->frameLength() : 0;
        m_lastInputStart = input->bufferStartTime;
        runScheduled();
        // A failure scheduled for this count may have ended the analysis; inputs not yet taken
        // then stay in the stream.
        if (!m_analyzing)
            return;
    }
    if (m_stream->isEnded()) {
        if (auto r = results())
            r->finish();
        endAnalysis({});
    }
}

void FakeSpeechAnalyzer::runScheduled()
{
    // Entries not yet due move to the front, due ones to the tail. With 3200 frames received and
    // thresholds 1600, 4800 and 3200, the 4800 entry stays and the other two fire. std::partition
    // promises no order within a group, so entries falling due together may fire in either order.
    auto due = std::partition(
        m_scheduled.begin(), m_scheduled.end(), [this](const Scheduled& s) { return s.frames > m_framesReceived; });
    std::vector<Scheduled> now(std::make_move_iterator(due), std::make_move_iterator(m_scheduled.end()));
    // Removed before firing, because an emitted result may run code that schedules more and
    // re-enters this method; no entry fires twice.
    m_scheduled.erase(due, m_scheduled.end());
    for (Scheduled& s : now) {
        if (s.result)
            emitResult(*s.result);
        if (s.resultsFailure)
            failResults(*s.resultsFailure);
        if (s.analysisFailure)
            failAnalysis(*s.analysisFailure);
    }
}

// The first outcome wins, since later calls find m_analyzing false. It is stored before
// completing, because analyzeSequence() reads it on resuming.
void FakeSpeechAnalyzer::endAnalysis(Expected<void> outcome)
{
    if (!m_analyzing)
        return;
    m_analyzing = false;
    m_analysisOutcome = std::move(outcome);
    if (m_stream)
        m_stream->setOnAvailable({});
    m_analysisDone.complete();
}

Task<> FakeSpeechAnalyzer::cancelAndFinishNow()
{
    m_owner.write(QStringLiteral("cancelAndFinish#%1").arg(m_number));
    // An error from failHeld() is ignored, since this call cannot fail. While the step is held, a
    // running analysis still consumes audio; the closing below starts after the wait.
    co_await m_owner.pass(RecognizerStep::cancelAndFinish);
    if (m_stream)
        m_stream->close();
    if (auto r = results())
        r->finish();
    // Does nothing without a running analysis; m_finished then makes a later analyzeSequence()
    // return cancelled.
    endAnalysis(std::unexpected(Error::cancelled()));
    m_finished = true;
    m_owner.write(QStringLiteral("finished#%1").arg(m_number));
}

void FakeSpeechAnalyzer::emitResult(const QString& text, double startSeconds, double durationSeconds)
{
    emitResult({ text, MediaTime::fromSeconds(startSeconds, 1000), MediaTime::fromSeconds(durationSeconds, 1000) });
}

void FakeSpeechAnalyzer::emitResult(TranscriptionResult result)
{
    if (auto r = results())
        r->push(std::move(result));
}

// Fails the results alone while the analysis keeps consuming audio; failAnalysis() does the
// reverse and leaves the results open.
void FakeSpeechAnalyzer::failResults(Error error)
{
    if (auto r = results())
        r->fail(std::move(error));
}

void FakeSpeechAnalyzer::failAnalysis(Error error)
{
    endAnalysis(std::unexpected(std::move(error)));
}

void FakeSpeechAnalyzer::emitResultAfterFrames(std::int64_t frames, TranscriptionResult result)
{
    m_scheduled.push_back({ frames, std::move(result), std::nullopt, std::nullopt });
    // Checked at once, so a threshold already reached fires without waiting for more audio.
    runScheduled();
}

void FakeSpeechAnalyzer::failResultsAfterFrames(std::int64_t frames, Error error)
{
    m_scheduled.push_back({ frames, std::nullopt, std::move(error), std::nullopt });
    runScheduled();
}

// Needs a running analysis when it falls due: a threshold already met beforehand, such as 0, is
// used up without effect because endAnalysis() ignores it.
void FakeSpeechAnalyzer::failAnalysisAfterFrames(std::int64_t frames, Error error)
{
    m_scheduled.push_back({ frames, std::nullopt, std::nullopt, std::move(error) });
    runScheduled();
}

// --- FakeSpeechRecognizer ---

FakeSpeechRecognizer::FakeSpeechRecognizer() = default;
FakeSpeechRecognizer::~FakeSpeechRecognizer() = default;

void FakeSpeechRecognizer::hold(RecognizerStep step)
{
    m_gates[step].held = true;
}

void FakeSpeechRecognizer::release(RecognizerStep step)
{
    open(step, std::nullopt);
}

void FakeSpeechRecognizer::failHeld(RecognizerStep step, Error error)
{
    open(step, std::move(error));
}

// The gate is opened and its list taken out before anyone resumes, because a resumed caller may
// hold or pass the same step again. Such a new wait lands in the emptied list and is not ended by
// this loop.
void FakeSpeechRecognizer::open(RecognizerStep step, std::optional<Error> error)
{
    Gate& gate = m_gates[step];
    gate.held = false;
    auto waiting = std::move(gate.waiting);
    gate.waiting.clear();
    for (auto& w : waiting) {
        w->error = error;
        w->done.complete();
    }
}

bool FakeSpeechRecognizer::isWaiting(RecognizerStep step) const
{
    auto it = m_gates.find(step);
    return it != m_gates.end() && !it->second.waiting.empty();
}

Task<std::optional<Error>> FakeSpeechRecognizer::pass(RecognizerStep step)
{
    Gate& gate = m_gates[step];
    if (!gate.held)
        co_return std::nullopt;
    auto waiting = std::make_shared<Waiting>();
    gate.waiting.push_back(waiting);
    co_await waiting->done;
    co_return waiting->error;
}

// Indexes start at 0 and log numbers at 1, so analyzer(0) is the one logged as #1. lastAnalyzer()
// relies on -1 giving null when none was made.
std::shared_ptr<FakeSpeechAnalyzer> FakeSpeechRecognizer::analyzer(int index) const
{
    if (index < 0 || index >= int(m_analyzers.size()))
        return nullptr;
    return m_analyzers[std::size_t(index)].lock();
}

std::shared_ptr<FakeSpeechAnalyzer> FakeSpeechRecognizer::lastAnalyzer() const
{
    return analyzer(int(m_analyzers.size()) - 1);
}

bool FakeSpeechRecognizer::isTranscriberAvailable(TranscriberKind kind) const
{
    // The interface method is const but still has to log, so the fake must not be defined as a
    // const object.
    const_cast<FakeSpeechRecognizer*>(this)->write(QStringLiteral("available(%1)").arg(kindName(kind)));
    return kind == TranscriberKind::dictation || speechTranscriberAvailable;
}

Task<std::optional<SpeechLocale>> FakeSpeechRecognizer::supportedLocale(TranscriberKind kind, SpeechLocale locale)
{
    write(QStringLiteral("supportedLocale(%1, %2)").arg(kindName(kind), locale.bcp47()));
    co_await pass(RecognizerStep::supportedLocale);
    // An exact entry comes before "*". By default a speech request for fr-FR yields en-US through
    // "*", while dictation has an empty table and yields nothing.
    const auto& table = kind == TranscriberKind::speech ? speechLocales : dictationLocales;
    auto it = table.constFind(locale.bcp47());
    if (it == table.constEnd())
        it = table.constFind(QStringLiteral("*"));
    if (it == table.constEnd())
        co_return std::nullopt;
    co_return SpeechLocale::fromIdentifier(*it);
}

std::shared_ptr<SpeechTranscriber> FakeSpeechRecognizer::makeTranscriber(TranscriberKind kind, SpeechLocale locale)
{
    write(QStringLiteral("makeTranscriber(%1, %2)").arg(kindName(kind), locale.bcp47()));
    return std::make_shared<FakeTranscriber>(kind, std::move(locale));
}

Task<QList<SpeechLocale>> FakeSpeechRecognizer::reservedLocales()
{
    write(QStringLiteral("reservedLocales"));
    co_await pass(RecognizerStep::reservedLocales);
    co_return reserved;
}

Task<Expected<bool>> FakeSpeechRecognizer::reserveLocale(SpeechLocale locale)
{
    write(QStringLiteral("reserve(%1)").arg(locale.bcp47()));
    if (auto error = co_await pass(RecognizerStep::reserveLocale))
        co_return std::unexpected(*error);
    if (reserveError)
        co_return std::unexpected(*reserveError);
    // Duplicates are not filtered: reserving en-US twice lists it twice.
    reserved << locale;
    co_return true;
}

Task<AssetStatus> FakeSpeechRecognizer::assetStatus(SpeechModules)
{
    write(QStringLiteral("assetStatus"));
    co_await pass(RecognizerStep::assetStatus);
    // With two queued statuses the first query takes the first, and later ones get the second,
    // which is not popped. An empty queue answers installed.
    const AssetStatus status = statuses.empty() ? AssetStatus::installed : statuses.front();
    if (statuses.size() > 1)
        statuses.pop_front();
    co_return status;
}

Task<Expected<std::shared_ptr<AssetInstallationRequest>>> FakeSpeechRecognizer::assetInstallationRequest(SpeechModules)
{
    write(QStringLiteral("installationRequest"));
    if (auto error = co_await pass(RecognizerStep::installationRequest))
        co_return std::unexpected(*error);
    if (installationRequestError)
        co_return std::unexpected(*installationRequestError);
    if (!offersInstallationRequest)
        co_return std::shared_ptr<AssetInstallationRequest>();
    co_return std::shared_ptr<AssetInstallationRequest>(std::make_shared<FakeInstallationRequest>(*this));
}

Task<Expected<void>> FakeSpeechRecognizer::download()
{
    write(QStringLiteral("download"));
    if (auto error = co_await pass(RecognizerStep::download))
        co_return std::unexpected(*error);
    if (downloadError)
        co_return std::unexpected(*downloadError);
    // Replaces the whole queue, so answers still waiting there are dropped.
    if (downloadInstalls)
        statuses = { AssetStatus::installed };
    co_return Expected<void>();
}

Task<std::optional<AudioFormat>> FakeSpeechRecognizer::bestAvailableAudioFormat(SpeechModules)
{
    write(QStringLiteral("bestFormat"));
    co_await pass(RecognizerStep::bestFormat);
    co_return bestFormat;
}

std::shared_ptr<SpeechAnalyzer> FakeSpeechRecognizer::makeAnalyzer(SpeechModules modules, AnalyzerOptions options)
{
    // The list keeps the entries of destroyed analyzers, so numbers are not reused. Its weak
    // references leave an analyzer's lifetime to the caller.
    const int number = int(m_analyzers.size()) + 1;
    write(QStringLiteral("makeAnalyzer#%1").arg(number));
    auto analyzer = std::make_shared<FakeSpeechAnalyzer>(*this, number, std::move(modules), options);
    m_analyzers.push_back(analyzer);
    return analyzer;
}

} // namespace lunavek::test
