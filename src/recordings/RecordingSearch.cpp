#include "recordings/RecordingSearch.h"

namespace lunavek {

namespace {

// Compatibility decomposition folds widths and ligatures and splits accents
// off their letters; the accents are then dropped and the case folded.
QString searchForm(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
            category == QChar::Mark_SpacingCombining)
            continue;
        folded.append(c);
    }
    return folded.toCaseFolded();
}

} // namespace

bool localizedStandardContains(const QString& text, const QString& query)
{
    if (query.isEmpty())
        return true;
    return searchForm(text).contains(searchForm(query));
}

} // namespace lunavek
