// The prompter session's clock: how far the 30 Hz clock drifts from real
// time over a minute (ticks counted against 1,800; a plain 33 ms interval
// timer beside it for comparison), and what one tick of the session model
// costs on scripts of 200 to 20,000 lines (it must stay flat).
#include "model/ScriptItem.h"
#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "platform/settings/Preferences.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/SessionClock.h"
#include "support/FakeSessionServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace lunavek;

// Runs the event loop for the given time; returns the time that really passed.
double runLoopFor(double seconds)
{
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return double(elapsed.nsecsElapsed()) / 1e9;
}

// One minute of real time on the Qt event loop.
void clockDrift(benchmark::State& state)
{
    constexpr double seconds = 60;
    for (auto _ : state) {
        qint64 sessionTicks = 0;
        qint64 intervalTicks = 0;
        SessionClock clock(platform::QtScheduler::shared(), platform::SystemClock::shared(), [&] { ++sessionTicks; });
        platform::TimerHandle interval = platform::QtScheduler::shared().repeating(1.0 / 30, [&] { ++intervalTicks; });
        clock.start();
        const double passed = runLoopFor(seconds);
        clock.stop();
        interval.cancel();
        // Tick n is due n/30 s after the start.
        const double due = std::floor(passed * 30);
        state.counters["seconds"] = passed;
        state.counters["ticks"] = double(sessionTicks);
        state.counters["drift_ticks"] = double(sessionTicks) - due;
        state.counters["interval_33ms_drift_ticks"] = double(intervalTicks) - due;
        state.counters["interval_33ms_ticks"] = double(intervalTicks);
    }
}
BENCHMARK(clockDrift)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

QString scriptBody(int lines)
{
    QString body;
    for (int i = 0; i < lines; ++i)
        body += QStringLiteral("Line number %1 of the script. ").arg(i);
    return body;
}

// A session reading at 120 pt/s over rows measured 50 points apart.
struct ReadingSession {
    explicit ReadingSession(int lines)
    {
        preferences = std::make_unique<platform::Preferences>(folder.filePath(QStringLiteral("settings.ini")));
        preferences->setCountdownEnabled(false);
        auto script = ScriptItem::make(QStringLiteral("Bench"), scriptBody(lines));
        script->setScrollSpeed(120);
        test::FakeSessionServices fakes;
        PrompterSessionModel::Environment environment;
        environment.preferences = preferences.get();
        environment.scheduler = &scheduler;
        environment.clock = &clock;
        model = std::make_unique<PrompterSessionModel>(script, nullptr, fakes.take(), environment);
        model->handleAppear();
        for (int i = 0; i < 8; ++i)
            QCoreApplication::processEvents();
        for (int i = 0; i < model->lineCount(); ++i)
            positions.set(i, i * 50.0);
        rewind();
    }
    void rewind()
    {
        model->jumpToLine(0);
        model->handleLinePositions(positions);
        model->enterReading(0);
    }

    QTemporaryDir folder;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler { &clock };
    std::unique_ptr<platform::Preferences> preferences;
    std::unique_ptr<PrompterSessionModel> model;
    VantoLinePositions positions;
};

void tickCost(benchmark::State& state)
{
    ReadingSession session(int(state.range(0)));
    const double end = *session.model->maxLinePosition();
    for (auto _ : state) {
        session.model->handleClockTick();
        if (session.model->scrollOffset() >= end) {
            state.PauseTiming();
            session.rewind();
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = double(session.model->lineCount());
}
BENCHMARK(tickCost)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One report of every row's top, as the stage sends after each relayout
// (the highlighted line changed, the size changed, the window resized).
void positionsReport(benchmark::State& state)
{
    ReadingSession session(int(state.range(0)));
    VantoLinePositions moved = session.positions;
    bool flip = false;
    for (auto _ : state) {
        moved.set(0, flip ? 0.0 : 1.0);
        flip = !flip;
        session.model->handleLinePositions(moved);
    }
    state.counters["lines"] = double(session.model->lineCount());
}
BENCHMARK(positionsReport)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    QTemporaryDir settings;
    platform::Preferences shared(settings.filePath(QStringLiteral("shared.ini")));
    platform::Preferences::setShared(&shared);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
