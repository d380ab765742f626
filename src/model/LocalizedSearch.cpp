/*
 * Folds texts for searching and looks for a query in them, by one of two routes. The general route
 * builds the search form of the text and searches that. The direct route reads the text in place
 * through a table with one entry per UTF-16 unit, which works only when foldsUnitByUnit() accepted
 * the text. Both take their folds from the same functions, so they agree on what matches. The
 * tables are built on first use and never change afterwards, so threads can share them.
 */
#include "model/LocalizedSearch.h"

#include <QHash>

#include <vector>

namespace lunavek {

namespace {

bool isMark(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
        || category == QChar::Mark_SpacingCombining;
}

// The search form of one code point, worked out in full.
QString foldCodePoint(char32_t c)
{
    // Decomposing first turns an accented letter into a letter plus marks: "É" becomes "E" and
    // U+0301, the mark is dropped, and case folding leaves "e". A ligature such as "ﬁ" grows to
    // two letters, and a mark on its own folds to nothing.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QString folded;
    for (qsizetype i = 0; i < decomposed.size();) {
        char32_t part = decomposed.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(part) && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            part = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            length = 2;
        }
        if (!isMark(part))
            folded.append(decomposed.sliced(i, length));
        i += length;
    }
    return folded.toCaseFolded();
}

// The search forms of the code points that Latin, Greek, Cyrillic, CJK
// punctuation, kana and full-width text are made of, worked out once.
struct FoldTable {
    static constexpr char32_t lowFirst = 0x80;
    static constexpr char32_t lowEnd = 0x3100;
    static constexpr char32_t highFirst = 0xF900;
    static constexpr char32_t highEnd = 0x10000;

    std::vector<QString> low;
    std::vector<QString> high;

    FoldTable()
    {
        low.reserve(lowEnd - lowFirst);
        for (char32_t c = lowFirst; c < lowEnd; ++c)
            low.push_back(QChar::isSurrogate(c) ? QString(QChar(c)) : foldCodePoint(c));
        high.reserve(highEnd - highFirst);
        for (char32_t c = highFirst; c < highEnd; ++c)
            high.push_back(foldCodePoint(c));
    }

    const QString* find(char32_t c) const
    {
        // The vectors start at the first code point of their range, so "é" (U+00E9) is low[0x69].
        // The pointer stays valid because the shared table is never altered.
        if (c >= lowFirst && c < lowEnd)
            return &low[c - lowFirst];
        if (c >= highFirst && c < highEnd)
            return &high[c - highFirst];
        return nullptr;
    }

    static const FoldTable& shared()
    {
        static const FoldTable table;
        return table;
    }
};

// Code points that are their own search form without looking anything up:
// ASCII other than capitals, and the unified ideographs.
inline bool foldsToItself(char32_t c)
{
    return (c < 0x80 && !(c >= u'A' && c <= u'Z')) || (c >= 0x4E00 && c <= 0x9FFF);
}

// The one-unit search form of every UTF-16 unit, or notOneUnit.
constexpr char16_t notOneUnit = 0xFFFF;

// Units left at notOneUnit cannot be compared one to one: surrogates, marks that fold to nothing,
// and characters that fold to several units, such as "ﬁ" or a Hangul syllable, which decomposes
// into its letters.
struct UnitTable {
    std::vector<char16_t> units;

    UnitTable() : units(0x10000, notOneUnit)
    {
        const FoldTable& table = FoldTable::shared();
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (foldsToItself(c)) {
                units[c] = char16_t(c);
            } else if (c >= u'A' && c <= u'Z') {
                units[c] = char16_t(c + (u'a' - u'A'));
            } else if (QChar::isSurrogate(c) || c == notOneUnit) {
                continue;
            } else {
                const QString* known = table.find(c);
                const QString folded = known ? *known : foldCodePoint(c);
                if (folded.size() == 1 && !folded.at(0).isSurrogate())
                    units[c] = folded.at(0).unicode();
            }
        }
    }

    static const char16_t* shared()
    {
        static const UnitTable table;
        return table.units.data();
    }
};

} // namespace

QString searchForm(const QString& text)
{
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    // Most texts are mostly their own search form: copy nothing until the
    // first code point that changes.
    qsizetype same = 0;
    // Stops at the first capital or unit outside the ASCII and ideograph ranges; what precedes it
    // is later copied in one piece.
    while (same < size && foldsToItself(data[same].unicode()))
        ++same;
    if (same == size)
        return text;

    const FoldTable& table = FoldTable::shared();
    // Keeps folds outside the table's ranges, such as Hangul or characters beyond U+FFFF. Each
    // thread has its own, so no lock is needed, and it holds one entry per distinct code point
    // met.
    thread_local QHash<char32_t, QString> others;
    QString folded;
    folded.reserve(size);
    folded.append(data, same);
    for (qsizetype i = same; i < size;) {
        char32_t c = data[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && data[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(data[i], data[i + 1]);
            length = 2;
        }
        i += length;
        if (foldsToItself(c)) {
            folded.append(QChar(char16_t(c)));
        } else if (c >= u'A' && c <= u'Z') {
            folded.append(QChar(char16_t(c + (u'a' - u'A'))));
        } else if (const QString* known = table.find(c)) {
            folded.append(*known);
        } else {
            auto found = others.constFind(c);
            if (found == others.constEnd())
                found = others.insert(c, foldCodePoint(c));
            folded.append(*found);
        }
    }
    // A text can pass through the loop unchanged, for example one with kana that carry no marks.
    // Returning the original lets the caller share its characters and drops the copy.
    if (folded == text)
        return text;
    folded.squeeze();
    return folded;
}

bool foldsUnitByUnit(QStringView text)
{
    const char16_t* units = UnitTable::shared();
    for (const QChar c : text) {
        if (units[c.unicode()] == notOneUnit)
            return false;
    }
    return true;
}

SearchPattern::SearchPattern(const QString& query) : m_folded(searchForm(query))
{
    // Horspool's shifts, on the low byte of each unit.
    const qsizetype m = m_folded.size();
    // The shift says how far the window may move, given the text unit under its last position. For
    // "abc", "a" gives 2, "b" gives 1 and the rest 3. The last unit is left out of the second
    // loop, since its shift would be 0 and the search would stand still. Units with the same low
    // byte share a slot; the later, smaller shift wins, so no match is skipped.
    for (qsizetype& shift : m_shift)
        shift = m;
    for (qsizetype k = 0; k + 1 < m; ++k)
        m_shift[m_folded.at(k).unicode() & 0xFF] = m - 1 - k;
}

bool SearchPattern::foundInUnitByUnit(QStringView text) const
{
    const qsizetype m = m_folded.size();
    const qsizetype n = text.size();
    if (m == 0)
        return true;
    if (n < m)
        return false;
    const char16_t* units = UnitTable::shared();
    const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* p = reinterpret_cast<const char16_t*>(m_folded.utf16());
    const char16_t lastOfPattern = p[m - 1];
    // Searching "XABC" for "abc": at i = 0 the last unit folds to "b", which differs from "c", and
    // its shift moves i to 1. There "c" agrees, the units before it are compared from right to
    // left, and the match is found.
    for (qsizetype i = 0; i <= n - m;) {
        const char16_t last = units[t[i + m - 1]];
        if (last == lastOfPattern) {
            qsizetype j = m - 2;
            while (j >= 0 && units[t[i + j]] == p[j])
                --j;
            if (j < 0)
                return true;
        }
        i += m_shift[last & 0xFF];
    }
    return false;
}

bool localizedStandardContains(const QString& text, const QString& query)
{
    // A query made only of accents is not empty here, but its search form is, so it is found in
    // every text as well.
    if (query.isEmpty())
        return true;
    return searchFormContains(searchForm(text), searchForm(query));
}

} // namespace lunavek
