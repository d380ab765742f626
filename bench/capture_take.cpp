// One take from the synthetic camera and microphone, as the prompter records
// it: prepare, preview, record with one one-second pause, stop. Prints where
// the take went, its reported duration and size, and what painting the
// camera preview costs on the main thread.
//
//   capture_take [seconds recorded, default 4]
//
// The take goes into a fresh temporary data folder, never into the user's
// own library; the folder and the take go when the program ends.
#include "capture/CameraRecorder.h"
#include "ui/CameraPreview.h"

#include "platform/desktop/CaptureSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <functional>

using namespace lunavek;

namespace {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

int failWith(const char* what)
{
    std::fprintf(stderr, "capture_take: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    if (!dataHome.isValid())
        return failWith("no temporary data folder");
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    const double seconds = argc > 1 ? std::max(1.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 4.0;

    CameraRecorder recorder(platform::CaptureSystem::synthetic());
    QElapsedTimer timer;
    timer.start();
    if (!QCoro::waitFor(recorder.prepare(true)))
        return failWith("prepare failed");
    const qint64 prepareMs = timer.restart();

    CameraPreview preview;
    preview.resize(1280, 720);
    preview.configure(recorder.session(), recorder.videoDevice());
    preview.show();
    recorder.startPreview();
    if (!waitUntil([&] { return recorder.isPreviewRunning(); }))
        return failWith("the preview did not start");
    const qint64 previewMs = timer.restart();

    if (!recorder.startRecording())
        return failWith("the take could not begin");
    if (!waitUntil([&] { return recorder.isRecording(); }))
        return failWith("no frame started the writer");
    const qint64 firstFrameMs = timer.restart();

    runFor(seconds / 2);
    recorder.pauseRecording();
    runFor(1.0);
    recorder.resumeRecording();
    runFor(seconds / 2);
    recorder.stopRecording();
    timer.restart();
    if (!waitUntil([&] { return recorder.finalizedRecording() || recorder.failureMessage(); }))
        return failWith("the take did not finish");
    const qint64 finishMs = timer.elapsed();
    if (!recorder.finalizedRecording())
        return failWith(recorder.failureMessage()->toUtf8().constData());

    // Paint cost of a 1280 × 720 preview, the size it has behind the stage.
    const int paints = 200;
    timer.restart();
    for (int i = 0; i < paints; ++i)
        preview.repaint();
    const double paintMs = double(timer.nsecsElapsed()) / 1e6 / paints;

    const FinalizedRecording take = *recorder.finalizedRecording();
    std::printf("take:            %s (removed on exit)\n", qPrintable(take.url.toLocalFile()));
    std::printf("recorded:        %.1f s around a 1.0 s pause\n", seconds);
    std::printf("duration:        %.3f s\n", take.duration);
    std::printf("size:            %lld bytes\n", static_cast<long long>(take.fileSize));
    std::printf("prepare:         %lld ms\n", static_cast<long long>(prepareMs));
    std::printf("preview start:   %lld ms\n", static_cast<long long>(previewMs));
    std::printf("first frame:     %lld ms after startRecording\n", static_cast<long long>(firstFrameMs));
    std::printf("finishing:       %lld ms after stopRecording\n", static_cast<long long>(finishMs));
    std::printf("preview paint:   %.3f ms per paint at 1280 x 720\n", paintMs);

    recorder.stopSession(false);
    waitUntil([&] { return !recorder.isPreviewRunning(); });
    return 0;
}
