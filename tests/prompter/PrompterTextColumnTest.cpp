/*
 * Checks the row geometry of PrompterTextColumn without a window: tops and heights, how much a
 * layout pass redoes, which rows fall in a vertical band and which row lies under a point.
 * Settings are made first, then layout() applies them and returns the number of rows it laid out,
 * so positions are read after that call.
 */
#include "prompter/PrompterTextColumn.h"

#include <QFontMetricsF>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace lunavek;

namespace {

QStringList shortLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    return lines;
}

// Makes all the settings before a single layout(), so the geometry is current on return. The
// current line is left alone, which makes row 0 the current row.
void prepare(PrompterTextColumn& column, const QStringList& lines, bool recordMode, double width = 980)
{
    column.setLines(lines);
    column.setFontSize(40);
    column.setRecordMode(recordMode);
    column.setWidth(width);
    column.layout();
}

} // namespace

TEST(PrompterTextColumn, TopsStartAtZeroAndStepByHeightPlusSpacing)
{
    for (const bool recordMode : { false, true }) {
        PrompterTextColumn column;
        prepare(column, shortLines(6), recordMode);
        // The current row has a font of its own, so row 0 is measured against one set of metrics
        // and the other rows against another.
        const QFontMetricsF current(column.rowFont(true));
        const QFontMetricsF other(column.rowFont(false));
        const double inset = recordMode ? 0 : 14;
        // Each line of text takes whole pixels.
        const double currentLine = std::ceil(current.height());
        const double otherLine = std::ceil(other.height());
        ASSERT_EQ(column.rowTops().size(), 6u);
        EXPECT_DOUBLE_EQ(column.rowTop(0), 0);
        EXPECT_NEAR(column.rowHeight(0), currentLine + inset, 1e-6) << recordMode;
        // Starts at 1 because each top builds on the row before: its top, its height and the
        // spacing of 10. Rows 64 high would start at 0, 74 and 148.
        for (int i = 1; i < 6; ++i) {
            EXPECT_NEAR(column.rowHeight(i), otherLine + inset, 1e-6) << recordMode;
            EXPECT_DOUBLE_EQ(column.rowTop(i), column.rowTop(i - 1) + column.rowHeight(i - 1) + 10);
        }
    }
}

TEST(PrompterTextColumn, PromptOnlyRowIsFourteenTallerThanInRecordMode)
{
    PrompterTextColumn prompt;
    PrompterTextColumn record;
    prepare(prompt, shortLines(3), false);
    prepare(record, shortLines(3), true);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(prompt.rowHeight(i) - record.rowHeight(i), 14, 1e-9);
}

TEST(PrompterTextColumn, WrappedLinesAddTheirLineSpacing)
{
    // A Chinese line with no spaces still breaks to the column's width.
    const QString chinese = QString(QStringLiteral("这是一段很长的中文句子，用来检查换行")).repeated(4);
    PrompterTextColumn column;
    prepare(column, { chinese, QStringLiteral("这是") }, true, 400);
    // One line of the same script in the same weight, for comparison.
    column.setCurrentLine(1);
    column.layout();
    const double oneLine = column.rowHeight(1);
    // Row 1 was measured while it was current. Making row 0 current gives it that same weight, so
    // the two heights can be compared.
    column.setCurrentLine(0);
    column.layout();
    const double lineSpacing = 40 * 0.33;
    // n lines of height h have n - 1 gaps s, so adding one more gap gives n * (h + s). With h =
    // 50, s = 13.2 and n = 5, the height is 302.8 and 316 / 63.2 = 5. Record mode adds no inset
    // that would upset this.
    const double lines = (column.rowHeight(0) + lineSpacing) / (oneLine + lineSpacing);
    EXPECT_GE(lines, 3.0);
    EXPECT_NEAR(lines, std::round(lines), 1e-6);
}

TEST(PrompterTextColumn, LaysOutAgainOnlyWhatChanged)
{
    PrompterTextColumn column;
    prepare(column, shortLines(50), false);
    EXPECT_FALSE(column.needsLayout());
    EXPECT_EQ(column.layout(), 0);

    // A new current line changes the weight of two rows.
    column.setCurrentLine(7);
    EXPECT_EQ(column.layout(), 2);
    column.setCurrentLine(8);
    EXPECT_EQ(column.layout(), 2);
    // Only two rows were laid out, yet the last row's top must still be right. The tolerance
    // allows for a small difference in the current row's height.
    EXPECT_NEAR(column.rowTop(49), 49 * (column.rowHeight(49) + 10), 0.5);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes run in order on the same column and add up, so the checks after the loop repeat
    // the final values.
    const Change changes[] = {
        { "width", [&] { column.setWidth(700); } },
        { "font size", [&] { column.setFontSize(52); } },
        { "mode", [&] { column.setRecordMode(true); } },
        { "lines", [&] { column.setLines(shortLines(51)); } },
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(column.layout(), column.rowCount()) << c.name;
    }
    // Setting what is already there changes nothing.
    column.setWidth(700);
    column.setFontSize(52);
    column.setLines(shortLines(51));
    EXPECT_EQ(column.layout(), 0);
}

TEST(PrompterTextColumn, NothingIsLaidOutWithoutWidth)
{
    PrompterTextColumn column;
    column.setLines(shortLines(3));
    // Lines are waiting, but without a width there is nothing a layout could do, so none is asked
    // for.
    EXPECT_FALSE(column.needsLayout());
    EXPECT_EQ(column.layout(), 0);
    EXPECT_TRUE(column.rowTops().empty());
    EXPECT_EQ(column.rowAt({ 100, 5 }), -1);
}

TEST(PrompterTextColumn, BandSearchMatchesAScanOfEveryRow)
{
    QStringList lines;
    // The fixed seed gives the same rows and bands on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    // 1 to 30 words a row, so rows wrap to different heights.
    for (int i = 0; i < 400; ++i)
        lines << QString(QStringLiteral("word ")).repeated(1 + int(random.bounded(30)));
    PrompterTextColumn column;
    prepare(column, lines, false, 700);
    const double height = column.contentHeight();
    for (int trial = 0; trial < 500; ++trial) {
        // Starts from 100 above the content to 100 below its end, so some bands can miss every
        // row.
        const double top = random.bounded(height + 200) - 100;
        const double bottom = top + random.bounded(900.0);
        // The scan builds a half-open range. If no row matches, first stays at the row count and
        // last at 0, which the check below takes as empty.
        int first = column.rowCount();
        int last = 0;
        for (int i = 0; i < column.rowCount(); ++i) {
            // Both comparisons are strict, so a row that only touches the edge of the band is left
            // out.
            if (column.rowTop(i) < bottom && column.rowTop(i) + column.rowHeight(i) > top) {
                first = std::min(first, i);
                last = std::max(last, i + 1);
            }
        }
        const auto [f, l] = column.rowsBetween(top, bottom);
        // For an empty result any position will do, as long as both ends are equal.
        if (first >= last) {
            EXPECT_EQ(f, l) << top << " " << bottom;
        } else {
            EXPECT_EQ(f, first) << top << " " << bottom;
            EXPECT_EQ(l, last) << top << " " << bottom;
        }
    }
}

TEST(PrompterTextColumn, HitTestingFindsRowsAndNotTheGapsOrMargins)
{
    PrompterTextColumn column;
    prepare(column, shortLines(4), false, 980);
    const double mid1 = column.rowTop(1) + column.rowHeight(1) / 2;
    EXPECT_EQ(column.rowAt({ 500, mid1 }), 1);
    // The padded rectangle counts, though no glyph is there.
    EXPECT_EQ(column.rowAt({ 14.5, column.rowTop(2) + 1 }), 2);
    // The mirror of the left check: 980 - 14.5 = 965.5.
    EXPECT_EQ(column.rowAt({ 965.5, column.rowTop(2) + 1 }), 2);
    // The list's side insets and the spacing between rows do not.
    EXPECT_EQ(column.rowAt({ 10, mid1 }), -1);
    EXPECT_EQ(column.rowAt({ 970, mid1 }), -1);
    EXPECT_EQ(column.rowAt({ 500, column.rowTop(2) - 5 }), -1);
    // Points above the first row and below the last give -1 and are not clamped to the nearest
    // row.
    EXPECT_EQ(column.rowAt({ 500, -3 }), -1);
    EXPECT_EQ(column.rowAt({ 500, column.contentHeight() + 3 }), -1);
}
