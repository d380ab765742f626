#include "speech/ScriptLines.h"

#include "platform/i18n/UnicodeProperties.h"

#include <algorithm>

namespace lunavek {

namespace {

char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

// Whether a code point never joins its neighbours into one character except
// for CR LF: its grapheme break class is Other, Control, CR or LF. Between two
// such code points the boundary is decided without any further context, so a
// text made only of them needs no break iterator.
bool joinsNothing(char32_t c)
{
    // Nothing below the combining diacritics joins, nor do the ideographs.
    if (c < 0x300 || (c >= 0x4E00 && c <= 0x9FFF))
        return true;
    return joinsNoNeighbour(c);
}

// Code point boundaries with CR LF kept together.
void simpleBoundaries(QStringView text, std::vector<qsizetype>& out)
{
    char32_t previous = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        if (!(previous == u'\r' && c == u'\n'))
            out.push_back(i);
        previous = c;
        i += c > 0xFFFF ? 2 : 1;
    }
}

bool isLineBreak(QStringView ch)
{
    const char16_t c = ch[0].unicode();
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isNumber(QStringView ch)
{
    return isNumeric(codePointAt(ch, 0));
}

// 。！？!?
bool isSentenceEnd(QStringView ch)
{
    if (ch.size() != 1)
        return false;
    switch (ch[0].unicode()) {
    case u'\u3002':
    case u'\uFF01':
    case u'\uFF1F':
    case u'!':
    case u'?':
        return true;
    default:
        return false;
    }
}

// ，,；;、 and space, plus the full stop in Latin text.
bool isSoftBreak(QStringView ch, ScriptKind kind)
{
    if (ch.size() != 1)
        return false;
    switch (ch[0].unicode()) {
    case u'\uFF0C':
    case u',':
    case u'\uFF1B':
    case u';':
    case u'\u037E': // GREEK QUESTION MARK is canonically the same character as ';'
    case u'\u3001':
    case u' ':
        return true;
    case u'.':
        return kind == ScriptKind::latin;
    default:
        return false;
    }
}

} // namespace

std::vector<qsizetype> characterBoundaries(QStringView text)
{
    std::vector<qsizetype> out;
    out.reserve(static_cast<size_t>(text.size()) + 1);
    bool plain = true;
    for (qsizetype i = 0; i < text.size() && plain;) {
        const char32_t c = codePointAt(text, i);
        plain = joinsNothing(c);
        i += c > 0xFFFF ? 2 : 1;
    }
    // Either nothing joins, or (without the break rules) the best that can be
    // done: code points with CR LF kept together.
    if (plain || !appendCharacterStarts(text, out))
        simpleBoundaries(text, out);
    out.push_back(text.size());
    return out;
}

qsizetype characterCount(QStringView text)
{
    // Between two code points that join nothing there is always a boundary
    // (but in CR LF), so each such code point begins a character of its own.
    // A stretch of code points that may join is counted by the break
    // iterator together with the code point on either side of it, which is
    // all the context the boundary rules look at.
    qsizetype count = 0;
    char32_t previous = 0;
    qsizetype previousAt = -1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char32_t c = codePointAt(text, i);
        const qsizetype length = c > 0xFFFF ? 2 : 1;
        if (joinsNothing(c)) {
            if (!(previous == u'\r' && c == u'\n'))
                ++count;
            previous = c;
            previousAt = i;
            i += length;
            continue;
        }
        // The stretch [i, end) of joining code points, then the plain code
        // point after it (if any) as right-hand context.
        qsizetype end = i;
        while (end < size) {
            const char32_t d = codePointAt(text, end);
            if (joinsNothing(d))
                break;
            end += d > 0xFFFF ? 2 : 1;
        }
        qsizetype after = end;
        if (after < size)
            after += codePointAt(text, after) > 0xFFFF ? 2 : 1;
        const qsizetype from = previousAt >= 0 ? previousAt : i;
        const std::vector<qsizetype> bounds = characterBoundaries(text.sliced(from, after - from));
        // Characters that begin in [i, after): the stretch and its right-hand
        // neighbour, judged with the left-hand neighbour in view.
        for (size_t k = 0; k + 1 < bounds.size(); ++k) {
            if (from + bounds[k] >= i)
                ++count;
        }
        if (after > end) {
            previous = codePointAt(text, end);
            previousAt = end;
        }
        i = after;
    }
    return count;
}

QStringView trimWhiteSpace(QStringView text)
{
    // Every white-space character lies in the basic plane, so UTF-16 units can
    // be tested one by one.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isUnicodeWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isUnicodeWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

bool isLatinDominant(QStringView text)
{
    // Both counted ranges lie in the basic plane and no surrogate falls inside
    // them, so counting UTF-16 units counts scalars.
    qsizetype letters = 0;
    qsizetype ideographs = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            ++letters;
        else if (c >= 0x4E00 && c <= 0x9FFF)
            ++ideographs;
    }
    return 2 * ideographs < letters;
}

void flushSentence(QString& buffer, QStringList& sentences)
{
    const QStringView trimmed = trimWhiteSpace(buffer);
    if (!trimmed.isEmpty())
        sentences.append(trimmed.toString());
    buffer.clear();
}

QStringList chunkSentence(QStringView sentence, qsizetype maximum, ScriptKind kind)
{
    const bool latin = kind == ScriptKind::latin;
    // A maximum below one character cannot be honoured; cut one at a time.
    const qsizetype limit = std::max<qsizetype>(maximum, 1);
    const qsizetype tail = latin ? (limit > 23 ? limit / 3 : 8) : (limit > 11 ? limit / 3 : 4);

    const std::vector<qsizetype> bounds = characterBoundaries(sentence);
    const qsizetype count = static_cast<qsizetype>(bounds.size()) - 1;
    const auto character = [&](qsizetype k) { return sentence.sliced(bounds[k], bounds[k + 1] - bounds[k]); };
    const auto appendTrimmed = [](QStringList& lines, QStringView fragment) {
        const QStringView trimmed = trimWhiteSpace(fragment);
        if (!trimmed.isEmpty())
            lines.append(trimmed.toString());
    };

    QStringList lines;
    qsizetype first = 0; // the first character not yet placed on a line
    while (count - first > limit) {
        const qsizetype remaining = count - first;
        qsizetype cut = limit;
        if (remaining - cut < tail)
            cut = remaining - tail;
        cut = std::max<qsizetype>(cut, 1);
        const qsizetype lower = std::max(cut / 2, tail);
        for (qsizetype p = cut - 1; p >= lower; --p) {
            if (isSoftBreak(character(first + p), kind)) {
                cut = p + 1;
                break;
            }
        }
        appendTrimmed(lines, sentence.sliced(bounds[first], bounds[first + cut] - bounds[first]));
        first += cut;
    }
    appendTrimmed(lines, sentence.sliced(bounds[first]));
    return lines;
}

QStringList segmentScriptLines(QStringView body)
{
    const ScriptKind kind = scriptKindOf(body);
    const std::vector<qsizetype> bounds = characterBoundaries(body);
    const qsizetype count = static_cast<qsizetype>(bounds.size()) - 1;
    const auto character = [&](qsizetype k) { return body.sliced(bounds[k], bounds[k + 1] - bounds[k]); };

    // Everything between two sentence ends is appended to the buffer, and a
    // dropped line break ends the sentence, so the buffer is always one
    // stretch of the body: [sentenceStart, end of the current character).
    QStringList sentences;
    QString buffer;
    qsizetype sentenceStart = 0;
    const auto flushUpTo = [&](qsizetype end) {
        buffer = body.sliced(sentenceStart, end - sentenceStart).toString();
        flushSentence(buffer, sentences);
    };

    for (qsizetype k = 0; k < count; ++k) {
        const QStringView ch = character(k);
        if (isLineBreak(ch)) {
            flushUpTo(bounds[k]);
            sentenceStart = bounds[k + 1];
            continue;
        }
        bool ends;
        if (kind == ScriptKind::latin && ch == u".") {
            // A full stop between two numbers is a decimal point.
            ends = !(k > 0 && k + 1 < count && isNumber(character(k - 1)) && isNumber(character(k + 1)));
        } else {
            ends = isSentenceEnd(ch);
        }
        if (ends) {
            flushUpTo(bounds[k + 1]);
            sentenceStart = bounds[k + 1];
        }
    }
    flushUpTo(body.size());

    const qsizetype maximum = kind == ScriptKind::latin ? 45 : 20;
    QStringList lines;
    for (const QString& sentence : std::as_const(sentences))
        lines.append(chunkSentence(sentence, maximum, kind));
    return lines;
}

} // namespace lunavek
