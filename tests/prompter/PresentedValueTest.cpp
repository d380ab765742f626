/*
 * Checks a number that glides to its target along a curve, with several animations able to run at
 * once. A ManualClock supplies the time, so the values at a given moment are exact and nothing
 * waits.
 */
#include "prompter/PresentedValue.h"
#include "platform/async/Clock.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(PresentedValue, FollowsTheCurveAndEndsOnTheTarget)
{
    platform::ManualClock clock(10);
    PresentedValue value(clock);
    value.animate(100, { 0.22, MotionCurve::easeInOut });
    EXPECT_DOUBLE_EQ(value.target(), 100);
    EXPECT_NEAR(value.value(), 0, 1e-9);
    clock.advance(0.11);
    EXPECT_NEAR(value.value(), 50, 0.5);
    // 0.11 + 0.12 = 0.23 passes the duration of 0.22, so the value is exactly the target and not
    // merely close.
    clock.advance(0.12);
    EXPECT_DOUBLE_EQ(value.value(), 100);
    EXPECT_FALSE(value.isAnimating());

    // Ease-out covers most of the way in the first half.
    value.animate(200, { 0.18, MotionCurve::easeOut });
    clock.advance(0.09);
    EXPECT_GT(value.value(), 160);
    EXPECT_LT(value.value(), 200);
}

TEST(PresentedValue, AChangeWithoutAnimationShiftsTheDrawnValueByItself)
{
    platform::ManualClock clock;
    PresentedValue value(clock);
    value.animate(100, { 0.22, MotionCurve::easeInOut });
    clock.advance(0.05);
    const double before = value.value();
    // A clock tick mid-animation: the text moves on by exactly the tick.
    value.set(101.5);
    // The target moves from 100 to 101.5 and the drawn value jumps by that 1.5, while the running
    // animation keeps its remaining distance.
    EXPECT_NEAR(value.value(), before + 1.5, 1e-9);
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(value.value(), 101.5);
}

TEST(PresentedValue, AnimationsAddUp)
{
    platform::ManualClock clock;
    PresentedValue value(clock);
    value.animate(100, { 0.2, MotionCurve::easeIn });
    clock.advance(0.1);
    value.animate(300, { 0.2, MotionCurve::easeIn });
    EXPECT_TRUE(value.isAnimating());
    EXPECT_LT(value.value(), 100);
    // At 0.2 the first animation is complete and the second, worth 200 more, is halfway in time,
    // so the value lies between 100 and 300.
    clock.advance(0.1);
    EXPECT_GT(value.value(), 100);
    EXPECT_LT(value.value(), 300);
    clock.advance(0.1);
    EXPECT_DOUBLE_EQ(value.value(), 300);
    value.animate(0, { 0.2, MotionCurve::easeIn });
    // Ends the animation at its target with no time passing.
    value.settle();
    EXPECT_DOUBLE_EQ(value.value(), 0);
}
