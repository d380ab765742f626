#pragma once

#include "platform/async/Coro.h"
#include "platform/recognizer/SpeechRecognizer.h"

#include <QHash>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lunavek::test {

// The asynchronous steps of the fake recogniser that a test can hold open.
enum class RecognizerStep {
    supportedLocale,
    reservedLocales,
    reserveLocale,
    assetStatus,
    installationRequest,
    download,
    bestFormat,
    setContext,
    prepare,
    cancelAndFinish,
};

class FakeSpeechRecognizer;

// An analyzer of the fake: records its context and format, consumes its
// input stream on the main thread as soon as audio arrives, and emits
// results or failures on demand or once a number of frames has arrived.
class FakeSpeechAnalyzer : public platform::SpeechAnalyzer {
public:
    FakeSpeechAnalyzer(
        FakeSpeechRecognizer& owner, int number, platform::SpeechModules modules, platform::AnalyzerOptions options);
    ~FakeSpeechAnalyzer() override;

    platform::Task<platform::Expected<void>> setContext(platform::AnalysisContext context) override;
    platform::Task<platform::Expected<void>> prepareToAnalyze(platform::AudioFormat format) override;
    platform::Task<platform::Expected<void>> analyzeSequence(
        std::shared_ptr<platform::AnalyzerInputStream> stream) override;
    platform::Task<> cancelAndFinishNow() override;

    int number() const { return m_number; }
    const platform::SpeechModules& modules() const { return m_modules; }
    const platform::AnalyzerOptions& options() const { return m_options; }
    const std::optional<platform::AnalysisContext>& context() const { return m_context; }
    const std::optional<platform::AudioFormat>& preparedFormat() const { return m_preparedFormat; }
    // Frames taken from the input stream so far, and the start time of the
    // last input taken.
    std::int64_t framesReceived() const { return m_framesReceived; }
    platform::MediaTime lastInputStart() const { return m_lastInputStart; }
    bool isAnalyzing() const { return m_analyzing; }
    // cancelAndFinishNow() has completed.
    bool isFinished() const { return m_finished; }

    // Into the (first) transcriber's results.
    void emitResult(const QString& text, double startSeconds, double durationSeconds);
    void emitResult(platform::TranscriptionResult result);
    void failResults(platform::Error error);
    // Ends analyzeSequence with the error.
    void failAnalysis(platform::Error error);
    // The same, once framesReceived() has reached frames.
    void emitResultAfterFrames(std::int64_t frames, platform::TranscriptionResult result);
    void failResultsAfterFrames(std::int64_t frames, platform::Error error);
    void failAnalysisAfterFrames(std::int64_t frames, platform::Error error);

    // Takes what waits in the stream now (done by itself when audio arrives).
    void drain();

private:
    struct Scheduled {
        std::int64_t frames;
        std::optional<platform::TranscriptionResult> result;
        std::optional<platform::Error> resultsFailure;
        std::optional<platform::Error> analysisFailure;
    };
    void runScheduled();
    void endAnalysis(platform::Expected<void> outcome);
    std::shared_ptr<platform::TranscriptionResults> results() const;

    FakeSpeechRecognizer& m_owner;
    const int m_number;
    platform::SpeechModules m_modules;
    platform::AnalyzerOptions m_options;
    std::optional<platform::AnalysisContext> m_context;
    std::optional<platform::AudioFormat> m_preparedFormat;
    std::shared_ptr<platform::AnalyzerInputStream> m_stream;
    std::int64_t m_framesReceived = 0;
    platform::MediaTime m_lastInputStart = platform::MediaTime::invalid();
    bool m_analyzing = false;
    bool m_finished = false;
    platform::SharedCompletion m_analysisDone;
    platform::Expected<void> m_analysisOutcome;
    std::vector<Scheduled> m_scheduled;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A recogniser for tests. Every asynchronous step completes at once unless
// the test holds it; a held step waits until the test releases it (or fails
// it) and then resumes its caller synchronously, inside release(). Every call
// is written to log() in order:
//   "available(speech)", "supportedLocale(speech, en-US)",
//   "makeTranscriber(dictation, en-US)", "reservedLocales", "reserve(en-US)",
//   "assetStatus", "installationRequest", "download", "bestFormat",
//   "makeAnalyzer#1", "setContext#1", "prepare#1", "analyze#1",
//   "cancelAndFinish#1", "finished#1" (when that call has completed).
// The fake must outlive everything it made.
class FakeSpeechRecognizer : public platform::SpeechRecognizer {
public:
    FakeSpeechRecognizer();
    ~FakeSpeechRecognizer() override;

    // --- What the recogniser answers ---
    bool speechTranscriberAvailable = true;
    // Supported equivalents by the requested locale's BCP 47 identifier;
    // "*" answers for every locale without an entry of its own. A locale
    // without an answer has no supported equivalent.
    QHash<QString, QString> speechLocales { { QStringLiteral("*"), QStringLiteral("en-US") } };
    QHash<QString, QString> dictationLocales;
    QList<platform::SpeechLocale> reserved;
    std::optional<platform::Error> reserveError;
    // Answers of successive status queries; the last one repeats.
    std::deque<platform::AssetStatus> statuses { platform::AssetStatus::installed };
    bool offersInstallationRequest = true;
    std::optional<platform::Error> installationRequestError;
    std::optional<platform::Error> downloadError;
    // A successful download makes later status queries answer installed.
    bool downloadInstalls = true;
    std::optional<platform::AudioFormat> bestFormat = platform::AudioFormat::standard(16000, 1);
    std::optional<platform::Error> setContextError;
    std::optional<platform::Error> prepareError;

    // --- Holding steps ---
    void hold(RecognizerStep step);
    // Lets the calls that wait go on, in the order they came, and stops
    // holding the step.
    void release(RecognizerStep step);
    // Fails the waiting calls with error (a step that cannot fail just goes
    // on), and stops holding the step.
    void failHeld(RecognizerStep step, platform::Error error);
    bool isWaiting(RecognizerStep step) const;

    const QStringList& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    // Analyzers made so far, oldest first; null once nothing else holds one.
    std::shared_ptr<FakeSpeechAnalyzer> analyzer(int index) const;
    std::shared_ptr<FakeSpeechAnalyzer> lastAnalyzer() const;
    int analyzerCount() const { return int(m_analyzers.size()); }

    // SpeechRecognizer
    bool isTranscriberAvailable(platform::TranscriberKind kind) const override;
    platform::Task<std::optional<platform::SpeechLocale>> supportedLocale(
        platform::TranscriberKind kind, platform::SpeechLocale locale) override;
    std::shared_ptr<platform::SpeechTranscriber> makeTranscriber(
        platform::TranscriberKind kind, platform::SpeechLocale locale) override;
    platform::Task<QList<platform::SpeechLocale>> reservedLocales() override;
    platform::Task<platform::Expected<bool>> reserveLocale(platform::SpeechLocale locale) override;
    platform::Task<platform::AssetStatus> assetStatus(platform::SpeechModules modules) override;
    platform::Task<platform::Expected<std::shared_ptr<platform::AssetInstallationRequest>>> assetInstallationRequest(
        platform::SpeechModules modules) override;
    platform::Task<std::optional<platform::AudioFormat>> bestAvailableAudioFormat(
        platform::SpeechModules modules) override;
    std::shared_ptr<platform::SpeechAnalyzer> makeAnalyzer(
        platform::SpeechModules modules, platform::AnalyzerOptions options) override;

    // For the fake's own parts.
    void write(const QString& entry) { m_log << entry; }
    // Waits while the step is held; the error given to failHeld, if any.
    platform::Task<std::optional<platform::Error>> pass(RecognizerStep step);
    platform::Task<platform::Expected<void>> download();

private:
    struct Waiting {
        platform::SharedCompletion done;
        std::optional<platform::Error> error;
    };
    struct Gate {
        bool held = false;
        std::vector<std::shared_ptr<Waiting>> waiting;
    };
    void open(RecognizerStep step, std::optional<platform::Error> error);

    QStringList m_log;
    std::map<RecognizerStep, Gate> m_gates;
    std::vector<std::weak_ptr<FakeSpeechAnalyzer>> m_analyzers;
};

QString kindName(platform::TranscriberKind kind);

} // namespace lunavek::test
