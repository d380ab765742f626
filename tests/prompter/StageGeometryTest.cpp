/*
 * Checks how stageGeometry divides the stage between a top reserve, the text and the controls at
 * the bottom. Tables of inputs go through the function, and the expected numbers are written out
 * by hand, so a changed constant in the layout shows up as a failed row. The vertical split, the
 * bottom inset, the centring across the width and the empty stage are tested apart.
 */
#include "prompter/StageGeometry.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(StageGeometry, ReservesAvailableHeightAndReadingLine)
{
    struct Case {
        const char* name;
        QSizeF stage;
        bool recordMode;
        bool fallbackNotice;
        double barHeight;
        double focusRatio;
        double top, baseBottom, bottom, available, focusY;
    };
    // The bottom reserve is the larger of the base and the bar plus 24: a bar of 150 gives 174 and
    // beats 112 or 158, while 60 gives 84 and loses to both. What is left is the available height,
    // 800 - 76 - 174 = 550, and focusY is that height times the ratio, 550 * 0.02 = 11. On a stage
    // 150 high the rest would be -38, so the height stops at 1.
    const Case cases[] = {
        { "prompt-only, nothing measured", { 1280, 800 }, false, false, 0, 0.02, 76, 112, 112, 612, 12.24 },
        { "record mode starts at the top", { 1280, 800 }, true, false, 0, 0, 0, 112, 112, 688, 0 },
        { "fallback notice raises the base", { 1280, 800 }, false, true, 0, 0.02, 76, 158, 158, 566, 11.32 },
        { "a tall bar beats the base", { 1280, 800 }, false, false, 150, 0.02, 76, 112, 174, 550, 11 },
        { "a tall bar beats the notice's base", { 1280, 800 }, false, true, 150, 0, 76, 158, 174, 550, 0 },
        { "a short bar keeps the base", { 1280, 800 }, false, false, 60, 0, 76, 112, 112, 612, 0 },
        { "a short bar keeps the notice's base", { 1280, 800 }, true, true, 60, 0, 0, 158, 158, 642, 0 },
        { "a window shorter than the reserves", { 1280, 150 }, false, false, 0, 0.46, 76, 112, 112, 1, 0.46 },
    };
    for (const Case& c : cases) {
        StageGeometryInput input;
        input.stageSize = c.stage;
        input.recordMode = c.recordMode;
        input.showsFallbackNotice = c.fallbackNotice;
        input.bottomControlsHeight = c.barHeight;
        input.focusRatio = c.focusRatio;
        const StageGeometry g = stageGeometry(input);
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(g.topReserve, c.top);
        EXPECT_DOUBLE_EQ(g.baseBottomReserve, c.baseBottom);
        EXPECT_DOUBLE_EQ(g.bottomReserve, c.bottom);
        EXPECT_DOUBLE_EQ(g.availableHeight, c.available);
        EXPECT_NEAR(g.focusY, c.focusY, 1e-9);
        EXPECT_DOUBLE_EQ(g.textArea.height(), c.available);
    }
}

TEST(StageGeometry, BottomSafeAreaCountsWithTheBar)
{
    StageGeometryInput input;
    input.stageSize = { 1280, 800 };
    input.bottomControlsHeight = 80;
    input.bottomSafeAreaInset = 20;
    // The inset adds to the bar: 80 + 20 + 24 = 124. Without it the bar would reach 104 and the
    // base of 112 would win.
    EXPECT_DOUBLE_EQ(stageGeometry(input).bottomReserve, 124);
}

TEST(StageGeometry, ContentWidthIsCappedAndCentred)
{
    struct Case {
        double width;
        double content;
        double left;
    };
    // Beyond 980 the spare width is split evenly, (1400 - 980) / 2 = 210 on the left.
    for (const Case& c :
        { Case { 1400, 980, 210 }, Case { 700, 700, 0 }, Case { 980, 980, 0 }, Case { 1920, 980, 470 } }) {
        StageGeometryInput input;
        input.stageSize = { c.width, 800 };
        const StageGeometry g = stageGeometry(input);
        EXPECT_DOUBLE_EQ(g.contentWidth, c.content) << c.width;
        EXPECT_DOUBLE_EQ(g.textArea.left(), c.left) << c.width;
        EXPECT_DOUBLE_EQ(g.textArea.width(), c.content) << c.width;
        // Below the top reserve, as tall as the available height.
        EXPECT_DOUBLE_EQ(g.textArea.top(), 76) << c.width;
        // The controls keep 16 from every edge and at most 980 of width.
        EXPECT_DOUBLE_EQ(g.controlsColumn.width(), std::min(c.width - 32, 980.0)) << c.width;
        EXPECT_DOUBLE_EQ(g.controlsColumn.center().x(), c.width / 2) << c.width;
        EXPECT_DOUBLE_EQ(g.controlsColumn.top(), 16) << c.width;
        EXPECT_DOUBLE_EQ(g.controlsColumn.bottom(), 784) << c.width;
    }
}

TEST(StageGeometry, EmptyStageHasNoWidth)
{
    // The width may fall to 0, but the available height keeps its floor of 1.
    const StageGeometry g = stageGeometry({});
    EXPECT_DOUBLE_EQ(g.contentWidth, 0);
    EXPECT_DOUBLE_EQ(g.availableHeight, 1);
}
