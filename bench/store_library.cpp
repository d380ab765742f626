// What a user feels of the library's store with 10,000 scripts (about 2 KB of
// text each) and 2,000 takes: opening it and listing the live scripts, saving
// one edit, and a live list catching up with a new script.

#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

using namespace lunavek;

namespace {

// The two counts are tied together: take i belongs to script i * 5, so the last take, 1,999, needs
// script 9,995 to exist. Raising the takes or lowering the scripts alone would index past the end.
constexpr int kScripts = 10'000;
constexpr int kRecordings = 2'000;

struct Library {
    QTemporaryDir folder;
    QString path;
    platform::ManualScheduler scheduler;
};

// Builds the store file on the first call and returns the same object afterwards. The container
// used for building closes when the lambda returns, so the benchmarks open a finished file. Their
// containers use this object's scheduler, which stays in place for the whole run.
Library& library()
{
    static Library* built = [] {
        auto* lib = new Library;
        lib->path = lib->folder.filePath("Lunavek.sqlite");
        auto container = openLibrary(lib->path, &lib->scheduler);
        if (!container) {
            std::fprintf(stderr, "%s\n", qPrintable(container.error().message));
            std::exit(1);
        }
        auto& context = (*container)->mainContext();
        // The fixed seed keeps the generated text the same from run to run, so timings can be
        // compared.
        std::mt19937 random(7);
        const QStringList words = QString("the quick brown fox speaks slowly to a patient camera while reading "
                                          "every line of the keynote 今天 我们 发布 新的 产品 谢谢 大家")
                                      .split(' ');
        ManualDateClock clock;
        std::vector<std::shared_ptr<ScriptItem>> scripts;
        for (int i = 0; i < kScripts; ++i) {
            QString body;
            // Measures UTF-8 bytes, not characters, since a Chinese character here takes three
            // bytes. The loop ends with the first word that reaches 2,000, so a body can run
            // slightly over.
            while (body.toUtf8().size() < 2000)
                body += words[random() % words.size()]
                    + (random() % 12 == 0 ? QStringLiteral(".\n") : QStringLiteral(" "));
            clock.advance(37);
            auto script = ScriptItem::make(QStringLiteral("Script %1").arg(i), body, clock);
            // Every twentieth script is marked deleted: 500 of 10,000, which leaves 9,500 for the
            // live queries and gives their filter something to exclude.
            if (i % 20 == 0)
                script->setDeletedAt(clock.now());
            context.insert(script);
            scripts.push_back(script);
        }
        for (int i = 0; i < kRecordings; ++i) {
            clock.advance(11);
            // Takes go to every fifth script, so take 1 belongs to script 5 and take 4 to script
            // 20, which is marked deleted. The number passed after the file name runs from 60 to
            // 359.
            context.insert(RecordingItem::make(
                *scripts[size_t(i * 5)], QStringLiteral("take-%1.mov").arg(i), 60 + i % 300, clock));
        }
        if (!context.save()) {
            std::fprintf(stderr, "could not build the library\n");
            std::exit(1);
        }
        return lib;
    }();
    return *built;
}

// Opens a new container on the shared file, building the library first if nothing has yet. Callers
// that use it before their loop keep that build out of the timing.
std::unique_ptr<platform::ModelContainer> openBuilt()
{
    auto container = openLibrary(library().path, &library().scheduler);
    if (!container)
        std::exit(1);
    return std::move(*container);
}

void OpenAndFetchLiveScripts(benchmark::State& state)
{
    // Called for its side effect: without it the first timed pass would include building the whole
    // library.
    library();
    for (auto _ : state) {
        auto container = openBuilt();
        auto scripts = container->mainContext().fetch<ScriptItem>(liveScripts());
        benchmark::DoNotOptimize(scripts->size());
        state.PauseTiming();
        // The fetched records are released before the container they came from, and both steps are
        // left out of the measured time.
        scripts->clear();
        container.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenAndFetchLiveScripts)->Unit(benchmark::kMillisecond)->Iterations(20);

void TitleChangeAndSave(benchmark::State& state)
{
    auto container = openBuilt();
    auto& context = container->mainContext();
    // With autosave off, the explicit save in the loop is what writes each edit.
    context.setAutosaveEnabled(false);
    ScriptQuery scripts(context, liveScripts());
    const auto all = scripts.results();
    int n = 0;
    for (auto _ : state) {
        // Rotates over the first 100 records and puts n in the title, so a record gets a different
        // title when its turn returns: "Edited 0" on pass 0, "Edited 100" on pass 100. These edits
        // are saved to the shared file, so benchmarks that run later see them.
        all[size_t(n % 100)]->setTitle(QStringLiteral("Edited %1").arg(n));
        ++n;
        if (!context.save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(TitleChangeAndSave)->Unit(benchmark::kMillisecond);

void LiveQueryRefreshAfterInsert(benchmark::State& state)
{
    auto container = openBuilt();
    auto& context = container->mainContext();
    context.setAutosaveEnabled(false);
    ScriptQuery scripts(context, liveScripts());
    int changes = 0;
    QObject::connect(&scripts, &platform::LiveQuery::changed, [&] { ++changes; });
    ManualDateClock clock(QDateTime::currentDateTimeUtc());
    for (auto _ : state) {
        auto script = ScriptItem::make("New", "Body", clock);
        context.insert(script);
        // The live query catches up while events are processed, so this call belongs inside the
        // timed part.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(scripts.count());
        state.PauseTiming();
        // Takes the script out again and lets the query settle while the clock is stopped, so the
        // list does not grow from pass to pass.
        context.remove(script);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // If the query never signalled, the loop did not measure a refresh, so the result is reported
    // as an error instead of a time.
    if (changes == 0)
        state.SkipWithError("the live query never signalled");
}
BENCHMARK(LiveQueryRefreshAfterInsert)->Unit(benchmark::kMillisecond);

// Typing into one script while the list of 9,500 live scripts is shown.
void LiveQueryRefreshAfterTyping(benchmark::State& state)
{
    auto container = openBuilt();
    auto& context = container->mainContext();
    context.setAutosaveEnabled(false);
    ScriptQuery scripts(context, liveScripts());
    auto script = scripts.at(0);
    QString body = script->body();
    for (auto _ : state) {
        // The text grows by one character per pass, so setBody receives a new value each time.
        // Nothing is saved here, so the time covers the change in memory and the list's reaction.
        body += QLatin1Char('x');
        script->setBody(body);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(LiveQueryRefreshAfterTyping)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before the benchmarks run, because they call
    // processEvents.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Lunavek");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
