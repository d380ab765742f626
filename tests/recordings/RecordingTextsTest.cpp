/*
 * Checks how byte counts read in two languages, and that a home without recordings has a folder
 * size of zero.
 */
#include "platform/i18n/Localization.h"
#include "recordings/RecordingFileSize.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(FormatFileSize, DecimalUnitsLikeFileManagers)
{
    const QLocale en = localeForLanguage("en");
    const QLocale zh = localeForLanguage("zh-Hans");
    // Units step by 1000, and rounding can carry into the next one: 999'600 bytes would round to
    // 1000 KB and so reads 1 MB. A negative count reads as zero.
    const struct {
        qint64 bytes;
        const char* english;
    } cases[] = {
        { 0, "0 bytes" },
        { 999, "999 bytes" },
        { 1000, "1 KB" },
        { 1499, "1 KB" },
        { 999'600, "1 MB" },
        { 1'234'567, "1.2 MB" },
        { 2'000'000, "2 MB" },
        { 1'536'000'000, "1.54 GB" },
        { -4, "0 bytes" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFileSize(c.bytes, en), c.english) << c.bytes;
    EXPECT_EQ(formatFileSize(0, zh), "0 字节");
    EXPECT_EQ(formatFileSize(1'234'567, zh), "1.2 MB");
}

TEST(RecordingsDirectorySize, ReadsTheRecordingsFolderOfTheUser)
{
    // The test home has no recordings yet.
    EXPECT_EQ(recordingsDirectorySize(), 0);
}
