/*
 * Walks StageGesture through press, move, release and cancel, and checks when a press becomes a
 * drag and when it stays a tap. The press fixes the start point; move answers with the translation
 * from there once the pointer has gone 8 pixels, and release reports either a tap or the end of a
 * drag. A release also carries a change when it lands where no move has been reported yet.
 */
#include "prompter/StageGesture.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(StageGesture, EightPixelsMakeADrag)
{
    struct Case {
        QPointF end;
        bool drag;
    };
    // Distance is measured in a straight line, not per axis, and 8 itself already counts: (6, 6)
    // is a drag although neither side reaches 8.
    const Case cases[] = {
        { { 0, 7 }, false },
        { { 0, 8 }, true },
        { { 0, 9 }, true },
        { { -9, 0 }, true },
        { { 5, 5 }, false }, // 7.07 away
        { { 6, 6 }, true }, // 8.49 away
        { { 0, 0 }, false },
    };
    for (const Case& c : cases) {
        StageGesture gesture;
        const QPointF start(300, 200);
        gesture.press(start);
        const auto moved = gesture.move(start + c.end);
        EXPECT_EQ(moved.has_value(), c.drag) << c.end.x() << "," << c.end.y();
        const StageGesture::Release release = gesture.release(start + c.end);
        EXPECT_EQ(release.dragEnd.has_value(), c.drag);
        EXPECT_EQ(release.tap.has_value(), !c.drag);
        if (release.tap) {
            // A tap reports the press point: let go at (300, 207), it still lies at (300, 200).
            EXPECT_EQ(release.tap->location, start);
        }
        if (c.drag) {
            EXPECT_EQ(*moved, c.end);
            EXPECT_EQ(release.dragEnd->translation, c.end);
            EXPECT_FALSE(release.change) << "the release was where the last move was";
        }
        EXPECT_FALSE(gesture.isPressed());
    }
}

TEST(StageGesture, TranslationRunsFromThePressPointOnceDragging)
{
    StageGesture gesture;
    gesture.press({ 100, 100 });
    EXPECT_FALSE(gesture.move({ 100, 104 }));
    EXPECT_EQ(gesture.move({ 100, 60 }), QPointF(0, -40));
    // Coming back near the press point stays a drag.
    EXPECT_EQ(gesture.move({ 100, 102 }), QPointF(0, 2));
    const StageGesture::Release release = gesture.release({ 100, 130 });
    ASSERT_TRUE(release.change);
    EXPECT_EQ(*release.change, QPointF(0, 30));
    EXPECT_FALSE(release.tap);
}

TEST(StageGesture, AReleaseFarAwayWithoutMovesIsADrag)
{
    StageGesture gesture;
    gesture.press({ 0, 0 });
    // With no move before it, release has to measure the distance itself, and the whole way comes
    // as a change.
    const StageGesture::Release release = gesture.release({ 0, 20 });
    ASSERT_TRUE(release.change);
    EXPECT_EQ(*release.change, QPointF(0, 20));
    EXPECT_TRUE(release.dragEnd);
    EXPECT_FALSE(release.tap);
}

TEST(StageGesture, NothingWithoutAPressAndCancelEndsOnlyADrag)
{
    StageGesture gesture;
    EXPECT_FALSE(gesture.move({ 0, 50 }));
    const StageGesture::Release none = gesture.release({ 0, 50 });
    EXPECT_FALSE(none.tap || none.dragEnd || none.change);

    gesture.press({ 0, 0 });
    // A press that never became a drag has no end to report.
    EXPECT_FALSE(gesture.cancel());
    gesture.press({ 0, 0 });
    gesture.move({ 0, 30 });
    const auto end = gesture.cancel();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->translation, QPointF(0, 30));
    EXPECT_FALSE(gesture.isPressed());
}
