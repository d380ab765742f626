#include "speech/ForwardMatchGate.h"

#include "support/ParamNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace lunavek;

namespace {

// Normalised, these lines have 16, 23, 12 and 12 characters. The expected run lengths below count
// characters of that form, without spaces or punctuation.
const QStringList kShow { "Welcome to the show.", "Today we talk about cameras.", "First, the lens.",
    "Then the light." };
// The comma and full stop at the line ends drop out when normalised, so a transcript without
// punctuation can run from one line into the next.
const QStringList kCjkShow { "欢迎来到今天的节目。", "我们今天要讨论镜头，", "以及灯光。", "最后是声音的处理方法。" };

// A reading that ends on a short line.
const QStringList kFarewell { "Thank you for listening, and", "see you next time." };

// Eight lines whose normalised texts share no five-letter stretch with
// "zebrasrunfast".
const QStringList kLong { "Alpha one.", "Bravo two.", "Charlie three.", "Delta four.", "Echo five.", "Foxtrot six.",
    "Golf seven.", "Zebras run fast." };

} // namespace

TEST(NormalizeForMatch, KeepsLowerCaseLettersAndNumbers)
{
    // Numbers include fractions, Arabic-Indic digits and Roman numerals, the last also
    // lower-cased. A combining accent stays with its letter, while emoji, dashes and ideographic
    // spaces vanish. Text with nothing left gives an empty string.
    const struct {
        QString text;
        QString normalised;
    } cases[] = {
        { "Hello, World! 123", "helloworld123" },
        { "欢迎来到今天的节目。", "欢迎来到今天的节目" },
        { QString::fromUtf8("ÀB-ç ÉTÉ"), QString::fromUtf8("àbçété") },
        { QString::fromUtf8("½ ٣ Ⅻ"), QString::fromUtf8("½٣ⅻ") },
        { QString::fromUtf16(u"\U0001F44D\U0001F3FD ok \u2014 \u3000?!"), "ok" },
        { QString::fromUtf16(u"Cafe\u0301"), QString::fromUtf16(u"cafe\u0301") },
        { " .,;!? ", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeForMatch(c.text), c.normalised) << c.text.toStdString();
}

// An empty run counts as not contained, unlike in an ordinary substring search. In "tlens" all the
// letters occur in the line, in order but not side by side, so it fails too.
TEST(ContainsRun, FindsContiguousStretches)
{
    const std::u32string line = U"thelens";
    const struct {
        std::u32string run;
        bool contained;
    } cases[] = {
        { U"", false },
        { U"the", true },
        { U"lens", true },
        { U"elen", true },
        { U"thelens", true },
        { U"thelensx", false },
        { U"tlens", false },
        { U"x", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsRun(line, c.run), c.contained) << std::string(c.run.begin(), c.run.end());
    EXPECT_FALSE(containsRun(std::u32string(), std::u32string(U"a")));
}

// The search looks at the current line and the six after it, and takes the longest run that ends
// the transcript, or ends up to three characters before its end. On equal lengths the nearer line
// wins. An index outside the script is brought to the nearest end, so -4 acts as 0 and 10 as 3 for
// four lines.
TEST(BestForwardMatch, FindsTheLongestTailInTheWindow)
{
    const struct {
        const char* name;
        QString transcript;
        QStringList lines;
        qsizetype current;
        std::optional<ForwardMatch> match;
    } cases[] = {
        { "LatinShort", "welcome to the show today we talk", kShow, 0, ForwardMatch { 1, 11 } },
        { "LatinLonger", "welcome to the show today we talk about", kShow, 0, ForwardMatch { 1, 16 } },
        { "Cjk", "欢迎来到今天的节目我们今天", kCjkShow, 0, ForwardMatch { 1, 4 } },
        { "NoLines", "welcome", {}, 0, std::nullopt },
        { "NoLettersOrNumbers", " ... !? ", kShow, 0, std::nullopt },
        { "CurrentLineIsACandidate", "welcome to the", kShow, 0, ForwardMatch { 0, 12 } },
        // The current line holds the longer tail, a later line a shorter one.
        { "LongerRunInCurrentLine", "about the lens", { "We talk about the lens today.", "The lens." }, 0,
            ForwardMatch { 0, 12 } },
        { "SeventhLineAheadIsOutside", "zebras run fast", kLong, 0, std::nullopt },
        { "SixthLineAheadIsInside", "zebras run fast", kLong, 1, ForwardMatch { 7, 13 } },
        { "NegativeIndexStartsAtTheFirstLine", "welcome to the show", kShow, -4, ForwardMatch { 0, 16 } },
        { "IndexPastTheEndSeesOnlyTheLastLine", "first the lens", kShow, 10, std::nullopt },
        { "IndexPastTheEndMatchesTheLastLine", "then the light", kShow, 10, ForwardMatch { 3, 12 } },
        { "NearerOfTwoEqualRuns", "red car stops", { "Intro.", "The red car stops.", "A red car stops here." }, 0,
            ForwardMatch { 1, 11 } },
        { "LongerRunFurtherAhead", "red car stops here", { "Intro.", "The red car stops.", "A red car stops here." }, 0,
            ForwardMatch { 2, 15 } },
        { "TwoTrailingCharactersLeftOff", "open the camera xy", { "Hello there.", "Open the camera app now." }, 0,
            ForwardMatch { 1, 13 } },
        { "ThreeTrailingCharactersLeftOff", "open the camera xyz", { "Hello there.", "Open the camera app now." }, 0,
            ForwardMatch { 1, 13 } },
        { "FourAreTooMany", "open the camera wxyz", { "Hello there.", "Open the camera app now." }, 0, std::nullopt },
        { "RunsAreCappedAt24", "The quick brown fox jumps over the lazy dog again",
            { "Intro.", "The quick brown fox jumps over the lazy dog again." }, 0, ForwardMatch { 1, 24 } },
        { "LatinRunsStartAtFive", "zz lens", { "Intro.", "Lens cap off." }, 0, std::nullopt },
        { "CjkRunsStartAtThree", "我觉得灯光很", { "开始。", "灯光很重要。" }, 0, ForwardMatch { 1, 3 } },
        { "CjkTwoIsTooShort", "我觉得灯光", { "开始。", "灯光很重要。" }, 0, std::nullopt },
        // A line shorter than the shortest run is tried with its own length.
        { "ShortLine", "go", { "Welcome.", "Go!" }, 0, ForwardMatch { 1, 2 } },
        { "TranscriptShorterThanShortestRun", "now", { "Welcome.", "Now we go." }, 0, std::nullopt },
        // Precomposed and decomposed accents are the same character.
        { "CanonicalEquivalents", QString::fromUtf8("un café au lait"),
            { "Bonjour.", QString::fromUtf16(u"Cafe\u0301 au lait.") }, 0, ForwardMatch { 1, 10 } },
    };
    // The name is printed on failure because all cases share this line. For the accent case the
    // length is 10: the decomposed letter in the line counts as one character, as in the
    // precomposed transcript.
    for (const auto& c : cases)
        EXPECT_EQ(bestForwardMatch(c.transcript, c.lines, c.current), c.match) << c.name;
}

namespace {

// One transcript handed to the gate and what must follow. moveTo is the returned line, empty when
// the reader stays; pending and consecutive are the gate's state afterwards. In these cases a
// returned move always leaves pending empty and the count at 0.
struct Step {
    QString transcript;
    qsizetype current;
    std::optional<qsizetype> moveTo;
    std::optional<qsizetype> pending;
    int consecutive;
};

struct GateCase {
    const char* name;
    QStringList lines;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// GateCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class ForwardMatchGateSteps : public ::testing::TestWithParam<GateCase> { };

TEST_P(ForwardMatchGateSteps, ConfirmsForwardMoves)
{
    const GateCase& c = GetParam();
    // One gate serves the whole case, since counting sightings across transcripts is what is
    // tested. A fresh one per step would never get past a count of 1.
    ForwardMatchGate gate;
    EXPECT_EQ(gate, (ForwardMatchGate { std::nullopt, 0 }));
    for (size_t k = 0; k < c.steps.size(); ++k) {
        const Step& s = c.steps[k];
        EXPECT_EQ(gate.advance(s.transcript, c.lines, s.current), s.moveTo) << "step " << k;
        // Comparing the whole state after each call catches a wrong pending line or count even
        // where the returned value is right.
        EXPECT_EQ(gate, (ForwardMatchGate { s.pending, s.consecutive })) << "step " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Transcripts, ForwardMatchGateSteps,
    ::testing::Values(
        // A Latin run shorter than 12 needs a second sighting.
        GateCase { "LatinExample", kShow,
            { { "welcome to the show today we talk", 0, std::nullopt, 1, 1 },
                { "welcome to the show today we talk about", 0, 1, std::nullopt, 0 } } },
        GateCase { "CjkNextLineAtOnce", kCjkShow, { { "欢迎来到今天的节目我们今天", 0, 1, std::nullopt, 0 } } },
        // A one-character CJK next line needs a run of one character.
        GateCase { "CjkShortNextLine", { "开始。", "好。", "然后继续。" }, { { "大家好", 0, 1, std::nullopt, 0 } } },
        // Further ahead a CJK line needs two sightings and a run of 7.
        GateCase { "CjkFurtherAhead", kCjkShow,
            { { "处理方法", 0, std::nullopt, 3, 1 }, { "处理方法", 0, std::nullopt, 3, 2 },
                { "声音的处理方法", 0, 3, std::nullopt, 0 } } },
        GateCase { "CjkFurtherAheadTwice", kCjkShow,
            { { "声音的处理方法", 0, std::nullopt, 3, 1 }, { "声音的处理方法", 0, 3, std::nullopt, 0 } } },
        // 18 characters, at least 12, three lines ahead: one sighting.
        GateCase { "LatinLongRunAtFirstSight",
            { "Welcome to the show.", "Today we talk about cameras.", "First, the lens.",
                "Then the light and the shadows." },
            { { "then the light and the", 0, 3, std::nullopt, 0 } } },
        // Further ahead a Latin run must reach 12 even when seen twice.
        GateCase { "LatinFurtherAheadNeedsTwelve", kShow,
            { { "today we", 0, std::nullopt, 1, 1 }, { "first the", 0, std::nullopt, 2, 1 },
                { "first the", 0, std::nullopt, 2, 2 }, { "first the lens", 0, 2, std::nullopt, 0 } } },
        // "Go!" is too short ever to be confirmed; the next line passes it.
        GateCase { "ShortLatinLineIsPassed", { "Welcome to the show.", "Go!", "Now the main part." },
            { { "go", 0, std::nullopt, 1, 1 }, { "go", 0, std::nullopt, 1, 2 }, { "go", 0, std::nullopt, 1, 3 },
                { "now the main part", 0, 2, std::nullopt, 0 } } },
        GateCase { "ResetWhenNothingMatches", kShow,
            { { "today we", 0, std::nullopt, 1, 1 }, { "something else", 0, std::nullopt, std::nullopt, 0 } } },
        GateCase { "ResetOnTranscriptWithoutLetters", kShow,
            { { "today we", 0, std::nullopt, 1, 1 }, { "…, ?!", 0, std::nullopt, std::nullopt, 0 } } },
        GateCase { "ResetWhileStillOnTheCurrentLine", kShow,
            { { "today we", 0, std::nullopt, 1, 1 }, { "welcome to the show", 0, std::nullopt, std::nullopt, 0 } } },
        // Past the end only the last line is seen, and it is not ahead.
        GateCase { "ResetPastTheEnd", kShow,
            { { "today we", 0, std::nullopt, 1, 1 }, { "then the light", 7, std::nullopt, std::nullopt, 0 } } },
        // From a negative index the first line is ahead.
        GateCase { "NegativeIndex", kShow, { { "welcome to the show", -1, 0, std::nullopt, 0 } } },
        GateCase { "SeventhLineAheadIsNeverSeen", kLong,
            { { "zebras run fast", 0, std::nullopt, std::nullopt, 0 }, { "zebras run fast", 1, 7, std::nullopt, 0 } } },
        GateCase { "NoLines", {}, { { "welcome", 0, std::nullopt, std::nullopt, 0 } } },
        // Only "see you" of the last line is heard, but it runs on from the
        // end of the current line: that stretch is the run, and the run of
        // six in the line itself still asks for a second sighting.
        GateCase { "NextLineLedIntoFromTheCurrentLine", kFarewell,
            { { "thank you for listening and see you", 0, std::nullopt, 1, 1 },
                { "thank you for listening and see you at", 0, 1, std::nullopt, 0 } } },
        // Heard on its own, the same start is too short however often.
        GateCase { "NextLineStartOnItsOwnStaysTooShort", kFarewell,
            { { "see you", 0, std::nullopt, 1, 1 }, { "See you.", 0, std::nullopt, 1, 2 },
                { "see you!", 0, std::nullopt, 1, 3 } } },
        // Led into from another line than the current one, it is no help.
        GateCase { "LedIntoOnlyFromTheCurrentLine",
            { "Good evening.", "Thank you for listening, and", "see you next time." },
            { { "thank you for listening and see you", 0, std::nullopt, 2, 1 },
                { "thank you for listening and see you at", 0, std::nullopt, 2, 2 } } }),
    test::CaseName());

TEST(ForwardMatchGate, ResetForgetsThePendingLine)
{
    ForwardMatchGate gate;
    EXPECT_EQ(gate.advance(u"today we", kShow, 0), std::nullopt);
    EXPECT_EQ(gate.pending, 1);
    // A reset gate must equal a newly made one, with both the pending line and the count cleared.
    gate.reset();
    EXPECT_EQ(gate, ForwardMatchGate {});
    // The count starts again from one, so one more sighting is not enough.
    EXPECT_EQ(gate.advance(u"today we", kShow, 0), std::nullopt);
    EXPECT_EQ(gate.consecutive, 1);
}
