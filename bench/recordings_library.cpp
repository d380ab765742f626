// What a user feels of the recordings library with 3,000 takes and their
// movies: showing the videos tab (construction to first paint, and coming
// back to it), one new file dropped into the recordings folder, scrolling a
// screen at a time, and what the process holds after every thumbnail has
// been on screen once.
//
//   recordings_library [--benchmark_filter=...]
//
// The library lives in a fresh temporary data folder; one small movie made
// with the ffmpeg command line is copied once per take, so every row decodes
// a real first frame.
#include "model/DateClock.h"
#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/ThumbnailCache.h"

#include "support/MovieFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace lunavek;

namespace {

constexpr int kTakes = 3'000;
const QSize kWindow(1100, 760);

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void settle(int timeoutMs = 60000)
{
    // Until every thumbnail asked for has been decoded.
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (ThumbnailCache::shared().pendingCount() > 0 && clock.elapsed() < timeoutMs);
    QCoreApplication::processEvents();
}

struct Library {
    platform::ManualScheduler scheduler;
    ManualDateClock clock;
    std::unique_ptr<platform::ModelContainer> container;
    std::unique_ptr<RecordingFileMonitor> monitor;
    double emptyMegabytes = 0;

    platform::ModelContext& context() { return container->mainContext(); }

    RecordingLibraryView::Services services() { return { &context(), monitor.get(), &scheduler, &clock, nullptr }; }
};

Library& library()
{
    static Library* built = [] {
        auto* lib = new Library;
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        auto container = openLibrary(data + QStringLiteral("/Lunavek.sqlite"), &lib->scheduler);
        if (!container || !RecordingItem::createRecordingsDirectory()) {
            std::fprintf(stderr, "recordings_library: could not open the library\n");
            std::exit(1);
        }
        lib->container = std::move(*container);
        lib->monitor = std::make_unique<RecordingFileMonitor>(RecordingItem::recordingsDirectory());

        // The baseline: the screen over an empty library, shown and painted.
        {
            RecordingLibraryView empty(lib->services(), {});
            empty.resize(kWindow);
            empty.show();
            empty.repaint();
            settle();
            lib->emptyMegabytes = residentMegabytes();
        }

        const QString sample = data + QStringLiteral("/sample.mov");
        if (!test::makeMovie(
                sample, test::MovieRecipe().withColor(QColor(21, 95, 86)).withSize({ 640, 360 }).withSeconds(1))) {
            std::fprintf(stderr, "recordings_library: ffmpeg could not make the sample movie\n");
            std::exit(1);
        }
        auto script = ScriptItem::make(QStringLiteral("Keynote"), QStringLiteral("Hello"), lib->clock);
        lib->context().insert(script);
        for (int i = 0; i < kTakes; ++i) {
            lib->clock.advance(97);
            const QString fileName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mov");
            auto take = RecordingItem::make(*script, fileName, 30 + i % 600, lib->clock);
            take->setTitle(QStringLiteral("Rehearsal %1 of the product launch").arg(i));
            lib->context().insert(take);
            QFile::copy(sample, take->filePath());
        }
        if (!lib->context().save()) {
            std::fprintf(stderr, "recordings_library: could not save the takes\n");
            std::exit(1);
        }
        QFile::remove(sample);
        lib->monitor->reload();
        QCoreApplication::processEvents();
        return lib;
    }();
    return *built;
}

QAbstractScrollArea* listOf(QWidget& view)
{
    // The scrolling list: the scroll area with the longest range.
    QAbstractScrollArea* best = nullptr;
    for (auto* area : view.findChildren<QAbstractScrollArea*>()) {
        if (!best || area->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum())
            best = area;
    }
    return best;
}

// The videos tab appears: the screen is built, shown and painted once.
void BM_ShowVideosTab(benchmark::State& state)
{
    Library& lib = library();
    for (auto _ : state) {
        RecordingLibraryView view(lib.services(), {});
        view.resize(kWindow);
        view.show();
        QCoreApplication::processEvents();
        view.repaint();
        state.PauseTiming();
        view.hide();
        settle();
        state.ResumeTiming();
    }
    state.counters["takes"] = kTakes;
}
BENCHMARK(BM_ShowVideosTab)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Coming back to the tab: the window becomes active again (the folder is
// listed anew) and the shown screen repaints.
void BM_ReturnToVideosTab(benchmark::State& state)
{
    Library& lib = library();
    RecordingLibraryView view(lib.services(), {});
    view.resize(kWindow);
    view.show();
    QCoreApplication::processEvents();
    settle();
    for (auto _ : state) {
        view.hide();
        view.show();
        lib.monitor->reload();
        QCoreApplication::processEvents();
        view.repaint();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReturnToVideosTab)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One file that is no take lands in the folder: the folder event's reload,
// the list catching up and the next paint.
void BM_NewFileInFolder(benchmark::State& state)
{
    Library& lib = library();
    RecordingLibraryView view(lib.services(), {});
    view.resize(kWindow);
    view.show();
    QCoreApplication::processEvents();
    settle();
    const QString stray = RecordingItem::recordingsDirectory() + QStringLiteral("/notes.txt");
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(stray);
        file.open(QIODevice::WriteOnly);
        file.close();
        state.ResumeTiming();
        lib.monitor->reload();
        QCoreApplication::processEvents();
        view.repaint();
        state.PauseTiming();
        QFile::remove(stray);
        lib.monitor->reload();
        QCoreApplication::processEvents();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewFileInFolder)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Scrolling down one screen and painting it (thumbnails decode off the main
// thread and are not waited for).
void BM_ScrollOneScreen(benchmark::State& state)
{
    Library& lib = library();
    RecordingLibraryView view(lib.services(), {});
    view.resize(kWindow);
    view.show();
    QCoreApplication::processEvents();
    QAbstractScrollArea* list = listOf(view);
    QScrollBar* bar = list->verticalScrollBar();
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            settle();
            state.ResumeTiming();
        }
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        list->viewport()->repaint();
    }
    settle();
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// Every take on screen once, a screen at a time, each screen's thumbnails
// decoded before the next: what the process holds then, above the screen
// over an empty library.
void BM_MemoryAfterScrollingAll(benchmark::State& state)
{
    Library& lib = library();
    double grown = 0;
    for (auto _ : state) {
        RecordingLibraryView view(lib.services(), {});
        view.resize(kWindow);
        view.show();
        QCoreApplication::processEvents();
        QAbstractScrollArea* list = listOf(view);
        QScrollBar* bar = list->verticalScrollBar();
        int screens = 0;
        for (;;) {
            list->viewport()->repaint();
            settle();
            ++screens;
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
        }
        grown = residentMegabytes() - lib.emptyMegabytes;
        state.counters["screens"] = screens;
    }
    state.counters["resident_MB_above_empty"] = grown;
    state.counters["empty_library_MB"] = lib.emptyMegabytes;
}
BENCHMARK(BM_MemoryAfterScrollingAll)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    benchmark::Initialize(&argc, argv);
    library();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
