/*
 * Checks the camera preview from both ends: the pixels it paints and what it tells the session's
 * preview output. The first test runs a real pipeline on the synthetic camera and looks at grabbed
 * pictures; the other two use fake sessions, where viewer count, mirroring and viewport size can
 * be read directly and a frame can be handed in. A preview must be shown before it counts as a
 * viewer, so the tests configure, show and then check.
 */
#include "ui/CameraPreview.h"

#include "platform/async/SerialQueue.h"
#include "platform/desktop/CaptureSystem.h"
#include "platform/media/CapturePipelineSession.h"
#include "support/FakeCaptureSession.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

bool isBlue(QRgb c)
{
    // Bounds instead of exact values leave room for colour conversion and scaling. Pure blue (0,
    // 0, 255) passes; a grey of (200, 200, 200) fails on red and green.
    return qBlue(c) > 150 && qRed(c) < 60 && qGreen(c) < 60;
}
bool isLightGrey(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150;
}

QString grabPath(const QString& name)
{
    const QString dir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

TEST(CameraPreview, ShowsTheLiveTestPatternMirroredAndFillingTheView)
{
    CapturePipelineSession session;
    ASSERT_TRUE(session.configure({ CaptureSystem::syntheticCamera(), CaptureSystem::syntheticMicrophone(),
        CaptureDataOutput::make(CaptureMediaType::video), CaptureDataOutput::make(CaptureMediaType::audio) }));
    session.startRunning();
    ASSERT_TRUE(session.isRunning());

    // A wide view and a square one: both are filled, the square one cropped
    // at the sides.
    struct Case {
        QSize size;
        const char* file;
    };
    for (const Case c :
        { Case { { 480, 270 }, "camera-preview-wide.png" }, Case { { 300, 300 }, "camera-preview-square.png" } }) {
        SCOPED_TRACE(c.file);
        CameraPreview preview;
        preview.resize(c.size);
        preview.configure(&session, CaptureSystem::syntheticCamera());
        preview.show();
        // The frame keeps its 16:9 shape and covers the view. For 480x270 the scale is 0.375 and
        // it fits exactly; for 300x300 the height decides, 300/720, and the frame is about 533
        // wide.
        const QSize covering = CapturePreviewOutput::coveringFrameSize({ 1280, 720 }, c.size);
        // One session serves both cases, so the latest frame may still have the previous view's
        // size. Waiting for the covering size makes sure that the grab shows a frame made for this
        // view.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.previewOutput().latestFrame().size() == covering; }, 15000));

        const QImage shot = preview.grab().toImage();
        ASSERT_TRUE(shot.save(grabPath(QString::fromLatin1(c.file))));
        const int w = shot.width();
        // In the square view about 116 pixels are cut off on each side, so the corner colours are
        // checked in the wide view alone.
        if (c.size.width() > c.size.height()) {
            // Mirrored: the pattern's blue right-hand bar is on the left.
            EXPECT_TRUE(isBlue(shot.pixel(4, 4))) << std::hex << shot.pixel(4, 4);
            EXPECT_TRUE(isLightGrey(shot.pixel(w - 5, 4))) << std::hex << shot.pixel(w - 5, 4);
        }
        // No black borders anywhere along the edges: the picture fills it.
        for (const QPoint p : { QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, shot.height() - 1),
                 QPoint(w - 1, shot.height() - 1), QPoint(w / 2, 0), QPoint(w / 2, shot.height() - 1) })
            EXPECT_NE(shot.pixel(p) & 0xffffff, 0u) << p.x() << "," << p.y();
    }
    session.stopRunning();
}

TEST(CameraPreview, AttachesOnceFollowsItsSizeAndWatchesOnlyWhileVisible)
{
    test::FakeCaptureSession first;
    test::FakeCaptureSession second;
    CapturePreviewOutput& a = first.previewOutput();
    CapturePreviewOutput& b = second.previewOutput();
    const auto camera = test::FakeCaptureSystem::camera();

    CameraPreview preview;
    preview.resize(200, 100);
    preview.configure(&first, nullptr);
    // Configuring a hidden preview already sets mirroring and viewport size, but it counts as a
    // viewer only once shown.
    EXPECT_EQ(a.viewerCount(), 0) << "hidden";
    EXPECT_TRUE(a.isVideoMirrored());
    EXPECT_EQ(a.viewportSize(), QSize(200, 100));

    preview.show();
    EXPECT_EQ(a.viewerCount(), 1);
    // Repeated updates with the same session, and the device arriving later,
    // attach nothing twice.
    preview.configure(&first, nullptr);
    preview.configure(&first, camera);
    preview.configure(&first, camera);
    EXPECT_EQ(a.viewerCount(), 1);
    EXPECT_EQ(preview.configuredDevice(), camera);

    preview.resize(320, 180);
    EXPECT_EQ(a.viewportSize(), QSize(320, 180));

    // Changing the session has to release the old output and pass mirroring and the current size
    // on to the new one.
    preview.configure(&second, camera);
    EXPECT_EQ(a.viewerCount(), 0);
    EXPECT_EQ(b.viewerCount(), 1);
    EXPECT_TRUE(b.isVideoMirrored());
    EXPECT_EQ(b.viewportSize(), QSize(320, 180));

    preview.hide();
    EXPECT_EQ(b.viewerCount(), 0);
    preview.configure(nullptr, nullptr);
    EXPECT_EQ(preview.previewOutput(), nullptr);
}

TEST(CameraPreview, PaintsBlackUntilAFrameArrivesThenScalesAFrameOfAnotherSize)
{
    test::FakeCaptureSession session;
    CameraPreview preview;
    preview.resize(160, 90);
    preview.configure(&session, nullptr);
    preview.show();
    QImage shot = preview.grab().toImage();
    EXPECT_EQ(shot.pixel(80, 45) & 0xffffff, 0u);

    // A frame from before a resize (half the size): drawn scaled to fill.
    QImage frame(80, 45, QImage::Format_RGB32);
    frame.fill(QColor(Qt::red));
    // Marks the left edge. Drawn at twice the size, column 0 covers x = 0 and 1 of the view, so
    // (0, 45) is blue and (80, 45) is red.
    for (int y = 0; y < 45; ++y)
        frame.setPixel(0, y, qRgb(0, 0, 255));
    session.previewOutput().submitFrame(frame);
    QCoreApplication::processEvents();
    shot = preview.grab().toImage();
    EXPECT_TRUE(isBlue(shot.pixel(0, 45)));
    // The last pixel shows that the frame was scaled: at its own 80x45 it would not reach (159,
    // 89).
    EXPECT_EQ(shot.pixel(159, 89), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(80, 45), qRgb(255, 0, 0));
}
