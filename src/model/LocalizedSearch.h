#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

namespace lunavek {

// Searching texts the way people search titles and scripts: letter case,
// accents and full-width forms are ignored ("cafe" finds "Café", "ＡＢ"
// finds "ab").
//
// Both sides are brought into one search form (compatibility decomposition,
// which folds widths and ligatures and splits accents off their letters;
// accents dropped; case folded), one code point at a time. A list that is
// searched again and again keeps the search forms of its texts and compares
// them with searchFormContains().

// The search form of text. A text that is its own search form comes back
// sharing its characters, without a copy.
QString searchForm(const QString& text);

// Whether the search form of a text contains the search form of a query. An
// empty query is found in every text.
inline bool searchFormContains(const QString& foldedText, const QString& foldedQuery)
{
    return foldedQuery.isEmpty() || foldedText.contains(foldedQuery);
}

// Whether text contains query, ignoring case, accents and width. An empty
// query is found in every text.
bool localizedStandardContains(const QString& text, const QString& query);

// Whether every UTF-16 unit of text has a search form of exactly one unit
// (true of Latin, Greek, Cyrillic, CJK and full-width text written with
// precomposed letters). Such a text needs no search form of its own: a
// SearchPattern finds its query in it directly.
bool foldsUnitByUnit(QStringView text);

// A query made ready for searching many texts.
class SearchPattern {
public:
    explicit SearchPattern(const QString& query = {});

    // The query's search form.
    const QString& folded() const { return m_folded; }
    bool isEmpty() const { return m_folded.isEmpty(); }
    // Whether a text for which foldsUnitByUnit() holds contains the query.
    bool foundInUnitByUnit(QStringView text) const;
    // Whether a text's search form contains the query.
    bool foundInSearchForm(const QString& foldedText) const { return searchFormContains(foldedText, m_folded); }

private:
    QString m_folded;
    qsizetype m_shift[256];
};

} // namespace lunavek
