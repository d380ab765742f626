#pragma once

#include <QString>

namespace lunavek {

// Whether text contains query the way people search titles: letter case,
// accents and full-width forms are ignored ("cafe" finds "Café", "ＡＢ"
// finds "ab"). An empty query is found in every text.
bool localizedStandardContains(const QString& text, const QString& query);

} // namespace lunavek
