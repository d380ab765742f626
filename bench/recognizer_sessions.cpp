// Resident memory over ten voice sessions that each open a new recogniser
// (as after a pause longer than a parked decoder waits): the English model
// with the script of the LibriVox clips of Debian's pocketsphinx-testdata
// package as contextual phrases, one clip decoded, the analysis finished.
// Prints the resident memory after each session; the growth over the ten
// should stay within 10 MB.

#include "platform/recognizer/PocketSphinxRecognizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

using namespace lunavek::platform;

namespace {

constexpr auto kClips = "/usr/share/pocketsphinx/test/data/librivox";
constexpr int kSessions = 10;
// The feeder copies the clip's samples unconverted into buffers of this format and stamps them at
// 16000 per second, so rate, channel count and sample type must match the clip.
const AudioFormat kFormat(16000, 1, SampleFormat::int16, true);

// Skips the six characters of the label and lets stod stop at the unit: "VmRSS: 204800 kB" gives
// 204800 / 1024 = 200.0. Without such a line the result is 0.
double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Clips {
    QStringList script;
    std::vector<int16_t> firstClip;
};

// A missing transcription or clip leaves firstClip empty, which is what the benchmark tests before
// it starts a session.
Clips readClips()
{
    Clips clips;
    QFile transcription(QString::fromLatin1(kClips) + QStringLiteral("/transcription"));
    if (!transcription.open(QIODevice::ReadOnly))
        return clips;
    // The first group is greedy, so the id comes from the last parentheses: "<s> good morning </s>
    // (clip-1)" gives the words with their markers and the id "clip-1".
    const QRegularExpression line(QStringLiteral("^(.*)\\(([^)]+)\\)\\s*$"));
    QString firstId;
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        QString words = match.captured(1);
        words.remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>"));
        clips.script << words.simplified();
        if (firstId.isEmpty())
            firstId = match.captured(2);
    }
    QFile wav(QString::fromLatin1(kClips) + u'/' + firstId + QStringLiteral(".wav"));
    if (wav.open(QIODevice::ReadOnly)) {
        const QByteArray data = wav.readAll().mid(44); // plain 44-byte header
        // Halving the byte count drops an odd last byte, and the copy below takes its length from
        // the vector, so it stays inside both buffers.
        clips.firstClip.resize(size_t(data.size()) / 2);
        std::memcpy(clips.firstClip.data(), data.constData(), clips.firstClip.size() * 2);
    }
    return clips;
}

// Takes the pointer by value so that the coroutine's frame keeps the results alive while it is
// suspended. The transcripts themselves are discarded.
QCoro::Task<> drain(std::shared_ptr<TranscriptionResults> results)
{
    for (;;) {
        auto waiting = results->next(); // named: GCC 12 mishandles awaited temporaries
        auto next = co_await waiting;
        if (!next || !*next)
            co_return;
    }
}

// One voice session with a recogniser of its own.
bool runSession(const Clips& clips)
{
    PocketSphinxRecognizer recognizer;
    auto transcriber
        = recognizer.makeTranscriber(TranscriberKind::speech, SpeechLocale::fromIdentifier(QStringLiteral("en-US")));
    auto analyzer
        = recognizer.makeAnalyzer({ transcriber }, { AnalyzerPriority::userInitiated, ModelRetention::whileInUse });
    if (!QCoro::waitFor(analyzer->setContext({ clips.script })) || !QCoro::waitFor(analyzer->prepareToAnalyze(kFormat)))
        return false;
    auto stream = std::make_shared<AnalyzerInputStream>();
    // A QCoro task starts at once, so the reader is already waiting before the first buffer is
    // fed.
    auto reading = drain(transcriber->results());
    std::thread feeder([&] {
        for (size_t off = 0; off < clips.firstClip.size(); off += 1600) {
            // Holds the feeder back at four waiting buffers, 4 × 1600 samples or 0.4 s of sound,
            // so the clip does not pile up in memory being measured.
            while (stream->waitingCount() >= 4)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The last buffer may be shorter: 4000 samples go out as 1600, 1600 and 800, stamped
            // 0, 0.1 and 0.2 s.
            const auto n = std::uint32_t(std::min<size_t>(1600, clips.firstClip.size() - off));
            auto buffer = PcmBuffer::make(kFormat, n);
            std::copy_n(clips.firstClip.data() + off, n, buffer->channelData<int16_t>(0));
            buffer->setFrameLength(n);
            stream->yield({ buffer, MediaTime { std::int64_t(off), 16000 } });
        }
        stream->finish();
    });
    const bool decoded = bool(QCoro::waitFor(analyzer->analyzeSequence(stream)));
    // The thread uses this function's locals by reference and must be joined before they go;
    // destroying a joinable std::thread ends the process.
    feeder.join();
    QCoro::waitFor(reading);
    QCoro::waitFor(analyzer->cancelAndFinishNow());
    return decoded;
}

void VoiceSessionsWithANewRecogniserEach(benchmark::State& state)
{
    const Clips clips = readClips();
    if (clips.firstClip.empty()) {
        state.SkipWithError("Install pocketsphinx-testdata for the LibriVox clips.");
        return;
    }
    for (auto _ : state) {
        std::vector<double> resident;
        for (int session = 0; session < kSessions; ++session) {
            if (!runSession(clips)) {
                state.SkipWithError("A session failed.");
                return;
            }
            resident.push_back(residentMegabytes());
            std::printf("after session %2d: %6.1f MB resident\n", session + 1, resident.back());
        }
        state.counters["first_MB"] = resident.front();
        state.counters["last_MB"] = resident.back();
        // Measured from the end of the first session, so memory it loads once and keeps does not
        // count: 210 MB then 214 MB is a growth of 4 MB.
        state.counters["growth_MB"] = resident.back() - resident.front();
        std::printf("growth over the ten: %.1f MB (goal: at most 10 MB)\n", resident.back() - resident.front());
    }
}
// One iteration already holds all the sessions; a further one would overwrite the counters with
// figures from a warmed-up process.
BENCHMARK(VoiceSessionsWithANewRecogniserEach)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, since QCoro::waitFor spins a Qt event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
