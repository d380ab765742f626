/*
 * Tests how the interface language is chosen, how texts, plurals and dates come out in English and
 * Chinese, and whether the translation tables cover the source code. The Chinese text is itself
 * the lookup key, so a missing translation shows the key. Most tests pass a locale or a current
 * time explicitly; the others change the language setting through a scoped guard. The last test
 * reads the real tables and sources from the source tree, so it can fail after an edit to code far
 * from here.
 */
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"

#include "support/ScopedPreferences.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

using namespace lunavek;

namespace {

const QLocale en = localeForLanguage("en");
const QLocale zh = localeForLanguage("zh-Hans");

} // namespace

TEST(ResolveAppLanguage, ExplicitSystemAndUnknownSelections)
{
    struct Case {
        const char* selection;
        QStringList preferred;
        const char* expected;
    };
    // An explicit "en" or "zh-Hans" wins over the system list. Otherwise the first supported entry
    // of the list decides: { "fr-FR", "zh-Hans" } skips French and gives zh-Hans, while { "fr-FR",
    // "de" } has no match and ends at English. Unknown selections act like "system", and the
    // comparison is case-sensitive: "EN" with { "zh" } gives zh-Hans.
    const Case cases[] = {
        { "en", { "zh-Hans-CN" }, "en" },
        { "zh-Hans", { "en-US" }, "zh-Hans" },
        { "system", { "zh-Hans-CN", "en-US" }, "zh-Hans" },
        { "system", { "zh-Hant-TW" }, "zh-Hans" },
        { "system", { "zh_CN" }, "zh-Hans" },
        { "system", { "en-GB", "zh-Hans" }, "en" },
        { "system", { "fr-FR", "zh-Hans" }, "zh-Hans" },
        { "system", { "fr-FR", "de" }, "en" },
        { "system", {}, "en" },
        { "klingon", { "zh-CN" }, "zh-Hans" },
        { "", { "fr" }, "en" },
        { "EN", { "zh" }, "zh-Hans" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveAppLanguage(c.selection, c.preferred), c.expected)
            << c.selection << " " << c.preferred.join(",").toStdString();
}

TEST(AppLocalizedString, ExplicitLocalesUseTheirOwnTable)
{
    test::ScopedAppLanguage languageGuard("zh-Hans");
    EXPECT_EQ(appLocalizedString("文稿", en), "Scripts");
    EXPECT_EQ(appLocalizedString("文稿", zh), "文稿");
    // Traditional Chinese reads the Simplified Chinese texts.
    EXPECT_EQ(appLocalizedString("文稿", QLocale("zh_TW")), "文稿");
    // Without a locale the setting decides, read anew each call.
    EXPECT_EQ(appLocalizedString("文稿"), "文稿");
    languageGuard.set("en");
    EXPECT_EQ(appLocalizedString("文稿"), "Scripts");
}

TEST(AppLocalizedString, AnotherThreadReadsTheLanguageTheMainThreadReadLast)
{
    test::ScopedAppLanguage languageGuard("en");
    EXPECT_EQ(interfaceLanguage(), "en");
    const auto onWorker = [] {
        QString text;
        // The worker is joined before text is returned, so the write in the thread and the read
        // here cannot overlap.
        std::thread worker([&text] { text = appLocalizedString("文稿"); });
        worker.join();
        return text;
    };
    EXPECT_EQ(onWorker(), "Scripts");
    languageGuard.set("zh-Hans");
    // The main thread has to read once after the change and before the worker runs; without this
    // line the test would not set up the case it is named for.
    EXPECT_EQ(appLocalizedString("文稿"), "文稿");
    EXPECT_EQ(onWorker(), "文稿");
}

TEST(AppLocalizedString, MissingKeysAndTablesShowTheKey)
{
    EXPECT_EQ(appLocalizedString("一个没有英文的键", en), "一个没有英文的键");
    // A bundle over a folder without tables knows no key, so even a key that is translated
    // elsewhere comes back unchanged.
    const LocalizationBundle empty(test::makeTempDir("no-tables"));
    EXPECT_EQ(appLocalizedString("文稿", en, empty), "文稿");
}

TEST(AppLocalizedString, PlaceholdersAreFilledInOrder)
{
    // "%%" becomes a single percent sign and uses up no argument.
    EXPECT_EQ(fillPlaceholders("%lld of %lld: %@ (100%%)", { "3", "7", "done" }), "3 of 7: done (100%)");
    // A placeholder without an argument left becomes empty text.
    EXPECT_EQ(fillPlaceholders("%d%@", { "1" }), "1");
    // A percent sign that starts no known placeholder stays as it is.
    EXPECT_EQ(fillPlaceholders("50% off", {}), "50% off");
    // The arguments are filled in even when the key has no translation and stands for itself.
    EXPECT_EQ(appLocalizedString("无此键 %lld 项", { "4" }, en), "无此键 4 项");
}

TEST(AppLocalizedPlural, EnglishCountsOneApartAndChineseKeepsTheKey)
{
    struct Case {
        const char* key;
        qint64 count;
        QStringList arguments;
        QLocale locale;
        const char* expected;
    };
    // The count fills the first %lld and the arguments fill what follows: count 1 with { "now" }
    // gives "1 character · now". In English only 1 takes the singular, so 0 gives "0 characters";
    // Chinese uses one form for every count.
    const Case cases[] = {
        { "%lld 字", 1, {}, en, "1 character" },
        { "%lld 字", 0, {}, en, "0 characters" },
        { "%lld 字", 2, {}, en, "2 characters" },
        { "%lld 字", 1, {}, zh, "1 字" },
        { "%lld 字 · %@", 1, { "now" }, en, "1 character · now" },
        { "%lld 字 · %@", 1200, { "yesterday" }, en, "1200 characters · yesterday" },
        { "%lld 字 · %@", 1, { "现在" }, zh, "1 字 · 现在" },
        // Past the plural rules' range the count is still written out in full.
        { "%lld 字", 5'000'000'000, {}, en, "5000000000 characters" },
        // A key with one English text gives it whatever the count.
        { "文稿", 1, {}, en, "Scripts" },
        { "无此键 %lld 项", 1, {}, en, "无此键 1 项" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(appLocalizedPlural(c.key, c.count, c.arguments, c.locale), c.expected) << c.key << " " << c.count;
}

TEST(DateTexts, RelativeAndAbsoluteInBothLanguages)
{
    // The current time is passed in, which keeps the relative texts the same on whatever day the
    // test runs.
    const QDateTime now(QDate(2026, 12, 19), QTime(15, 0));
    EXPECT_EQ(relativeText(now.addSecs(-3 * 3600), en, now), "3 hours ago");
    EXPECT_EQ(relativeText(now.addSecs(-3 * 3600), zh, now), "3小时前");
    EXPECT_EQ(relativeText(now.addDays(-1), en, now), "yesterday");
    EXPECT_EQ(relativeText(now.addDays(-1), zh, now), "昨天");
    EXPECT_EQ(relativeText(now.addSecs(-5 * 60), en, now), "5 minutes ago");
    EXPECT_EQ(relativeText(now, en, now), "now");
    EXPECT_EQ(relativeText(now.addDays(-3), en, now), "3 days ago");
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5));
    const QString english = dateTimeText(when, en);
    const QString chinese = dateTimeText(when, zh);
    // Only the date and time parts are looked for, which leaves the separator and any day-period
    // marker to the locale data.
    EXPECT_TRUE(english.contains("3/7/2026")) << english.toStdString();
    EXPECT_TRUE(english.contains("9:05")) << english.toStdString();
    EXPECT_TRUE(chinese.contains("2026/3/7")) << chinese.toStdString();
    EXPECT_TRUE(chinese.contains("09:05")) << chinese.toStdString();
}

TEST(DateTexts, DaysCountInTheLocalCalendarWhateverZoneADateIsKeptIn)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    // The C library takes up a changed TZ only through tzset, so it is called after setting the
    // variable and again after restoring it.
    tzset();
    const QDateTime now(QDate(2026, 12, 20), QTime(9, 0));
    // 07:00 yesterday in Shanghai, still the day before in UTC, as a record keeps it.
    const QDateTime stored = now.addSecs(-26 * 3600).toUTC();
    // 26 hours before 20 December 09:00 is 19 December 07:00 in Shanghai, but 18 December 23:00 in
    // UTC. Counting days in UTC would make it two days, not "yesterday".
    EXPECT_EQ(relativeText(stored, en, now), "yesterday");
    // Here now is 20 December 01:00 in UTC; both dates have to be brought to local time before the
    // days are counted.
    EXPECT_EQ(relativeText(stored, en, now.toUTC()), "yesterday");
    EXPECT_EQ(relativeText(stored.toLocalTime(), zh, now), "昨天");
    // A null value means TZ was not set at all, which differs from set but empty. The checks above
    // are EXPECT, not ASSERT, because an early return would leave the later tests in the Shanghai
    // zone.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

// Every key the code uses must have a finished English text, defined in one
// table only: the first table that knows a key wins, so a second definition
// is dead at best and silently disagrees at worst.
TEST(Translations, EveryKeyInTheCodeHasAnEnglishText)
{
    QSet<QString> english;
    QStringList unfinished;
    QHash<QString, QString> definedIn;
    QStringList twice;
    const QDir tables(QStringLiteral(LUNAVEK_SOURCE_DIR "/src/resources/translations"));
    for (const QString& name : tables.entryList({ "*.ts" }, QDir::Files)) {
        QFile f(tables.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QString source;
        // atEnd also turns true on a parse error, so a broken table ends the loop quietly and is
        // caught only by the hasError check after it.
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"source") {
                // Remembered for the translation element that follows it in the same message.
                source = xml.readElementText();
                if (const auto first = definedIn.constFind(source); first != definedIn.cend())
                    twice << source + " (" + *first + ", " + name + ")";
                else
                    definedIn.insert(source, name);
            } else if (xml.name() == u"translation") {
                // The attribute is read first, because readElementText moves the reader on and the
                // start element's attributes are gone afterwards.
                const bool isUnfinished = xml.attributes().value("type") == u"unfinished";
                // Plural forms are child elements, read with their text.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (isUnfinished || text.isEmpty())
                    unfinished << source;
                else
                    english.insert(source);
            }
        }
        ASSERT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
    }
    EXPECT_TRUE(unfinished.isEmpty()) << unfinished.join(", ").toStdString();
    EXPECT_TRUE(twice.isEmpty()) << "keys defined more than once:\n" << twice.join("\n").toStdString();

    // Captures the string literal that opens the call, through an optional QStringLiteral or
    // QString::fromUtf8 wrapper or a u or u8 prefix, and steps over escaped characters such as \".
    // A key held in a variable is seen only where its literal stands inside one of these calls.
    static const QRegularExpression use(
        R"re((?:appLocalizedString|appLocalizedPlural|LUNAVEK_KEY)\s*\(\s*(?:QStringLiteral\s*\(\s*|QString::fromUtf8\s*\(\s*|u8?)?"((?:[^"\\]|\\.)*)")re");
    // Only keys with at least one character in this range are checked; a key without any is passed
    // over.
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QStringList missing;
    const QString srcRoot = QStringLiteral(LUNAVEK_SOURCE_DIR "/src");
    QDirIterator it(srcRoot, { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = use.globalMatch(text); m.hasNext();) {
            // Source escapes are undone so that the key equals the text the XML reader returned;
            // otherwise a key with a line break would be reported as missing.
            const QString key = m.next().captured(1).replace("\\\"", "\"").replace("\\n", "\n");
            if (key.contains(han) && !english.contains(key))
                missing << QDir(srcRoot).relativeFilePath(path) + ": " + key;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "keys without English:\n" << missing.join("\n").toStdString();
}
