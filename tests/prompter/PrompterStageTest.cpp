/*
 * Drives a PrompterStage with a manual clock and scheduler and checks what it paints, reports and
 * signals. The fixture sets up a 1280 by 800 stage with 30 short lines and stores each report in a
 * vector, so tests can compare the latest with earlier ones. Changes take effect in a relayout,
 * which a test reaches either by running the event loop or by calling relayoutNow(), directly or
 * through render(). Pixel tests turn row positions into stage points with the presented focus and
 * scroll, then compare colours within a small tolerance.
 */
#include "prompter/PrompterStage.h"
#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "prompter/StageCanvas.h"
#include "prompter/StageColors.h"
#include "support/FakeCaptureSession.h"
#include "ui/CameraPreview.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lunavek;

namespace {

// Each text carries its own index, so a test can tell which row it was handed. A count of zero
// gives an empty list.
QStringList shortLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    return lines;
}

// The largest difference over red, green and blue, so one tolerance bounds each channel
// separately: (10, 20, 30) against (12, 20, 25) gives 5. Alpha is left out.
int channelDistance(QColor a, QColor b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
}

// Over the ink backdrop, black at this opacity.
QColor inkUnderBlack(double opacity)
{
    // Black adds nothing of its own, so each channel just keeps the uncovered share: at opacity
    // 0.42 that is 0.58 of the backdrop's value.
    const QColor ink = stageColors::backdrop();
    return QColor::fromRgbF(ink.redF() * (1 - opacity), ink.greenF() * (1 - opacity), ink.blueF() * (1 - opacity));
}

// A piece of the controls column with a fixed height.
class Piece : public QWidget {
public:
    explicit Piece(int height) : m_height(height) { }
    QSize sizeHint() const override { return { 400, m_height }; }
    void setHeight(int h)
    {
        m_height = h;
        // Changing the member alone gives Qt no sign that the size hint differs. This notifies the
        // parent, which the overlay height test needs to see a new report.
        updateGeometry();
    }

private:
    int m_height;
};

class StageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage = std::make_unique<PrompterStage>(scheduler, clock);
        stage->resize(1280, 800);
        stage->setFontSize(40);
        stage->setLines(shortLines(30));
        QObject::connect(stage.get(), &PrompterStage::rowPositionsReported,
            [this](const std::vector<double>& tops) { reports.push_back(tops); });
        QObject::connect(stage.get(), &PrompterStage::readingOverlayHeightReported,
            [this](double h) { overlayHeights.push_back(h); });
    }

    // Waits for the window to be exposed and then runs the pending events, so queued relayouts
    // have reported by the time a test looks. The ASSERT macro returns without a value, so this
    // helper has to be void.
    void show()
    {
        stage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
        QCoreApplication::processEvents();
    }

    // Applies pending changes before painting, so a test may call setters and render at once. The
    // window need not be shown, since grab() paints the widget by itself.
    QImage render()
    {
        stage->relayoutNow();
        return stage->grab().toImage();
    }

    // Rounds to the nearest pixel, so (23.5, 9.2) reads (24, 9). The point indexes the image
    // directly, which matches stage coordinates at a device pixel ratio of 1.
    QColor pixel(const QImage& image, QPointF at) { return image.pixelColor(at.toPoint()); }

    // The point of the stage that shows column position y, at x from the
    // text area's left edge.
    QPointF stagePoint(double x, double columnY) const
    {
        // The column position equal to the scroll offset lands on the reading line. With the
        // area's top at 100, focus at 200 and scroll at 50, column y 50 shows at 300 and y 80 at
        // 330. The presented values are used, so the result is out of date after a later scroll.
        const QRectF area = stage->layoutGeometry().textArea;
        return { area.left() + x, area.top() + stage->presentedFocusY() - stage->presentedScrollOffset() + columnY };
    }

    // The scheduler holds on to the clock's address and the stage is given both. Members are
    // destroyed in reverse order, so keep these two declared before the stage.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler { &clock };
    std::unique_ptr<PrompterStage> stage;
    std::vector<std::vector<double>> reports;
    std::vector<double> overlayHeights;
};

} // namespace

TEST_F(StageTest, ReportsEveryRowAfterEveryRelayoutButNeverWithoutWidth)
{
    auto empty = std::make_unique<PrompterStage>(scheduler, clock);
    int emptyReports = 0;
    QObject::connect(empty.get(), &PrompterStage::rowPositionsReported, [&] { ++emptyReports; });
    empty->setLines(shortLines(3));
    // The height is valid and there are lines to lay out, so the zero width alone has to hold the
    // report back.
    empty->resize(0, 600);
    empty->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(emptyReports, 0);

    show();
    ASSERT_FALSE(reports.empty());
    // Showing the stage may have produced several reports. Only the last is kept as a baseline, so
    // the sizes checked below count from 1.
    reports = { reports.back() };
    ASSERT_EQ(reports[0].size(), 30u);
    EXPECT_DOUBLE_EQ(reports[0][0], 0);
    // This is row 1's height plus the gap after it. The line left current at the end is 4, so the
    // last comparison sees the larger font and not the current row's weight.
    const double step = reports[0][2] - reports[0][1];
    EXPECT_GT(step, 40);

    // A relayout that moves no row still reports.
    stage->resize(1280, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], reports[0]);

    // Several changes in one turn make one relayout.
    stage->setCurrentLine(3);
    stage->setFontSize(48);
    stage->setCurrentLine(4);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_GT(reports[2][2] - reports[2][1], step);
}

TEST_F(StageTest, ReportsTheReadingOverlayHeightAndZeroWithoutOne)
{
    Piece overlay(150);
    stage->setReadingOverlay(&overlay);
    show();
    ASSERT_FALSE(overlayHeights.empty());
    EXPECT_DOUBLE_EQ(overlayHeights.back(), 150);
    // Sits at the bottom of the controls column.
    EXPECT_EQ(overlay.geometry().bottom() + 1, 800 - 16);

    overlay.setHeight(180);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(overlayHeights.back(), 180);

    // Clearing the overlay hides the widget but does not delete it, so the test can still query
    // it.
    stage->setReadingOverlay(nullptr);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(overlayHeights.back(), 0);
    EXPECT_TRUE(overlay.isHidden());
    // The piece lives on the test's stack while the stage belongs to the fixture and outlives it,
    // so the piece leaves the stage's children before it is destroyed.
    overlay.setParent(nullptr);
}

TEST_F(StageTest, BackdropCurrentRowFillAndGuide)
{
    stage->setFocusRatio(0.3);
    stage->relayoutNow();
    const auto& column = stage->textColumn();
    // The reading line in the gap above row 1, so the guide shows clear of
    // any row.
    stage->setScrollOffset(column.rowTop(1) - 9);
    // The points are worked out only after the scroll is set, because stagePoint() reads the
    // presented offset.
    const QRectF area = stage->layoutGeometry().textArea;
    const QPointF backdrop(5, 5);
    // 40 in from the right edge is well past the end of a short line, so the sample holds the
    // row's fill and no glyph. Row 0 is current here without a call to setCurrentLine().
    const QPointF fillSpot = stagePoint(area.width() - 40, column.rowTop(0) + column.rowHeight(0) / 2);
    const QPointF plainRowSpot = stagePoint(area.width() - 40, column.rowTop(2) + column.rowHeight(2) / 2);
    const QPointF capsule(area.left() + 20 + 3.5, area.top() + stage->presentedFocusY() + 3.5);
    const QPointF guideLine(area.left() + 20 + 7 + 8 + 10, area.top() + stage->presentedFocusY() + 3.5);

    const QImage on = render();
    EXPECT_LE(channelDistance(pixel(on, backdrop), stageColors::backdrop()), 1);
    EXPECT_LE(channelDistance(pixel(on, fillSpot), inkUnderBlack(0.42)), 2);
    EXPECT_LE(channelDistance(pixel(on, plainRowSpot), stageColors::backdrop()), 1);
    EXPECT_LE(channelDistance(pixel(on, capsule), stageColors::systemMint()), 3);
    // A threshold rather than an exact colour: the dark backdrop must have given way to something
    // clearly bright.
    EXPECT_GT(pixel(on, guideLine).green(), 150);

    stage->setGuideEnabled(false);
    const QImage off = render();
    EXPECT_LE(channelDistance(pixel(off, capsule), stageColors::backdrop()), 1);
    EXPECT_LE(channelDistance(pixel(off, guideLine), stageColors::backdrop()), 1);
    EXPECT_LE(channelDistance(pixel(off, fillSpot), inkUnderBlack(0.42)), 2);
}

TEST_F(StageTest, CameraShowsUnderTheVeilAndGradient)
{
    stage->setRecordMode(true);
    stage->setCameraShown(true);
    const QImage image = render();
    EXPECT_FALSE(stage->cameraPreview()->isHidden());
    // No frame yet: the preview is black; the veil and the gradient darken
    // nothing further, and the ink is gone.
    EXPECT_LE(channelDistance(pixel(image, { 5, 400 }), QColor(Qt::black)), 1);

    // A white picture: the veil (black at 0.16) darkens it everywhere, the
    // gradient further at the top (0.54) and the bottom (0.68), and the
    // middle third shows the veil alone.
    test::FakeCaptureSession session;
    stage->cameraPreview()->configure(&session, test::FakeCaptureSystem::camera());
    // The frame has the stage's own size and a single colour, so each sampled pixel depends only
    // on the layers above the picture.
    QImage white(stage->size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    session.previewOutput().submitFrame(white);
    QCoreApplication::processEvents();
    const QImage lit = render();
    // Two black layers multiply what they let through. At the top white keeps 0.84 * 0.46 = 0.386,
    // about 98 of 255; at the bottom 0.84 * 0.32 = 0.269, about 69; in the middle 0.84, about 214.
    const auto under = [](double gradient) {
        const double shown = (1 - PrompterStage::cameraVeilOpacity) * (1 - gradient);
        return QColor::fromRgbF(shown, shown, shown);
    };
    const int bottom = lit.height() - 1;
    EXPECT_LE(channelDistance(pixel(lit, { 5, 0 }), under(0.54)), 3);
    EXPECT_LE(channelDistance(pixel(lit, { 5, lit.height() / 2.0 }), under(0)), 3);
    EXPECT_LE(channelDistance(pixel(lit, { 5, double(bottom) }), under(0.68)), 3);
    EXPECT_LE(channelDistance(pixel(lit, { double(lit.width() - 5), lit.height() / 2.0 }), under(0)), 3);
    // The session is a local object, so the preview is detached from it before it goes out of
    // scope.
    stage->cameraPreview()->configure(nullptr, nullptr);

    stage->setCameraShown(false);
    // Read before any relayout, so the setter itself has to hide the preview.
    EXPECT_TRUE(stage->cameraPreview()->isHidden());
    EXPECT_LE(channelDistance(pixel(render(), { 5, 400 }), stageColors::backdrop()), 1);
}

TEST_F(StageTest, MirroringFlipsTheRowsAndLeavesTheGuide)
{
    stage->setLines({ QStringLiteral("Mirror me"), QStringLiteral("Second") });
    stage->setFocusRatio(0.3);
    stage->relayoutNow();
    const auto& column = stage->textColumn();
    stage->setScrollOffset(column.rowTop(1) - 9);
    const QRectF area = stage->layoutGeometry().textArea;
    // Grows the rectangle outward to whole pixels, so the scan below misses no partly covered edge
    // of the row.
    const QRect row0 = stage->rowRectOnStage(0).toAlignedRect();
    const QPointF capsule(area.left() + 20 + 3.5, area.top() + stage->presentedFocusY() + 3.5);

    // The horizontal extent of the bright text pixels in row 0.
    auto inkExtent = [&](const QImage& image) {
        // These starting values are inverted on purpose of the search: if no pixel is bright
        // enough, the right end stays -1 and the left end stays at the image width, and the
        // ASSERT_GT below stops the test.
        int minX = image.width();
        int maxX = -1;
        for (int y = row0.top(); y <= row0.bottom(); ++y)
            for (int x = row0.left(); x <= row0.right(); ++x)
                if (image.pixelColor(x, y).lightness() > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return std::pair { minX, maxX };
    };
    const QImage plain = render();
    stage->setMirrored(true);
    const QImage mirrored = render();
    // The tolerance of 5 in the checks below leaves room for the blank space glyphs carry at their
    // sides.
    const auto [plainLeft, plainRight] = inkExtent(plain);
    const auto [mirrorLeft, mirrorRight] = inkExtent(mirrored);
    ASSERT_GT(plainRight, plainLeft);
    // Text starts 26 in from the left (list and row insets), and mirrored
    // ends 26 in from the right, at the same width.
    EXPECT_NEAR(plainLeft - area.left(), 26, 5);
    EXPECT_NEAR(area.right() - mirrorRight, 26, 5);
    // An equal width shows that the text was flipped in place, neither scaled nor wrapped
    // differently.
    EXPECT_NEAR(mirrorRight - mirrorLeft, plainRight - plainLeft, 2);
    // The guide keeps its mark on the left.
    EXPECT_LE(channelDistance(pixel(mirrored, capsule), stageColors::systemMint()), 3);
}

TEST_F(StageTest, TapsAndDrags)
{
    show();
    stage->relayoutNow();
    QSignalSpy rows(stage.get(), &PrompterStage::rowTapped);
    QSignalSpy taps(stage.get(), &PrompterStage::stageTapped);
    QSignalSpy drags(stage.get(), &PrompterStage::dragChanged);
    QSignalSpy dragEnds(stage.get(), &PrompterStage::dragEnded);
    const auto& column = stage->textColumn();
    const QPoint onRow1 = stagePoint(300, column.rowTop(1) + column.rowHeight(1) / 2).toPoint();
    // 5 above row 2 is the middle of the 10 between rows.
    const QPoint inGap = stagePoint(300, column.rowTop(2) - 5).toPoint();
    // Level with row 1 and inside the text area, but in the inset to the left of the row's
    // rectangle.
    const QPoint beside = stagePoint(6, column.rowTop(1) + column.rowHeight(1) / 2).toPoint();
    const QPoint belowText(640, 800 - 50);

    // A tap on a row sends both signals: rowTapped with the index, and stageTapped.
    QTest::mouseClick(stage.get(), Qt::LeftButton, {}, onRow1);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(taps.count(), 1);

    // Between rows and beside them a tap only counts as a stage tap.
    QTest::mouseClick(stage.get(), Qt::LeftButton, {}, inGap);
    QTest::mouseClick(stage.get(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(taps.count(), 3);

    // Outside the text area nothing counts.
    QTest::mouseClick(stage.get(), Qt::LeftButton, {}, belowText);
    EXPECT_EQ(taps.count(), 3);

    // 7 px is still a tap (at the press point), 9 px a drag.
    QTest::mousePress(stage.get(), Qt::LeftButton, {}, onRow1);
    QTest::mouseMove(stage.get(), onRow1 + QPoint(0, 7));
    QTest::mouseRelease(stage.get(), Qt::LeftButton, {}, onRow1 + QPoint(0, 7));
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(taps.count(), 4);
    EXPECT_EQ(drags.count(), 0);

    QTest::mousePress(stage.get(), Qt::LeftButton, {}, onRow1);
    QTest::mouseMove(stage.get(), onRow1 + QPoint(0, 9));
    // The distance is measured from the press, not from the previous move, so this reports -30 and
    // not -39. Once a drag has begun, the release sends dragEnded and neither tap signal.
    QTest::mouseMove(stage.get(), onRow1 + QPoint(0, -30));
    QTest::mouseRelease(stage.get(), Qt::LeftButton, {}, onRow1 + QPoint(0, -30));
    ASSERT_EQ(drags.count(), 2);
    EXPECT_DOUBLE_EQ(drags.at(0).at(0).toDouble(), 9);
    EXPECT_DOUBLE_EQ(drags.at(1).at(0).toDouble(), -30);
    EXPECT_EQ(dragEnds.count(), 1);
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(taps.count(), 4);
}

TEST_F(StageTest, PressesThatAPieceLetThroughReachTheText)
{
    // In record mode the text area starts under the top bar.
    stage->setRecordMode(true);
    Piece bar(60);
    stage->setTopBar(&bar);
    show();
    stage->relayoutNow();
    QSignalSpy rows(stage.get(), &PrompterStage::rowTapped);
    QSignalSpy taps(stage.get(), &PrompterStage::stageTapped);
    const QRect barRect = bar.geometry();
    ASSERT_EQ(barRect.top(), 16);
    const QPoint onBar(640, barRect.center().y());
    // Makes sure that the bar really covers the point; otherwise the click would prove nothing
    // about passing through it.
    ASSERT_EQ(stage->childAt(onBar), &bar);
    QTest::mouseClick(stage.get(), Qt::LeftButton, {}, onBar);
    EXPECT_EQ(taps.count(), 1);
    EXPECT_EQ(rows.count(), 1);
    bar.setParent(nullptr);
}

TEST_F(StageTest, TopBarSlidesOutAndFades)
{
    Piece bar(60);
    stage->setTopBar(&bar);
    stage->relayoutNow();
    EXPECT_EQ(bar.geometry().top(), 16);
    stage->setTopBarShown(false, Motion { 0.18, MotionCurve::easeIn });
    // Halfway through the 0.18 s slide: the bar has moved up but is still partly on the stage, and
    // a graphics effect is attached for the fade.
    scheduler.advance(0.09);
    EXPECT_LT(bar.geometry().top(), 16);
    EXPECT_GT(bar.geometry().bottom(), 0);
    EXPECT_NE(bar.graphicsEffect(), nullptr);
    // 0.21 s in total, past the end of the slide, when the bar is hidden altogether.
    scheduler.advance(0.12);
    EXPECT_TRUE(bar.isHidden());
    // Without a motion the bar returns to its place with no animation, and the effect is gone
    // again.
    stage->setTopBarShown(true);
    stage->relayoutNow();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.geometry().top(), 16);
    EXPECT_EQ(bar.graphicsEffect(), nullptr);
    bar.setParent(nullptr);
}

TEST_F(StageTest, PhaseOverlaySitsCentredBetweenBarAndReadingOverlay)
{
    Piece bar(60);
    Piece overlay(100);
    Piece reading(150);
    stage->setTopBar(&bar);
    stage->setPhaseOverlay(&overlay);
    stage->setReadingOverlay(&reading);
    stage->relayoutNow();
    // With the hinted heights the free space runs from 76 to 634. An overlay of 100 leaves 458, so
    // 229 above and below. The tolerance of 1 covers an odd remainder in whole pixels.
    const int spaceTop = bar.geometry().bottom() + 1;
    const int spaceBottom = reading.geometry().top();
    EXPECT_NEAR(overlay.geometry().top() - spaceTop, spaceBottom - (overlay.geometry().bottom() + 1), 1);
    for (QWidget* w : { static_cast<QWidget*>(&bar), static_cast<QWidget*>(&overlay), static_cast<QWidget*>(&reading) })
        w->setParent(nullptr);
}

TEST_F(StageTest, AnimatedScrollFollowsTheModelWithoutJerks)
{
    stage->relayoutNow();
    stage->setScrollOffset(200, Motion { 0.22, MotionCurve::easeInOut });
    // Starting an animation moves nothing by itself; the presented offset changes only as time
    // advances.
    EXPECT_DOUBLE_EQ(stage->presentedScrollOffset(), 0);
    // Half of 0.22 s. The ease is symmetric, so half the time gives about half of the 200.
    scheduler.advance(0.11);
    const double half = stage->presentedScrollOffset();
    EXPECT_NEAR(half, 100, 5);
    // The model moves on by 1.5 during the animation. The presented offset shifts by that same
    // 1.5, from about 100 to 101.5, instead of jumping to the new target.
    stage->setScrollOffset(201.5);
    EXPECT_NEAR(stage->presentedScrollOffset(), half + 1.5, 1e-9);
    // 0.31 s in total, past the end, so the offset rests exactly on the later target and not on
    // 200.
    scheduler.advance(0.2);
    EXPECT_DOUBLE_EQ(stage->presentedScrollOffset(), 201.5);
    // Frames stop once nothing moves.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(StageTest, RowsAreAccessibleItems)
{
    stage->setCurrentLine(2);
    stage->relayoutNow();
    // The rows are reached as children of the canvas's accessible interface, so the test looks up
    // the canvas and not a widget for each row.
    auto* canvas = stage->findChild<StageCanvas*>();
    ASSERT_TRUE(canvas);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(canvas);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 30);
    // The first row, the current one and the last.
    for (int i : { 0, 2, 29 }) {
        QAccessibleInterface* row = list->child(i);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Line %1").arg(i));
        EXPECT_EQ(row->text(QAccessible::Description), StageCanvas::rowHint());
        EXPECT_EQ(bool(row->state().selected), i == 2);
        EXPECT_EQ(list->indexOfChild(row), i);
    }
    QSignalSpy rows(stage.get(), &PrompterStage::rowTapped);
    // The accessible press arrives at the same rowTapped signal as a mouse click, with no mouse
    // event involved.
    list->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 5);
    // New lines make new items.
    stage->setLines(shortLines(4));
    // The children are asked for again after setLines(); row interfaces fetched earlier are not
    // used past this point.
    EXPECT_EQ(list->childCount(), 4);
    EXPECT_EQ(list->child(3)->text(QAccessible::Name), QStringLiteral("Line 3"));
}
