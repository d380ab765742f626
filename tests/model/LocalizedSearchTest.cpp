/*
 * Runs a table of texts and queries through localizedStandardContains, which has to ignore case,
 * accents and character width, and then checks that searchForm doesn't copy a text it has nothing
 * to change in.
 */
#include "model/LocalizedSearch.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(LocalizedSearch, SearchFormsFoldCaseAccentsWidthAndCompatibilityForms)
{
    const struct {
        const char* text;
        const char* query;
        bool found;
    } cases[] = {
        { "Morning Café take", "cafe", true },
        { "Morning Café take", "CAFÉ", true },
        { "ＡＢＣ 演讲", "abc", true },
        { "第一次排练", "排练", true },
        { "第一次排练", "演讲", false },
        { "Résumé", "resume", true },
        { "ﬁle", "file", true }, // ligature
        { "𝐀pple", "apple", true }, // outside the basic plane
        { "ΟΔΥΣΣΕΥΣ", "οδυσσευσ", true },
        { "がっこう", "かつこう", false }, // small tsu stays small
        { "がっこう", "かっこう", true }, // the voicing mark is an accent
        { "한국어", "한국", true },
        { "anything", "", true },
        { "", "x", false },
    };
    // Two rows fix the empty cases: an empty query is found, while an empty text doesn't contain
    // "x".
    for (const auto& c : cases)
        EXPECT_EQ(localizedStandardContains(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.found)
            << c.text << " / " << c.query;

    const QString plain = QStringLiteral("plain lowercase 中文");
    // The addresses are compared, not the characters: they are equal only while both strings share
    // one buffer.
    EXPECT_EQ(searchForm(plain).constData(), plain.constData()) << "a text that is its own form is not copied";
}
