#include "speech/ForwardMatchGate.h"

#include "platform/i18n/UnicodeProperties.h"
#include "speech/ScriptLines.h"

#include <algorithm>
#include <span>
#include <vector>

namespace lunavek {

namespace {

// The current line counts as one of the seven, so the search reaches at most six lines ahead.
constexpr qsizetype kWindow = 7;
constexpr qsizetype kLongestRun = 24;
constexpr qsizetype kMostDropped = 3;

// Needs at least one code unit. A surrogate without its partner is returned as it stands.
char32_t firstCodePoint(QStringView ch)
{
    if (ch.size() >= 2 && ch[0].isHighSurrogate() && ch[1].isLowSurrogate())
        return QChar::surrogateToUcs4(ch[0], ch[1]);
    return ch[0].unicode();
}

bool isIdeograph(char32_t c)
{
    return c >= 0x4E00 && c <= 0x9FFF;
}

bool isLetterOrNumber(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (isIdeograph(c))
        return true;
    return isAlphabeticOrNumeric(c);
}

// Gives each character of normalised text a number, so that runs are compared
// as integers. Canonically equivalent characters get the same number (a
// precomposed "é" equals "e" with a combining acute accent): a character that
// composes to one scalar is that scalar, any other gets a number above the
// Unicode range that is fixed for the lifetime of this object.
class CharacterCodes {
public:
    std::vector<char32_t> encode(QStringView normalised)
    {
        const std::vector<qsizetype> bounds = characterBoundaries(normalised);
        std::vector<char32_t> codes;
        codes.reserve(bounds.size() - 1);
        // Two neighbouring boundaries enclose one character, so there is one code fewer than there
        // are boundaries.
        for (size_t k = 0; k + 1 < bounds.size(); ++k)
            codes.push_back(code(normalised.sliced(bounds[k], bounds[k + 1] - bounds[k])));
        return codes;
    }

private:
    char32_t code(QStringView ch)
    {
        const char32_t first = firstCodePoint(ch);
        const qsizetype firstSize = first > 0xFFFF ? 2 : 1;
        if (ch.size() == firstSize) {
            // Nothing below the combining diacritics, and no unified
            // ideograph, changes under composition.
            if (first < 0x300 || isIdeograph(first) || mayStayComposed(first))
                return first;
        }
        const QString composed = ch.toString().normalized(QString::NormalizationForm_C);
        const char32_t composedFirst = firstCodePoint(composed);
        if (composed.size() == (composedFirst > 0xFFFF ? 2 : 1))
            return composedFirst;
        const auto known = std::find(longer_.begin(), longer_.end(), composed);
        if (known != longer_.end())
            return kFirstLongerCode + static_cast<char32_t>(known - longer_.begin());
        longer_.push_back(composed);
        return kFirstLongerCode + static_cast<char32_t>(longer_.size() - 1);
    }

    static constexpr char32_t kFirstLongerCode = 0x110000;
    std::vector<QString> longer_;
};

// Counts whole characters and not UTF-16 units, the same unit as runLength, so the two can be
// compared.
qsizetype normalisedLength(QStringView text)
{
    return static_cast<qsizetype>(characterBoundaries(normalizeForMatch(text)).size()) - 1;
}

// Whether `run` occurs in `joined` as a stretch that begins before `boundary`
// and has at least `inside` of its characters at or after it.
bool straddles(std::span<const char32_t> joined, qsizetype boundary, std::span<const char32_t> run, qsizetype inside)
{
    const auto r = static_cast<qsizetype>(run.size());
    const auto h = static_cast<qsizetype>(joined.size());
    for (qsizetype p = std::max<qsizetype>(0, boundary + inside - r); p < boundary && p + r <= h; ++p) {
        if (std::equal(run.begin(), run.end(), joined.begin() + p))
            return true;
    }
    return false;
}

// The longest tail of the transcript (leaving up to 3 of its last characters
// off, as bestForwardMatch does) that runs on without a break from the end of
// line `from` into the start of the line after it, with at least as many
// characters in that line as the shortest run tried there. 0 when there is
// none. A reader who has just begun a line shows it this way before the
// line's own words add up to the run it needs, and a last line whose later
// words the recogniser misses may never show it otherwise.
qsizetype runIntoNextLine(QStringView transcript, const QStringList& lines, qsizetype from)
{
    CharacterCodes codes;
    const std::vector<char32_t> t = codes.encode(normalizeForMatch(transcript));
    std::vector<char32_t> joined = codes.encode(normalizeForMatch(lines[from]));
    const auto boundary = static_cast<qsizetype>(joined.size());
    const std::vector<char32_t> next = codes.encode(normalizeForMatch(lines[from + 1]));
    joined.insert(joined.end(), next.begin(), next.end());
    const auto T = static_cast<qsizetype>(t.size());
    const qsizetype inside
        = std::min<qsizetype>(static_cast<qsizetype>(next.size()), isLatinDominant(lines[from + 1]) ? 5 : 3);
    if (boundary == 0 || inside == 0 || T <= inside)
        return 0;
    qsizetype best = 0;
    for (qsizetype drop = 0; drop <= std::min(T - inside, kMostDropped); ++drop) {
        const qsizetype d = T - drop;
        for (qsizetype w = std::min(d, kLongestRun); w > std::max(best, inside); --w) {
            if (straddles(
                    joined, boundary, std::span<const char32_t>(t.data() + (d - w), static_cast<size_t>(w)), inside)) {
                best = w;
                break;
            }
        }
    }
    return best;
}

} // namespace

// Lower-casing comes before the split because it can change the length of the text. A character is
// kept or dropped whole by its first code point, so an accent stays with its letter. "Don't stop!"
// becomes "dontstop".
QString normalizeForMatch(QStringView text)
{
    const QString lower = text.toString().toLower();
    const std::vector<qsizetype> bounds = characterBoundaries(lower);
    QString out;
    out.reserve(lower.size());
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const QStringView ch = QStringView(lower).sliced(bounds[k], bounds[k + 1] - bounds[k]);
        if (isLetterOrNumber(firstCodePoint(ch)))
            out.append(ch);
    }
    return out;
}

// For each line, tries tails of the transcript from long to short, then again with one to three
// final characters left off, so a wrong ending does not hide a good match. "hello worxq" against
// "Hello world again" fails until two characters are dropped, then matches "hellowor" with a run
// of 8.
std::optional<ForwardMatch> bestForwardMatch(QStringView transcript, const QStringList& lines, qsizetype current)
{
    if (lines.isEmpty())
        return std::nullopt;
    // One object must encode both the transcript and the lines, since the numbers of longer
    // sequences are only comparable within it.
    CharacterCodes codes;
    const std::vector<char32_t> t = codes.encode(normalizeForMatch(transcript));
    const auto T = static_cast<qsizetype>(t.size());
    if (T == 0)
        return std::nullopt;

    // A negative index starts at the first line, and one past the end at the last.
    const qsizetype start = std::clamp<qsizetype>(current, 0, lines.size() - 1);
    const qsizetype end = std::min(start + kWindow, lines.size());
    std::optional<ForwardMatch> best;
    for (qsizetype i = start; i < end; ++i) {
        const std::vector<char32_t> c = codes.encode(normalizeForMatch(lines[i]));
        const auto L = static_cast<qsizetype>(c.size());
        if (L == 0)
            continue;
        // A line shorter than the minimum may match with its full length, so a two-character line
        // needs a run of 2.
        const qsizetype shortest = std::min<qsizetype>(L, isLatinDominant(lines[i]) ? 5 : 3);
        qsizetype longest;
        if (T >= kLongestRun) {
            longest = std::min(L, kLongestRun);
        } else {
            longest = std::min(L, T);
            if (T < shortest)
                continue;
        }
        // At least the shortest allowed run must remain: with 6 characters and a minimum of 5,
        // only one may be dropped.
        const qsizetype drops = std::min(T - shortest, kMostDropped);
        for (qsizetype drop = 0; drop <= drops; ++drop) {
            const qsizetype d = T - drop;
            // Only a strictly longer run replaces the best one, so shorter
            // runs need not be tried.
            const qsizetype floor = best ? std::max(shortest, best->runLength + 1) : shortest;
            // The run ends at d and starts w characters before it. Lengths fall, so the first hit
            // is the longest for this drop and the loop can stop.
            for (qsizetype w = std::min(d, longest); w >= floor; --w) {
                if (containsRun(c, std::span<const char32_t>(t.data() + (d - w), static_cast<size_t>(w)))) {
                    best = ForwardMatch { i, w };
                    break;
                }
            }
        }
    }
    return best;
}

std::optional<qsizetype> ForwardMatchGate::advance(QStringView transcript, const QStringList& lines, qsizetype current)
{
    const std::optional<ForwardMatch> match = bestForwardMatch(transcript, lines, current);
    if (!match || match->index <= current) {
        reset();
        return std::nullopt;
    }
    if (pending == match->index) {
        ++consecutive;
    } else {
        pending = match->index;
        consecutive = 1;
    }

    const QString& line = lines[match->index];
    const bool latin = isLatinDominant(line);
    const qsizetype n = normalisedLength(line);
    const bool next = match->index == current + 1;
    const int requiredConfirmations = latin ? (match->runLength < 12 ? 2 : 1) : (next ? 1 : 2);
    const qsizetype requiredRun = latin ? std::min<qsizetype>(std::max<qsizetype>(n, 4), next ? 8 : 12)
                                        : std::min<qsizetype>(std::max<qsizetype>(n, 1), next ? 4 : 7);
    // For the next line, the run may begin in the current line: the words
    // heard lead on from it into the next one.
    qsizetype run = match->runLength;
    if (next && run < requiredRun && current >= 0)
        run = std::max(run, runIntoNextLine(transcript, lines, current));
    if (consecutive >= requiredConfirmations && run >= requiredRun) {
        reset();
        return match->index;
    }
    return std::nullopt;
}

void ForwardMatchGate::reset()
{
    pending.reset();
    consecutive = 0;
}

} // namespace lunavek
