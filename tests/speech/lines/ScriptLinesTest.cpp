/*
 * Checks how script text is cut into short lines, from the whole splitter down to its helpers. A
 * body is divided at line breaks and sentence marks, and a sentence over the limit is chunked; the
 * limit and the break marks depend on whether the text counts as Latin or CJK. Lengths count
 * user-perceived characters rather than UTF-16 units, so the last tests compare the boundary
 * function with ICU's break iterator and the count function with the boundaries.
 */
#include "speech/ScriptLines.h"

#include "support/ParamNames.h"

#include <gtest/gtest.h>

#include <unicode/ubrk.h>

using namespace lunavek;

namespace {

QString repeated(QStringView fragment, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += fragment;
    return out;
}

struct SegmentCase {
    const char* name;
    QString body;
    QStringList lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SegmentCase; a failure then shows the case name instead of raw bytes.
void PrintTo(const SegmentCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class SegmentScriptLines : public ::testing::TestWithParam<SegmentCase> { };

TEST_P(SegmentScriptLines, SplitsIntoTrimmedLines)
{
    const SegmentCase& c = GetParam();
    const QStringList lines = segmentScriptLines(c.body);
    EXPECT_EQ(lines, c.lines);
    for (const QString& line : lines) {
        EXPECT_FALSE(line.isEmpty());
        EXPECT_EQ(trimWhiteSpace(line), line) << line.toStdString();
    }
}

// The cases show limits of 45 characters for Latin text and 20 for CJK, with at least 15 or 6 kept
// for the last piece of a chunked sentence. Latin46 would leave 1 after a cut at 45, so it is cut
// at 31. CjkHardCuts has 22 characters after its first 20, so the next cut falls at 16 to leave 6.
// ClassifierTie counts as CJK, since 20 letters are not more than 2 × 20; as Latin its 40
// characters would stay one line.
INSTANTIATE_TEST_SUITE_P(Bodies, SegmentScriptLines,
    ::testing::Values(SegmentCase { "LatinExample",
                          "Version 2.5 ships today. Please read the notes carefully before you start the upgrade, "
                          "because the database format has changed and old backups cannot be restored!",
                          { "Version 2.5 ships today.", "Please read the notes carefully before you",
                              "start the upgrade, because the database", "format has changed and old backups",
                              "cannot be restored!" } },
        SegmentCase { "CjkExample", "如果你在镜头前感到紧张，可以先深呼吸三次，然后慢慢地读出第一句话。",
            { "如果你在镜头前感到紧张，", "可以先深呼吸三次，", "然后慢慢地读出第一句话。" } },
        SegmentCase { "CjkHardCuts",
            "我们今天要讨论的话题是如何在镜头前保持自然的表达，以及怎样让观众更容易理解你的观点。",
            { "我们今天要讨论的话题是如何在镜头前保持自", "然的表达，以及怎样让观众更容易理", "解你的观点。" } },
        SegmentCase { "Empty", "", {} },
        SegmentCase { "Blank", QString::fromUtf8(" \t\r\n\n\u3000\u00A0\u2028  \r"), {} },
        SegmentCase { "CrLfAndBlankLines", "第一行\r\n\r\n第二行", { "第一行", "第二行" } },
        SegmentCase { "OtherLineBreaks", QString::fromUtf16(u"one\u2028two\u2029three\u0085four\vfive\fsix"),
            { "one", "two", "three", "four", "five", "six" } },
        SegmentCase { "QuestionThenExclamation", "Really?!", { "Really?", "!" } },
        SegmentCase { "Ellipsis", "Wait... what", { "Wait.", ".", ".", "what" } },
        SegmentCase { "DecimalThenFullStop", "Pi is 3.14.", { "Pi is 3.14." } },
        SegmentCase { "NumberBeforeFinalFullStop", "End with 3.", { "End with 3." } },
        SegmentCase { "FullStopOpensText", ".5 apples left", { ".", "5 apples left" } },
        SegmentCase {
            "OtherNumerals", QString::fromUtf8("Pi is ٣.١٤ today"), { QString::fromUtf8("Pi is ٣.١٤ today") } },
        SegmentCase { "FullStopInCjk", "版本2.0发布了。", { "版本2.0发布了。" } },
        SegmentCase { "CjkMarks", "你好！真的吗？是的。ok?", { "你好！", "真的吗？", "是的。", "ok?" } },
        SegmentCase { "Latin45", repeated(u"a", 45), { repeated(u"a", 45) } },
        SegmentCase { "Latin46", repeated(u"a", 46), { repeated(u"a", 31), repeated(u"a", 15) } },
        // A letter with a combining accent is one character.
        SegmentCase { "Combining46", repeated(u"e\u0301", 46), { repeated(u"e\u0301", 31), repeated(u"e\u0301", 15) } },
        SegmentCase {
            "ClassifierTie", repeated(u"a", 20) + repeated(u"字", 20), { repeated(u"a", 20), repeated(u"字", 20) } },
        SegmentCase { "WhiteSpaceAroundSentences",
            QString::fromUtf8("  Hello there.  \t How are you?\u00A0\u3000\n   "),
            { "Hello there.", "How are you?" } }),
    test::CaseName());

// Latin needs strictly more letters than twice the ideographs: "abcde 你好" has 5 against 4 and
// passes, "ab 你好" has 2 against 4 and does not. Text with neither compares 0 with 0, so it is not
// Latin.
TEST(IsLatinDominant, CountsAsciiLettersAgainstTwiceTheIdeographs)
{
    const struct {
        QString text;
        bool latin;
    } cases[] = {
        { "", false }, { "123 !? ...", false }, { "ab 你好", false }, { "abcde 你好", true },
        { "ab你", false }, // 2 × 1 = 2: a tie is CJK
        { "abc你", true }, { "こんにちは hello", true }, // kana count for neither side
        { QString::fromUtf8("éèçñ"), false }, // only A–Z and a–z are letters here
        { QString::fromUtf8("ＡＢＣ"), false }, // fullwidth letters are not ASCII
        { QString::fromUtf16(u"ab\u4E00\u9FFF"), false }, // both ends of the ideograph range count
        { QString::fromUtf16(u"ab\u3400\U00020000"), true }, // extension blocks do not
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLatinDominant(c.text), c.latin) << c.text.toStdString();
}

// A space at the cut is dropped, while a comma or full stop stays at the end of the line it
// closes. With no usable mark the cut is hard, at the limit or earlier if the tail would get too
// short: 59 - 15 = 44 in TailBoundary, and 22 - 6 = 16 in FullStopIsPlainInCjk.
TEST(ChunkSentence, BreaksOnlyInTheRightHalfAndKeepsTheTail)
{
    const struct {
        const char* name;
        QString sentence;
        qsizetype maximum;
        ScriptKind kind;
        QStringList lines;
    } cases[] = {
        // The space at 30 lies in the right half of the first 45.
        { "SoftBreakTaken", repeated(u"a", 30) + " " + repeated(u"b", 29), 45, ScriptKind::latin,
            { repeated(u"a", 30), repeated(u"b", 29) } },
        // The comma at 18 lies before position 45 / 2 = 22.
        { "LeftHalfIgnored", repeated(u"a", 18) + "," + repeated(u"b", 41), 45, ScriptKind::latin,
            { repeated(u"a", 18) + "," + repeated(u"b", 26), repeated(u"b", 15) } },
        // 59 characters: a cut at 45 would leave 14, one short of the tail.
        { "TailBoundary", repeated(u"a", 59), 45, ScriptKind::latin, { repeated(u"a", 44), repeated(u"a", 15) } },
        // 50 characters: the cut moves back to 35 so that 15 remain, and the
        // space at 40 is out of reach.
        { "TailKept", repeated(u"a", 40) + " " + repeated(u"b", 9), 45, ScriptKind::latin,
            { repeated(u"a", 35), repeated(u"a", 5) + " " + repeated(u"b", 9) } },
        { "FullStopBreaksLatin", repeated(u"a", 30) + "." + repeated(u"b", 29), 45, ScriptKind::latin,
            { repeated(u"a", 30) + ".", repeated(u"b", 29) } },
        { "FullStopIsPlainInCjk", repeated(u"字", 12) + "." + repeated(u"词", 9), 20, ScriptKind::cjk,
            { repeated(u"字", 12) + "." + repeated(u"词", 3), repeated(u"词", 6) } },
        { "IdeographicCommaBreaksCjk", repeated(u"字", 12) + QString::fromUtf8("、") + repeated(u"词", 9), 20,
            ScriptKind::cjk, { repeated(u"字", 12) + QString::fromUtf8("、"), repeated(u"词", 9) } },
        { "ExactlyTheMaximum", repeated(u"字", 20), 20, ScriptKind::cjk, { repeated(u"字", 20) } },
        { "OnlySpaces", "     ", 2, ScriptKind::latin, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chunkSentence(c.sentence, c.maximum, c.kind), c.lines) << c.name;
}

TEST(ChunkSentence, TinyMaximumsStillEndAndKeepEveryCharacter)
{
    const QString sentence = "The quick brown fox, jumps; over the lazy dog";
    // Zero and negative limits allow no character at all, and 1 to 5 are below the kept tail, yet
    // each piece has to take something or the call would never return.
    for (qsizetype maximum : { -3, 0, 1, 2, 5 }) {
        for (ScriptKind kind : { ScriptKind::latin, ScriptKind::cjk }) {
            const QStringList lines = chunkSentence(sentence, maximum, kind);
            QString joined = lines.join(QString());
            // QString::remove edits in place, so the constant sentence is copied. Spaces are left
            // out of the comparison because chunking trims them at the cuts.
            QString expected = sentence;
            EXPECT_EQ(joined.remove(' '), expected.remove(' ')) << maximum;
        }
    }
}

TEST(FlushSentence, AppendsTheTrimmedBufferAndEmptiesIt)
{
    QStringList sentences { "first" };
    QString buffer = QString::fromUtf8("\u3000 second \r\n");
    flushSentence(buffer, sentences);
    EXPECT_TRUE(buffer.isEmpty());
    // A blank buffer is emptied too but adds nothing, so no empty sentence gets into the list.
    buffer = " \t ";
    flushSentence(buffer, sentences);
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(sentences, (QStringList { "first", "second" }));
}

// Boundaries are UTF-16 offsets from 0 to the text's length, so n characters give n + 1 entries
// and empty text gives { 0 }. The family takes 8 units, three surrogate pairs and two joiners, but
// is one character; four regional indicators pair into two flags of 4 units each.
TEST(CharacterBoundaries, GroupsGraphemeClusters)
{
    const struct {
        QString text;
        std::vector<qsizetype> bounds;
    } cases[] = {
        { "", { 0 } },
        { "a\r\nb", { 0, 1, 3, 4 } },
        { "\r\r\n\n", { 0, 1, 3, 4 } },
        { QString::fromUtf16(u"e\u0301x"), { 0, 2, 3 } },
        { QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467!"), { 0, 8, 9 } },
        { QString::fromUtf16(u"\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5"), { 0, 4, 8 } },
        { QString::fromUtf16(u"\u1100\u1161\u11A8가"), { 0, 3, 4 } },
        { QString::fromUtf16(u"\U00020000字"), { 0, 2, 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterBoundaries(c.text), c.bounds) << c.text.toStdString();
}

// Texts made only of code points that never join are split without the break
// iterator; the result must be the one the iterator gives.
TEST(CharacterBoundaries, ShortcutAgreesWithTheBreakIterator)
{
    const QString texts[] = {
        "Plain ASCII, with digits 0-9 and\ttabs.\r\n\r\nNext\n\rline\r\r\n",
        QString::fromUtf8("Latin-1 café\u00AD naïve ÀÉÎ ×÷ ʃʒ ˈ\u0085\u0001\u007F"),
        QString::fromUtf8("中文，标点；、。！？「引号」　全角ＡＢＣ１２３"),
        QString::fromUtf16(u"\u2028\u2029\u00A0\U00020000\U0001F600"),
    };
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (const QString& text : texts) {
        // The iterator refers to the text without copying it, so the string has to stay alive and
        // unchanged through the loop below. The size is in UTF-16 units, as the returned offsets
        // are.
        ubrk_setText(it, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
        std::vector<qsizetype> expected;
        for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it))
            expected.push_back(b);
        EXPECT_EQ(characterBoundaries(text), expected) << text.toStdString();
    }
    // EXPECT in the loop, unlike ASSERT, lets a mismatch go on to this call, which frees the
    // iterator.
    ubrk_close(it);
}

TEST(CharacterCount, AgreesWithTheBreakIteratorAroundEveryKindOfJoiningCharacter)
{
    const char* texts[] = {
        "",
        "plain text, 中文 and more",
        "e\u0301 at the start, cafe\u0301 inside, and an end e\u0301",
        "\u0301 a mark with nothing before it",
        "line\r\nbreaks\n\r\r\n",
        "\r\u0301 after a carriage return",
        "family 👩‍👩‍👧 and ❤️ and 👍🏽 here",
        "flags 🇨🇳🇺🇸🇬🇧 in a row and one 🇫",
        "한국어 and jamo \u1100\u1161\u11A8 text",
        "देवनागरी and ถ้ำ and ﷽",
        "©\u200d© joined by a zero-width joiner",
    };
    for (const char* text : texts) {
        const QString s = QString::fromUtf8(text);
        // Each character lies between two neighbouring boundaries: { 0, 2, 3 } means 2 characters,
        // and { 0 } means none.
        EXPECT_EQ(characterCount(s), qsizetype(characterBoundaries(s).size()) - 1) << text;
    }
}
