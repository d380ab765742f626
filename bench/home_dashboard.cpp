// What a user feels of the home tab with 100 ordinary scripts, the most
// recently edited one (the continue card's) either of 1 MB or small like the
// rest: a switch to the tab from the script library up to its paint, and one
// step of a window resize on the tab.

#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/ContentView.h"
#include "ui/RootTab.h"

#include <QDir>
#include <QTemporaryDir>

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <cstdio>
#include <random>

using namespace lunavek;

namespace {

constexpr int kScripts = 100;

QString words(std::mt19937& random, int characters)
{
    static const QStringList vocabulary
        = QString("the quick brown fox speaks slowly to a patient camera while reading every line of the keynote "
                  "Thank you all for coming tonight 今天 我们 发布 新的 产品 谢谢 大家")
              .split(' ');
    QString body;
    while (body.size() < characters)
        body += vocabulary[random() % vocabulary.size()]
            + (random() % 12 == 0 ? QStringLiteral(".\n") : QStringLiteral(" "));
    return body;
}

struct Library {
    QTemporaryDir folder;
    platform::ManualScheduler scheduler;
    std::unique_ptr<platform::ModelContainer> container;
};

// 100 scripts of about 2,000 characters; the newest has a body of 1 MB when
// long is true.
std::unique_ptr<Library> makeLibrary(bool longest)
{
    auto lib = std::make_unique<Library>();
    auto container = openLibrary(lib->folder.filePath("Lunavek.sqlite"), &lib->scheduler);
    if (!container) {
        std::fprintf(stderr, "%s\n", qPrintable(container.error().message));
        std::exit(1);
    }
    lib->container = std::move(*container);
    auto& context = lib->container->mainContext();
    context.setAutosaveEnabled(false);
    std::mt19937 random(9);
    ManualDateClock clock;
    for (int i = 0; i < kScripts; ++i) {
        clock.advance(60);
        const bool newest = i + 1 == kScripts;
        context.insert(ScriptItem::make(
            QStringLiteral("Script %1").arg(i), words(random, newest && longest ? 1 << 20 : 2000), clock));
    }
    if (!context.save()) {
        std::fprintf(stderr, "could not build the library\n");
        std::exit(1);
    }
    return lib;
}

// The window on a tab, shown and settled.
std::unique_ptr<ContentView> showWindow(Library& lib, RootTab tab)
{
    auto window = std::make_unique<ContentView>("bench", *lib.container);
    window->resize(1180, 780);
    window->navigate(tab);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

const char* label(benchmark::State& state)
{
    return state.range(0) ? "1MB_continue_script" : "small_scripts";
}

// From the script library to the home tab, painted.
void SwitchToHomeTab(benchmark::State& state)
{
    auto lib = makeLibrary(state.range(0) != 0);
    auto window = showWindow(*lib, RootTab::scripts);
    for (auto _ : state) {
        state.PauseTiming();
        window->navigate(RootTab::scripts);
        QCoreApplication::processEvents();
        window->repaint();
        state.ResumeTiming();
        window->navigate(RootTab::home);
        QCoreApplication::processEvents();
        window->repaint();
    }
    state.SetLabel(label(state));
}
BENCHMARK(SwitchToHomeTab)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of dragging the window's edge on the home tab: 12 pixels wider or
// narrower, laid out and painted.
void ResizeStepOnHomeTab(benchmark::State& state)
{
    auto lib = makeLibrary(state.range(0) != 0);
    auto window = showWindow(*lib, RootTab::home);
    int step = 0;
    for (auto _ : state) {
        const int offset = 12 * (step++ % 20);
        window->resize(1000 + (step / 20 % 2 ? 240 - offset : offset), 780);
        QCoreApplication::processEvents();
        window->repaint();
    }
    state.SetLabel(label(state));
}
BENCHMARK(ResizeStepOnHomeTab)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
