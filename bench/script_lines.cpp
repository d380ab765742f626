// Cost of splitting a large script body into prompter lines.
#include "speech/ScriptLines.h"

#include <benchmark/benchmark.h>

namespace {

// About 1 MB of UTF-8: paragraphs of Latin prose, or of Chinese prose, with
// line breaks, numbers and long sentences that need cutting.
QString body(bool chinese)
{
    const QString latin = QStringLiteral(
        "Version 2.5 ships today. Please read the notes carefully before you start the upgrade, because the "
        "database format has changed and old backups cannot be restored! Really?! Wait... what\r\n\r\n");
    const QString cjk
        = QStringLiteral("如果你在镜头前感到紧张，可以先深呼吸三次，然后慢慢地读出第一句话。"
                         "我们今天要讨论的话题是如何在镜头前保持自然的表达，以及怎样让观众更容易理解你的观点。\n\n");
    const QString& fragment = chinese ? cjk : latin;
    QString out;
    while (out.toUtf8().size() < 1'000'000 && out.size() < 1'000'000)
        out += fragment.repeated(64);
    return out;
}

// Splits one body again and again; reports its size and how many lines it made.
void segmentMegabyte(benchmark::State& state, const QString& text)
{
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList result = lunavek::segmentScriptLines(text);
        lines = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["utf8_bytes"] = static_cast<double>(text.toUtf8().size());
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK_CAPTURE(segmentMegabyte, Latin, body(false))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(segmentMegabyte, Chinese, body(true))->Unit(benchmark::kMillisecond);
// A body with one emoji sequence and accents, so the whole text goes through
// the break iterator.
BENCHMARK_CAPTURE(segmentMegabyte, Mixed, body(false) + QString::fromUtf16(u"Cafe\u0301 \U0001F468\u200D\U0001F469."))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
