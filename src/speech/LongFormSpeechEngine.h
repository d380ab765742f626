#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/async/Scheduler.h"
#include "platform/async/TaskResultCompat.h"
#include "platform/recognizer/SpeechRecognizer.h"
#include "speech/AnalyzerAudioSink.h"
#include "speech/SpeechStatus.h"
#include "speech/TimedTranscriptAccumulator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace lunavek {

// One on-device recognition pipeline for a long stretch of reading. start()
// picks a transcriber for the language, makes sure its speech model is
// installed, builds an analyzer fed by a bounded input stream and returns
// the (still disabled) AnalyzerAudioSink through which the caller feeds
// audio; results become a short running transcript window. The engine
// reports through four callbacks and stops itself when anything goes wrong
// while running, then reports the failure once. It never retries by itself.
//
// Main thread only; every callback is invoked on the main thread. Each run
// carries a random generation token that stop() replaces: late results,
// failures and timers of an old run are dropped. Stopped analyzers are
// finished one at a time, in order, and a start waits for the newest of
// those clean-ups before it prepares a new analyzer.
//
// Destroying the engine stops it without calling back. Work still under way
// (a pending start, the clean-up of analyzers, an audio thread feeding the
// sink) keeps the analyzer, stream and sink it uses alive until it ends and
// never touches the destroyed engine.
class LongFormSpeechEngine : public QObject {
    Q_OBJECT
public:
    using SinkPointer = std::shared_ptr<AnalyzerAudioSink>;

    // At most this many contextual phrases reach the recogniser.
    static constexpr int maxContextualStrings = 100;
    static constexpr int inputStreamCapacity = 24;

    explicit LongFormSpeechEngine(std::shared_ptr<platform::SpeechRecognizer> recognizer,
        const platform::Clock& clock = platform::SystemClock::shared(),
        platform::Scheduler& scheduler = platform::QtScheduler::shared(), QObject* parent = nullptr);
    ~LongFormSpeechEngine() override;

    // Set once by the owner right after creation; they should hold the
    // owner weakly.
    std::function<void(const QString&)> onTranscript; // each non-empty window
    std::function<void(const platform::Error&)> onFailure; // after the engine stopped itself
    std::function<void(SpeechPipelinePhase)> onPhase; // preparing, downloadingModel, ready, idle
    std::function<void(const SpeechAudioActivity&)> onAudioActivity; // every 0.25 s while running, zero on stop

    // Starts a run for the locale identifier, with the first 100 phrases as
    // vocabulary hints. Returns the new sink, still disabled. Fails with the
    // engine's own errors (makeSpeechError), an error of the recogniser
    // passed on unchanged, or Error::cancelled() when a stop or another start
    // overtook it or token was cancelled. Reports preparing, perhaps
    // downloadingModel, then ready.
    platform::Task<platform::Expected<SinkPointer>> start(
        QString localeID, QStringList contextualPhrases, platform::CancelToken token = platform::CancelToken::none());
    // Ends the run, if any: finishes the sink, ends the run's tasks and
    // finishes the analyzer behind the previous clean-ups; reports idle and
    // then the zero activity. Safe at any time, any number of times.
    void stop();

    // --- State, for front ends and tests ---
    QUuid generation() const { return m_generation; }
    // A run has started and not been stopped.
    bool isRunning() const { return m_analyzer && m_sink; }
    SinkPointer sink() const { return m_sink; }
    const TimedTranscriptAccumulator& transcriptAccumulator() const { return m_transcriptAccumulator; }
    double lastResultUptime() const { return m_lastResultUptime; }
    std::optional<double> waitingForResultSince() const { return m_waitingForResultSince; }
    // Completes once every analyzer stopped so far has finished.
    platform::SharedCompletion cleanupTask() const;

private:
    struct CleanupChain;

    static platform::Task<platform::Expected<std::shared_ptr<platform::SpeechTranscriber>>> makeTranscriber(
        std::shared_ptr<platform::SpeechRecognizer> recognizer, QString localeID);
    static platform::Task<platform::Expected<void>> reserveLocale(
        std::shared_ptr<platform::SpeechRecognizer> recognizer, platform::SpeechLocale locale);
    static platform::Task<> finishAnalyzer(platform::SharedCompletion previous,
        std::shared_ptr<platform::SpeechAnalyzer> analyzer, platform::SharedCompletion done);
    static platform::Task<bool> healthPause(platform::Scheduler& scheduler, platform::CancelToken cancel);

    platform::Task<> runResults(
        std::shared_ptr<platform::TranscriptionResults> results, QUuid token, platform::CancelToken cancel);
    platform::Task<> runAnalysis(std::shared_ptr<platform::SpeechAnalyzer> analyzer,
        std::shared_ptr<platform::AnalyzerInputStream> stream, QUuid token, platform::CancelToken cancel);
    platform::Task<> monitorHealth(SinkPointer sink, QUuid token, platform::CancelToken cancel);

    void handleResult(const platform::TranscriptionResult& result, QUuid token);
    // The one road for failures of a running pipeline: when the token is
    // still current, stop, then report.
    void failRunning(const platform::Error& error, QUuid token);
    AnalyzerAudioSink::FailureHandler makeSinkFailureReport(QUuid token);
    // Steps of stop() without the reports.
    void teardown();
    void report(SpeechPipelinePhase phase);

    const std::shared_ptr<platform::SpeechRecognizer> m_recognizer;
    const platform::Clock& m_clock;
    platform::Scheduler& m_scheduler;

    std::shared_ptr<platform::SpeechAnalyzer> m_analyzer;
    SinkPointer m_sink;
    std::optional<platform::CancelToken> m_analysisTask;
    std::optional<platform::CancelToken> m_resultsTask;
    std::optional<platform::CancelToken> m_healthTask;
    // Shared with the clean-up and start coroutines, so a clean-up that
    // outlives the engine still runs in order.
    std::shared_ptr<CleanupChain> m_cleanup;
    QUuid m_generation;
    TimedTranscriptAccumulator m_transcriptAccumulator;
    double m_lastResultUptime;
    std::optional<double> m_waitingForResultSince;
};

} // namespace lunavek
