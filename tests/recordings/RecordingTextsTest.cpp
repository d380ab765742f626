#include "platform/i18n/Localization.h"
#include "recordings/RecordingFileSize.h"
#include "recordings/RecordingSearch.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(LocalizedStandardContains, IgnoresCaseAccentsAndWidth)
{
    const struct {
        const char* text;
        const char* query;
        bool found;
    } cases[] = {
        {"Morning Café take", "cafe", true},
        {"Morning Café take", "CAFÉ", true},
        {"ＡＢＣ 演讲", "abc", true},
        {"第一次排练", "排练", true},
        {"第一次排练", "演讲", false},
        {"Résumé", "resume", true},
        {"anything", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedStandardContains(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.found)
            << c.text << " / " << c.query;
}

TEST(FormatFileSize, DecimalUnitsLikeFileManagers)
{
    const QLocale en = localeForLanguage("en");
    const QLocale zh = localeForLanguage("zh-Hans");
    const struct {
        qint64 bytes;
        const char* english;
    } cases[] = {
        {0, "0 bytes"},        {999, "999 bytes"},       {1000, "1 KB"},          {1499, "1 KB"},
        {999'600, "1 MB"},     {1'234'567, "1.2 MB"},    {2'000'000, "2 MB"},     {1'536'000'000, "1.54 GB"},
        {-4, "0 bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFileSize(c.bytes, en), c.english) << c.bytes;
    EXPECT_EQ(formatFileSize(0, zh), "0 字节");
    EXPECT_EQ(formatFileSize(1'234'567, zh), "1.2 MB");
}
