// Cost of matching one transcript forward, on short and long scripts: the
// window is bounded, so the script's length must not show.
#include "speech/ForwardMatchGate.h"
#include "speech/ScriptLines.h"

#include <benchmark/benchmark.h>

namespace {

QStringList script(qsizetype lineCount, bool chinese)
{
    const QString latin = QStringLiteral(
        "Please read the notes carefully before you start the upgrade, because the database format has "
        "changed and old backups cannot be restored. ");
    const QString cjk
        = QStringLiteral("我们今天要讨论的话题是如何在镜头前保持自然的表达，以及怎样让观众更容易理解你的观点。");
    QStringList lines;
    for (int k = 0; lines.size() < lineCount; ++k)
        lines += lunavek::segmentScriptLines((chinese ? cjk : latin) + QString::number(k) + QStringLiteral("."));
    lines.resize(lineCount);
    return lines;
}

// 240 characters of recent speech that do not end inside the window: the
// worst case, every run length is tried on every line.
QString transcript(bool chinese)
{
    const QString fragment = chinese ? QStringLiteral("这是一段完全不同的口语内容没有出现在稿子里")
                                     : QStringLiteral("something entirely unrelated ");
    QString out;
    while (out.size() < 240)
        out += fragment;
    return out.left(240);
}

void advance(benchmark::State& state, bool chinese)
{
    const QStringList lines = script(state.range(0), chinese);
    const QString spoken = transcript(chinese);
    const qsizetype current = lines.size() / 2;
    lunavek::ForwardMatchGate gate;
    for (auto _ : state)
        benchmark::DoNotOptimize(gate.advance(spoken, lines, current));
    state.counters["lines"] = static_cast<double>(lines.size());
}

void advanceLatin(benchmark::State& state)
{
    advance(state, false);
}
void advanceChinese(benchmark::State& state)
{
    advance(state, true);
}

// A transcript whose tail is the next line: the common case while reading.
void advanceOnTrack(benchmark::State& state)
{
    const QStringList lines = script(state.range(0), false);
    const qsizetype current = lines.size() / 2;
    QString spoken;
    for (qsizetype k = current - 5; k <= current + 1; ++k)
        spoken += lines[k] + QLatin1Char(' ');
    spoken = spoken.right(240);
    lunavek::ForwardMatchGate gate;
    for (auto _ : state) {
        gate.reset();
        benchmark::DoNotOptimize(gate.advance(spoken, lines, current));
    }
}

// A transcript that runs on from the end of the current line into the first
// words of the next, too few on their own: the stretch across the two lines
// is looked for as well.
void advanceIntoNextLine(benchmark::State& state)
{
    const QStringList lines = { QStringLiteral("Most of them finished their first take without a mistake."),
        QStringLiteral("Next month we will add more languages and themes."),
        QStringLiteral("Thank you for listening, and"), QStringLiteral("see you next time.") };
    const QString spoken = QStringLiteral("next month we will add more languages and themes thank you for listening "
                                          "and see you");
    lunavek::ForwardMatchGate gate;
    for (auto _ : state) {
        gate.reset();
        benchmark::DoNotOptimize(gate.advance(spoken, lines, 2));
    }
}

} // namespace

BENCHMARK(advanceLatin)->Arg(20)->Arg(20'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(advanceChinese)->Arg(20)->Arg(20'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(advanceOnTrack)->Arg(20)->Arg(20'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(advanceIntoNextLine)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
