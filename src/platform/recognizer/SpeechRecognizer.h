#pragma once

// The on-device speech recogniser as the speech engine reaches it. A
// recogniser offers two kinds of transcriber, keeps an inventory of the
// per-language speech models ("assets") it needs, and runs analyzers that
// turn a stream of audio into transcription results.
//
// Threads and ownership, for implementers:
// - Every operation below is called on the main thread, and every Task
//   completes (resumes its awaiter) on the main thread. Heavy work belongs
//   on a worker thread of the implementation (a SerialQueue), whose results
//   come back with postToMain.
// - The operations are coroutines: take parameters by value (a reference
//   would dangle across the first suspension) and keep what a pending
//   operation needs alive yourself (shared_ptr to your own state); a caller
//   may drop its references while an operation is still pending.
// - The caller owns transcribers and analyzers through shared_ptr. An
//   analyzer keeps its transcribers, its input stream and any worker state
//   alive until cancelAndFinishNow() (or the end of the stream) has
//   completed; a pending Task keeps its object alive until it completes.
// - Audio arrives through an AnalyzerInputStream that the caller's audio
//   sink fills from an audio thread; the analyzer consumes it from the
//   thread of its choice (AnalyzerInputStream::waitNext on a worker, or
//   setOnAvailable + tryNext).
// - Results go into each transcriber's TranscriptionResults, from any
//   thread; the engine reads them on the main thread.
// - How an analysis ends:
//   * the sink finishes the stream → the analyzer takes what is left,
//     delivers its last results, finishes every transcriber's results and
//     then completes analyzeSequence with success;
//   * cancelAndFinishNow() → the analyzer stops at once (remaining input is
//     dropped), finishes the results, completes a running analyzeSequence
//     with Error::cancelled(), and completes itself when the analyzer has
//     let go of the recognition model (it is then done for good);
//   * a recognition error → the results fail with that error and
//     analyzeSequence completes with it.

#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/async/TaskResultCompat.h"
#include "platform/media/AudioFormat.h"
#include "platform/recognizer/AnalyzerInputStream.h"
#include "platform/recognizer/SpeechLocale.h"
#include "platform/recognizer/TranscriptionResults.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace lunavek::platform {

enum class TranscriberKind {
    // Full speech-to-text with progressive (volatile, then final) results.
    speech,
    // Dictation-style recognition for long stretches of speech; the
    // fallback when the full transcriber cannot serve a language.
    dictation,
};

// Where a set of modules stands in the model inventory; only installed means
// the analyzer can run.
enum class AssetStatus {
    unsupported,
    supported, // could be installed
    downloading, // being installed
    installed,
};

// A transcriber made for one locale; the module an analyzer runs.
class SpeechTranscriber {
public:
    virtual ~SpeechTranscriber() = default;
    virtual TranscriberKind kind() const = 0;
    virtual SpeechLocale locale() const = 0;
    // The results of this transcriber during the analysis that runs it.
    // The same object for the transcriber's whole life.
    virtual std::shared_ptr<TranscriptionResults> results() = 0;
};

using SpeechModules = std::vector<std::shared_ptr<SpeechTranscriber>>;

// A pending installation of what some modules need.
class AssetInstallationRequest {
public:
    virtual ~AssetInstallationRequest() = default;
    // Downloads and installs; completes when done or failed.
    virtual Task<Expected<void>> downloadAndInstall() = 0;
};

enum class AnalyzerPriority {
    background,
    userInitiated,
};

enum class ModelRetention {
    // The model is released when the analyzer finishes.
    whileInUse,
    // The model stays loaded for a while after the analyzer finishes, so
    // the next analyzer starts quickly.
    lingering,
};

struct AnalyzerOptions {
    AnalyzerPriority priority = AnalyzerPriority::userInitiated;
    ModelRetention modelRetention = ModelRetention::lingering;
};

// Vocabulary hints for an analysis.
struct AnalysisContext {
    // Words and phrases likely to be spoken (general, untagged hints).
    QStringList contextualStrings;
};

// One analysis of one audio stream by a set of modules. Made by
// SpeechRecognizer::makeAnalyzer; used once: set the context, prepare,
// analyse one stream, then finish.
class SpeechAnalyzer {
public:
    virtual ~SpeechAnalyzer() = default;
    virtual Task<Expected<void>> setContext(AnalysisContext context) = 0;
    // Loads what the modules need for audio in the given format.
    virtual Task<Expected<void>> prepareToAnalyze(AudioFormat format) = 0;
    // Consumes the stream until it ends or the analyzer is cancelled (see the
    // top of this file); results go to the modules' TranscriptionResults.
    virtual Task<Expected<void>> analyzeSequence(std::shared_ptr<AnalyzerInputStream> stream) = 0;
    // Ends the analyzer's work at once; safe to call at any time, also
    // before or after an analysis and more than once.
    virtual Task<> cancelAndFinishNow() = 0;
};

// The recogniser itself: availability, locales, model inventory and
// analyzers.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // Whether this kind of transcriber can run on this machine at all.
    virtual bool isTranscriberAvailable(TranscriberKind kind) const = 0;
    // A locale this kind of transcriber supports that is equivalent to the
    // given one (the same language, perhaps another region or script), or
    // none.
    virtual Task<std::optional<SpeechLocale>> supportedLocale(TranscriberKind kind, SpeechLocale locale) = 0;
    // A transcriber of the kind for a locale that supportedLocale returned.
    virtual std::shared_ptr<SpeechTranscriber> makeTranscriber(TranscriberKind kind, SpeechLocale locale) = 0;

    // The locales reserved for this application in the model inventory.
    virtual Task<QList<SpeechLocale>> reservedLocales() = 0;
    // Reserves a locale for this application; the value tells whether the
    // reservation was new.
    virtual Task<Expected<bool>> reserveLocale(SpeechLocale locale) = 0;
    virtual Task<AssetStatus> assetStatus(SpeechModules modules) = 0;
    // A request that installs what the modules lack, or nullptr when there is
    // nothing the inventory can install for them.
    virtual Task<Expected<std::shared_ptr<AssetInstallationRequest>>> assetInstallationRequest(SpeechModules modules)
        = 0;

    // The audio format the modules want to be fed, or none.
    virtual Task<std::optional<AudioFormat>> bestAvailableAudioFormat(SpeechModules modules) = 0;
    virtual std::shared_ptr<SpeechAnalyzer> makeAnalyzer(SpeechModules modules, AnalyzerOptions options) = 0;
};

} // namespace lunavek::platform
