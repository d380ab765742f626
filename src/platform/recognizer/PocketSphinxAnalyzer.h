#pragma once

#include "platform/recognizer/SpeechRecognizer.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>

namespace lunavek::platform {

class SerialQueue;

// How much audio the recogniser decoded and what it cost: the CPU time of
// the decoding thread, so that the real-time factor can be read off. An
// input is counted once its results have been pushed.
struct PocketSphinxStatistics {
    std::int64_t inputs = 0;
    std::int64_t results = 0;
    double audioSeconds = 0;
    double decodingSeconds = 0;
    double realTimeFactor() const { return audioSeconds > 0 ? decodingSeconds / audioSeconds : 0; }
};

// Shared by a recogniser and its analyzers; thread-safe.
class PocketSphinxStatisticsCounter {
public:
    void add(const PocketSphinxStatistics& more);
    PocketSphinxStatistics read() const;

private:
    mutable std::mutex m_mutex;
    PocketSphinxStatistics m_statistics;
};

// One analysis on pocketsphinx. A worker thread of its own loads the model
// (off the main thread), owns the decoder, takes the inputs from the stream,
// cuts utterances where the voice detector hears silence and pushes partial
// and final hypotheses into the transcribers' results.
//
// The contextual strings bias recognition towards the script: their words
// that the dictionary knows make a small bigram model, interpolated with
// the general model at kScriptWeight. Unknown words are left out; when no
// word is known the general model runs alone.
//
// With ModelRetention::lingering the decoder is kept for kLingerSeconds
// after the analysis, so that a restart with the same model and context
// (pause, resume, recovery) does not load it again.
class PocketSphinxAnalyzer final : public SpeechAnalyzer {
public:
    static constexpr double kScriptWeight = 0.8;
    static constexpr double kLingerSeconds = 30;

    PocketSphinxAnalyzer(
        SpeechModules modules, AnalyzerOptions options, std::shared_ptr<PocketSphinxStatisticsCounter> statistics);
    ~PocketSphinxAnalyzer() override;

    Task<Expected<void>> setContext(AnalysisContext context) override;
    Task<Expected<void>> prepareToAnalyze(AudioFormat format) override;
    Task<Expected<void>> analyzeSequence(std::shared_ptr<AnalyzerInputStream> stream) override;
    Task<> cancelAndFinishNow() override;

    struct Work;

private:
    // Main thread only.
    struct Control {
        std::shared_ptr<SerialQueue> queue;
        QStringList phrases;
        bool prepared = false;
        bool analyzing = false;
    };

    std::shared_ptr<Work> m_work;
    std::shared_ptr<Control> m_control;
};

} // namespace lunavek::platform
