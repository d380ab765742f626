#pragma once

#include <QString>
#include <QStringView>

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

} // namespace lunavek
