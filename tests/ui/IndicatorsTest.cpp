/*
 * Checks two painted widgets through what they draw, what they report to accessibility and which
 * signals they emit. Both tests grab the widget into a transparent image, so a pixel with alpha is
 * one the widget painted itself. The spinner is taken through hidden, shown, stopped, restarted
 * and hidden again, and its inner animation has to follow each step. The bar is fed levels inside
 * and outside its range and is sampled on both sides of the expected edge.
 */
#include "ui/BusyIndicator.h"
#include "ui/LevelBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <limits>

using namespace lunavek;

namespace {

// One pixel with any alpha is enough to make the image not blank; an image of zero size counts as
// blank.
bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

QImage transparentGrab(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background that render() paints by default,
    // which would make every grab opaque.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(BusyIndicator, TurnsOnlyWhileRunningAndShown)
{
    BusyIndicator spinner(BusyIndicator::Size::regular);
    auto* turn = spinner.findChild<QVariantAnimation*>();
    ASSERT_TRUE(turn);
    EXPECT_EQ(spinner.sizeHint(), QSize(24, 24));
    EXPECT_NE(turn->state(), QAbstractAnimation::Running) << "hidden";

    spinner.show();
    EXPECT_EQ(turn->state(), QAbstractAnimation::Running);
    EXPECT_FALSE(blank(transparentGrab(spinner)));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&spinner);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Animation);
    EXPECT_TRUE(accessible->state().busy);

    // The spy starts while the spinner already runs, so the single signal counted below belongs to
    // setRunning(false).
    QSignalSpy running(&spinner, &BusyIndicator::runningChanged);
    spinner.setRunning(false);
    EXPECT_EQ(running.count(), 1);
    EXPECT_NE(turn->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(blank(transparentGrab(spinner))) << "stopped, it draws nothing";
    EXPECT_FALSE(accessible->state().busy);
    EXPECT_EQ(spinner.sizeHint(), QSize(24, 24)) << "but keeps its place";

    spinner.setRunning(true);
    EXPECT_EQ(turn->state(), QAbstractAnimation::Running);
    spinner.hide();
    EXPECT_NE(turn->state(), QAbstractAnimation::Running) << "no work while nobody sees it";
}

TEST(LevelBar, FillsInProportionToTheClampedLevel)
{
    LevelBar bar;
    bar.setColor(Qt::red);
    bar.resize(100, 6);
    struct Case {
        double level;
        double shown;
    };
    // Levels below 0 and above 1 are clamped, and NaN reads as 0. NaN equals nothing, itself
    // included, so a bar that stored it would fail the comparison below.
    const Case cases[]
        = { { 0.5, 0.5 }, { -0.2, 0 }, { 1.7, 1 }, { std::numeric_limits<double>::quiet_NaN(), 0 }, { 0.25, 0.25 } };
    for (const Case& c : cases) {
        bar.setLevel(c.level);
        EXPECT_EQ(bar.level(), c.shown) << c.level;
        const QImage image = transparentGrab(bar);
        // The bar is 100 pixels wide, so level 0.25 puts the edge at 25 and the samples at x = 20
        // and x = 30. The two guards skip samples that would fall outside the image, such as x =
        // -5 for level 0 or x = 105 for level 1.
        const int edge = int(100 * c.shown);
        // Well inside the fill it is the fill colour; past it, not.
        if (edge > 10) {
            EXPECT_EQ(QColor(image.pixel(edge - 5, 3)).red(), 255) << c.level;
        }
        if (edge < 90) {
            EXPECT_NE(QColor::fromRgba(image.pixel(edge + 5, 3)), QColor(Qt::red)) << c.level;
        }
    }
    bar.setLevel(0.5);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    ASSERT_TRUE(accessible->valueInterface());
    EXPECT_EQ(accessible->valueInterface()->currentValue().toDouble(), 50);
    EXPECT_EQ(accessible->text(QAccessible::Value), "50%");

    QSignalSpy changed(&bar, &LevelBar::levelChanged);
    // The level is 0.5 already, so this call must stay silent and only the step to 0.9 counts.
    bar.setLevel(0.5);
    bar.setLevel(0.9);
    EXPECT_EQ(changed.count(), 1) << "only real changes";
}
