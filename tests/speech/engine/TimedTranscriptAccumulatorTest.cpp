/*
 * Feeds timed recogniser results into TimedTranscriptAccumulator and checks the text window it
 * builds from them. A new result pushes out kept pieces covering the same audio, and the rest are
 * joined in order of their start times. Results without usable times replace everything. Two
 * limits bound the growth, 16 pieces kept and 240 characters shown, and both drop the oldest audio
 * first.
 */
#include "speech/TimedTranscriptAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace lunavek;

namespace {

// Arguments of one apply call, with the times in seconds.
struct Result {
    QString text;
    double start;
    double duration;
};

} // namespace

// Small timing errors must not delete a neighbour. "hello" ending at 1.01 survives "world"
// starting at 1.0, while an end at 1.2 overlaps by 0.2 s and is replaced. Starts 0.01 s apart
// count as the same start even when both durations are zero. An undefined start or a negative or
// infinite duration makes the result untimed, so it clears the earlier pieces.
TEST(TimedTranscriptAccumulator, NewerResultsReplaceOlderOnesForTheSameAudio)
{
    struct Case {
        const char* name;
        std::vector<Result> results;
        QString window;
    };
    const Case cases[] = {
        { "same start", { { "hello", 0.0, 1.2 }, { "hello world", 0.0, 1.5 } }, "hello world" },
        { "overlap beyond the tolerance", { { "hello", 0.0, 1.2 }, { "world", 1.0, 1.0 } }, "world" },
        { "adjacent pieces", { { "hello", 0.0, 1.0 }, { "world", 1.0, 1.0 } }, "hello world" },
        { "overlap within the tolerance", { { "hello", 0.0, 1.01 }, { "world", 1.0, 1.0 } }, "hello world" },
        { "start within the tolerance", { { "a", 2.0, 0.0 }, { "b", 2.01, 0.0 } }, "b" },
        { "Chinese pieces", { { "大家好", 0.0, 1.0 }, { "欢迎收看", 1.0, 1.0 } }, "大家好 欢迎收看" },
        { "earlier audio sorts first", { { "later", 3.0, 1.0 }, { "earlier", 1.0, 1.0 } }, "earlier later" },
        { "text is trimmed", { { "  hello \n", 0.0, 1.0 } }, "hello" },
        { "blank changes nothing", { { "hello", 0.0, 1.0 }, { " \n\t", 0.0, 2.0 } }, "hello" },
        { "blank on an empty window", { { "  ", 0.0, 1.0 } }, "" },
        { "undefined start", { { "a", 0.0, 1.0 }, { "b", 1.0, 1.0 }, { "c", NAN, 1.0 } }, "c" },
        { "negative duration", { { "a", 0.0, 1.0 }, { "b", 1.0, -1.0 } }, "b" },
        { "infinite duration", { { "a", 0.0, 1.0 }, { "b", 1.0, INFINITY } }, "b" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTranscriptAccumulator accumulator;
        QString window;
        // The last apply decides the expected window, which must also match what joinedText gives
        // afterwards.
        for (const Result& r : c.results)
            window = accumulator.apply(r.text, r.start, r.duration);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(accumulator.joinedText(), c.window);
    }
}

TEST(TimedTranscriptAccumulator, UntimedResultBecomesTheOnlyPieceAndIsReturnedWhole)
{
    TimedTranscriptAccumulator accumulator;
    accumulator.apply(QStringLiteral("earlier"), 0.0, 1.0);
    const QString longText = QString(300, u'x');
    // The return value is the full 300 characters, not the shortened window, so a caller must not
    // assume apply returns at most 240.
    EXPECT_EQ(accumulator.apply(longText, NAN, 1.0), longText);
    ASSERT_EQ(accumulator.pieces().size(), 1);
    EXPECT_EQ(accumulator.pieces().front(), (TimedTranscriptAccumulator::Piece { 0, 0, longText }));
    // The window itself still shows 240 characters.
    EXPECT_EQ(accumulator.joinedText().size(), 240);
}

TEST(TimedTranscriptAccumulator, KeepsTheLatest16PiecesAndTheLast240Characters)
{
    TimedTranscriptAccumulator accumulator;
    // Seventeen adjacent one-second pieces, p0 to p16, are one more than fits, so p0 goes.
    for (int i = 0; i < 17; ++i)
        accumulator.apply(QStringLiteral("p%1").arg(i), i, 1.0);
    ASSERT_EQ(accumulator.pieces().size(), 16);
    EXPECT_EQ(accumulator.pieces().front().text, QStringLiteral("p1"));
    // A late result for audio before every kept piece is pushed out at once.
    accumulator.apply(QStringLiteral("early"), -5.0, 1.0);
    EXPECT_EQ(accumulator.pieces().front().text, QStringLiteral("p1"));

    TimedTranscriptAccumulator chinese;
    QString expected;
    for (int i = 0; i < 10; ++i) {
        const QString piece = QString(29, QChar(0x4E00 + i)); // 10 × 29 + 9 spaces = 299 characters
        chinese.apply(piece, i, 1.0);
    }
    // Cutting 299 characters to 240 removes 59 from the front. Each piece repeats its own
    // character, so the ending shows that the newest piece is whole.
    const QString window = chinese.joinedText();
    EXPECT_EQ(window.size(), 240);
    EXPECT_TRUE(window.endsWith(QString(29, QChar(0x4E09))));

    // Characters, not UTF-16 units: 300 emoji keep 240 whole emoji.
    TimedTranscriptAccumulator emoji;
    QString faces;
    for (int i = 0; i < 300; ++i)
        faces += QString::fromUcs4(U"😀", 1);
    emoji.apply(faces, 0, 1);
    // Each of these emoji takes two UTF-16 units, so 240 of them are the last 480 units of the
    // 600.
    EXPECT_EQ(emoji.joinedText(), faces.right(480));
}
