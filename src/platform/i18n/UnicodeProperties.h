#pragma once

#include <QStringView>

#include <vector>

namespace lunavek {

// The Unicode character database and text boundaries, for the folders that
// judge text but do not use the Unicode library themselves.

// Alphabetic, or of any numeric type.
bool isAlphabeticOrNumeric(char32_t c);
// Of any numeric type (digits, ideographic numbers, fractions …).
bool isNumeric(char32_t c);
// Whether c may stand in composed (NFC) text as it is: its NFC quick check
// answers Yes or Maybe.
bool mayStayComposed(char32_t c);
// Whether c never joins its neighbours into one user-perceived character
// except for CR LF: its grapheme break class is Other, Control, CR or LF.
bool joinsNoNeighbour(char32_t c);
// White space by Unicode's White_Space property.
bool isUnicodeWhiteSpace(char32_t c);

// Appends the start of every user-perceived character of text (extended
// grapheme clusters, in UTF-16 units; text.size() itself not included).
// False, with nothing appended, when the boundary rules are not available
// or text is too long for them.
bool appendCharacterStarts(QStringView text, std::vector<qsizetype>& out);

} // namespace lunavek
