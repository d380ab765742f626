// What the prompter stage costs: one frame at 1920 x 1080 with 64 px text in
// the middle of the script, for scripts from 20 to 20,000 lines (it should
// not grow with the script), and laying the whole column out again after a
// change of the font size.
#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "platform/media/CapturePreviewOutput.h"
#include "platform/media/CaptureSession.h"
#include "prompter/PrompterStage.h"
#include "ui/CameraPreview.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <QtWidgets/QApplication>

using namespace lunavek;

namespace {

QStringList scriptLines(int count)
{
    static const QStringList pool = {
        QStringLiteral("Good evening, and thank you all for coming out tonight."),
        QStringLiteral("Three years ago this corner lot was gravel and broken glass."),
        QStringLiteral("Today it feeds forty families."),
        QStringLiteral("大家好，欢迎来到今天的节目。"),
        QStringLiteral("We started with six raised beds and a borrowed hose, and a lot of patience."),
        QStringLiteral("摊主老周在这里做了二十年，他说最好的手艺就是每天准时出摊。"),
        QStringLiteral("None of that happened because of one person."),
    };
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << pool[i % pool.size()] + QStringLiteral(" (%1)").arg(i);
    return lines;
}

// A camera that only ever shows one still frame.
class StillCamera final : public platform::CaptureSession {
public:
    // Reports success without reading the configuration. Starting and stopping do nothing, and the
    // session says it is running throughout, so frames come only from what a caller submits to the
    // preview output.
    platform::Expected<void> configure(const platform::CaptureSessionConfiguration&) override { return {}; }
    void startRunning() override { }
    void stopRunning() override { }
    bool isRunning() const override { return true; }
    platform::CapturePreviewOutput& previewOutput() override { return m_output; }

private:
    platform::CapturePreviewOutput m_output;
};

QImage stillFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient wall(0, 0, size.width(), size.height());
    wall.setColorAt(0, QColor(96, 112, 128));
    wall.setColorAt(1, QColor(168, 140, 112));
    p.fillRect(frame.rect(), wall);
    return frame;
}

// A stage scrolled to the middle of its script, ready to paint. The member order matters: the
// scheduler takes the clock's address and the stage takes both, so they must be constructed in
// this order.
struct Stage {
    platform::ManualClock clock;
    platform::ManualScheduler scheduler { &clock };
    PrompterStage stage { scheduler, clock };
    StillCamera camera;

    Stage(int lines, bool recordMode)
    {
        stage.resize(1920, 1080);
        stage.setFontSize(64);
        stage.setLines(scriptLines(lines));
        stage.setRecordMode(recordMode);
        stage.setFocusRatio(recordMode ? 0 : 0.02);
        stage.show();
        // The rows need a layout at the final size, font and mode before their positions mean
        // anything. Making the middle line current changes the layout again, so a second pass runs
        // before rowTop is read. With 20 lines the middle is index 10.
        stage.relayoutNow();
        const int middle = lines / 2;
        stage.setCurrentLine(middle);
        stage.relayoutNow();
        stage.setScrollOffset(stage.textColumn().rowTop(middle));
        if (recordMode) {
            stage.cameraPreview()->configure(&camera, nullptr);
            stage.setCameraShown(true);
            // The frame has the stage's own size. Events are processed afterwards so that work
            // queued by the submission is done before a benchmark starts timing.
            camera.previewOutput().submitFrame(stillFrame(stage.size()));
            QCoreApplication::processEvents();
        }
    }
};

// The whole stage, every layer and child, into a window-sized image.
void FullFrame(benchmark::State& state, bool recordMode)
{
    Stage s(int(state.range(0)), recordMode);
    // Allocated once and reused, so the timed loop holds painting and not the allocation of a
    // full-size image.
    QImage image(s.stage.size(), QImage::Format_ARGB32_Premultiplied);
    double offset = s.stage.presentedScrollOffset();
    for (auto _ : state) {
        offset += 44.0 / 30; // one tick at the default speed
        s.stage.setScrollOffset(offset);
        s.stage.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = double(state.range(0));
}

// What a scrolling tick repaints: the text area only.
void ScrollTick(benchmark::State& state)
{
    Stage s(int(state.range(0)), false);
    QImage image(s.stage.size(), QImage::Format_ARGB32_Premultiplied);
    // Rounds outwards to whole pixels, so a text area with fractional edges is still covered
    // completely.
    const QRect area = s.stage.layoutGeometry().textArea.toAlignedRect();
    double offset = s.stage.presentedScrollOffset();
    for (auto _ : state) {
        offset += 44.0 / 30;
        s.stage.setScrollOffset(offset);
        QPainter painter(&image);
        painter.setClipRect(area);
        // Calls the stage's own painting directly instead of render(), which would also draw the
        // child widgets. The clip set above keeps the drawing inside the text area.
        s.stage.paintStage(painter, area);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = double(state.range(0));
}

// Every row laid out again after the font size changed (and reported).
void RelayoutAfterFontSizeChange(benchmark::State& state)
{
    Stage s(int(state.range(0)), false);
    double size = 64;
    for (auto _ : state) {
        // The stage was built at 64, so the first pass sets 62 and the next 64. No pass asks for
        // the size already in effect.
        size = size == 64 ? 62 : 64;
        s.stage.setFontSize(size);
        s.stage.relayoutNow();
    }
    state.counters["lines"] = double(state.range(0));
}

// The highlight moving on by one line: two rows laid out again, and every
// row's top reported.
void CurrentLineChange(benchmark::State& state)
{
    Stage s(int(state.range(0)), false);
    // Starts from the line the Stage constructor made current. The increment comes before the
    // modulo: with 20 lines the first pass selects 11, and after 19 the highlight wraps to 0.
    int line = int(state.range(0)) / 2;
    std::size_t reported = 0;
    // Gives the signal a receiver that reads the reported vector, so delivering the report is part
    // of the cost.
    QObject::connect(&s.stage, &PrompterStage::rowPositionsReported,
        [&](const std::vector<double>& tops) { reported += tops.size(); });
    for (auto _ : state) {
        s.stage.setCurrentLine(++line % int(state.range(0)));
        s.stage.relayoutNow();
    }
    benchmark::DoNotOptimize(reported);
    state.counters["lines"] = double(state.range(0));
}

} // namespace

BENCHMARK(CurrentLineChange)->Arg(20)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullFrame, PromptOnly, false)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullFrame, Record, true)->Arg(20)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollTick)->Arg(20)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RelayoutAfterFontSizeChange)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, because that is when Qt picks its platform
    // plugin. It lets the widgets run without a display and replaces a value already in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Lunavek");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
