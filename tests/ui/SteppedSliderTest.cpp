/*
 * Checks a slider that works in fixed steps but may hold a stored value lying between them.
 * Setting a value from code keeps it exactly and stays silent; only a key press or a drag that
 * moves the knob replaces it with a value on the grid and reports it. The tests act on the inner
 * QSlider and read the results from the widget around it.
 */
#include "ui/SteppedSlider.h"

#include "ui/UiFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

struct Grid {
    double minimum, maximum, step;
    double stored; // a value from the store, maybe between steps
    int shownStep; // where the knob stands for it
    double afterRight; // the value one step to the right of the knob
};

// The style knows where the knob is drawn, but the slider's own way of filling the option is
// protected, so it is filled by hand from the public getters. Range and position must match the
// slider, or the press would miss the knob.
QPoint handleCentre(QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
}

} // namespace

TEST(SteppedSlider, AStoredValueStaysAsItIsUntilTheUserMovesTheKnob)
{
    // The knob stands at the nearest step. For 44 that is (44 - 15) / 5 = 5.8, so step 6, and one
    // step right is 15 + 7 * 5 = 50. For 33 it is 6.5, which rounds up to 7. The value 80 is held
    // at the last step, (64 - 20) / 2 = 22.
    const Grid grids[] = {
        { 15, 120, 5, 44, 6, 50 }, // a speed between steps
        { 20, 64, 2, 33, 7, 36 }, // a font size between steps
        { 0, 0.46, 0.01, 0.025, 3, 0.04 }, // a ratio between steps
        { 20, 64, 2, 80, 22, 64 }, // above the range: the knob at the end
        { 15, 120, 5, 45, 6, 50 }, // on the grid
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.stored);
        SteppedSlider slider(g.minimum, g.maximum, g.step);
        slider.resize(300, slider.sizeHint().height());
        slider.show();
        QSignalSpy moved(&slider, &SteppedSlider::moved);

        slider.setValue(g.stored);
        EXPECT_EQ(slider.value(), g.stored) << "kept exactly";
        EXPECT_EQ(slider.stepIndex(), g.shownStep);
        EXPECT_EQ(moved.count(), 0);

        // Showing the same value again, or another stored one, still writes nothing.
        slider.setValue(g.stored);
        EXPECT_EQ(moved.count(), 0);

        QTest::keyClick(slider.slider(), Qt::Key_Right);
        // Holds for the row that stores 80: the knob cannot go further right, so the key changes
        // nothing and the 80 stays.
        if (g.afterRight == g.maximum && g.shownStep == slider.stepCount()) {
            EXPECT_EQ(moved.count(), 0) << "at the end already";
            EXPECT_EQ(slider.value(), g.stored);
        } else {
            ASSERT_EQ(moved.count(), 1);
            EXPECT_EQ(moved.takeFirst().at(0).toDouble(), g.afterRight) << "exactly on the grid";
            EXPECT_EQ(slider.value(), g.afterRight);
        }

        // Home comes before End on purpose: with 80 stored the knob is already at the end, and it
        // must leave there before End can write 64.
        QTest::keyClick(slider.slider(), Qt::Key_Home);
        EXPECT_EQ(slider.value(), g.minimum);
        QTest::keyClick(slider.slider(), Qt::Key_End);
        EXPECT_EQ(slider.value(), g.maximum);
    }
}

TEST(SteppedSlider, DraggingTheKnobWritesGridValues)
{
    SteppedSlider slider(0, 0.46, 0.01);
    slider.resize(400, slider.sizeHint().height());
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    slider.setValue(0.025);
    QSignalSpy moved(&slider, &SteppedSlider::moved);

    QSlider* knob = slider.slider();
    const QPoint start = handleCentre(*knob);
    QTest::mousePress(knob, Qt::LeftButton, {}, start);
    for (int x = start.x(); x <= knob->width() + 20; x += 15)
        QTest::mouseMove(knob, QPoint(x, start.y()));
    // The loop moves 15 pixels at a time and may stop short, so this move makes sure the drag ends
    // 20 pixels beyond the right edge.
    QTest::mouseMove(knob, QPoint(knob->width() + 20, start.y()));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(knob->width() + 20, start.y()));

    // More than one signal shows that values are written during the drag and not just on release.
    ASSERT_GT(moved.count(), 1);
    for (const QList<QVariant>& args : moved) {
        const double value = args.at(0).toDouble();
        // The division may miss a whole number by a hair, hence the rounding; the value itself
        // must equal the grid value exactly, with no drift from adding up steps.
        EXPECT_EQ(value, slider.valueAtStep(int(std::round(value / 0.01)))) << value;
    }
    EXPECT_EQ(slider.value(), 0.46);
}

TEST(SteppedSlider, TheAccessibleNameFollowsTheInterfaceLanguage)
{
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    SteppedSlider slider(20, 64, 2);
    slider.setAccessibleNameKey(QStringLiteral("设置"));
    EXPECT_EQ(slider.slider()->accessibleName(), "设置");
    language.set(QStringLiteral("en"));
    test::sendLanguageChange(slider);
    EXPECT_EQ(slider.slider()->accessibleName(), "Settings");
}
