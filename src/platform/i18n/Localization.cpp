/*
 * Picks the interface language, looks up texts in compiled Qt tables and words dates through ICU.
 * A text request goes from a locale to a table language, then to a cached folder of .qm files, and
 * falls back to the key itself. The main thread resolves the language from the setting and the
 * system list and leaves the result in a locked global, which other threads read instead of the
 * setting. Dates have their own chain of fallbacks: relative wording, then the locale's date and
 * time, then ISO text.
 */
#include "platform/i18n/Localization.h"

#include "platform/settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTranslator>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ureldatefmt.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace lunavek {

namespace {

// Passed to each translate call, so table entries are found only when compiled under this same
// context.
const char* const kContext = "Lunavek";

std::optional<QString> matchSupported(const QString& tag)
{
    // Reduces both spellings of a tag to its language code: "zh_CN" becomes "zh-cn" and then "zh",
    // "en_US.UTF-8" becomes "en". Region and script are ignored, so "zh-TW" also gets the
    // Simplified Chinese table.
    const QString lower = tag.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString code = lower.section(QLatin1Char('-'), 0, 0);
    if (code == QLatin1String("zh"))
        return kLanguageChinese;
    if (code == QLatin1String("en"))
        return kLanguageEnglish;
    return std::nullopt;
}

QString icuLocaleId(const QLocale& locale)
{
    const QString table = tableLanguageFor(locale);
    // Chinese and English dates use the same bare locale as the texts, so British English is
    // formatted as plain "en". Other languages keep their own region: "pt-BR" becomes "pt_BR".
    if (locale.language() == QLocale::Chinese || locale.language() == QLocale::English)
        return table == kLanguageChinese ? QStringLiteral("zh_Hans") : QStringLiteral("en");
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString fromUChars(const UChar* text, int32_t length)
{
    // Both types hold one UTF-16 unit. The QString copies them, so callers may pass a buffer on
    // their stack.
    return QString(reinterpret_cast<const QChar*>(text), length);
}

} // namespace

QString resolveAppLanguage(const QString& selection, const QStringList& preferredLanguages)
{
    if (selection == kLanguageEnglish || selection == kLanguageChinese)
        return selection;
    // The order of the list decides, not the closeness of a match: for "fr_FR", "zh_TW", "en" the
    // first is skipped and the second gives "zh-Hans".
    for (const QString& tag : preferredLanguages) {
        if (auto match = matchSupported(tag))
            return *match;
    }
    return kLanguageEnglish;
}

QStringList systemPreferredLanguages()
{
    QStringList languages;
    // LANGUAGE is the user's ordered list on Linux desktops; the locale follows.
    const QString list = qEnvironmentVariable("LANGUAGE");
    for (const QString& part : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        languages << part;
    languages << QLocale::system().uiLanguages();
    return languages;
}

QLocale localeForLanguage(const QString& language)
{
    if (language == kLanguageChinese)
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory);
    return QLocale(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory);
}

namespace {

// The language the main thread resolved last, for other threads: the
// setting is the main thread's alone.
QMutex g_lastLanguageLock;
// Guarded by g_lastLanguageLock. Empty until interfaceLanguage() has run once on the main thread.
QString g_lastLanguage;

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Before an application object exists, whichever thread calls counts as the main one and so
    // reads the setting.
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

QString interfaceLanguage()
{
    if (!onMainThread()) {
        // The return copies the string while the lock is still held. With nothing stored yet, the
        // lock is released before the system is asked, and that answer is not stored, since it
        // ignores the setting.
        QMutexLocker lock(&g_lastLanguageLock);
        if (!g_lastLanguage.isEmpty())
            return g_lastLanguage;
        lock.unlock();
        return resolveAppLanguage(QStringLiteral("system"), systemPreferredLanguages());
    }
    const QString language
        = resolveAppLanguage(platform::Preferences::shared().appLanguage(), systemPreferredLanguages());
    // Taken only after the language is resolved, so other threads never wait for the settings to
    // be read.
    QMutexLocker lock(&g_lastLanguageLock);
    g_lastLanguage = language;
    return language;
}

QLocale interfaceLocale()
{
    return localeForLanguage(interfaceLanguage());
}

QString tableLanguageFor(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        return kLanguageChinese;
    case QLocale::English:
        return kLanguageEnglish;
    default:
        // For a French locale, say, the system's list picks the table; the "appLanguage" setting
        // is not consulted here.
        return resolveAppLanguage(QStringLiteral("system"), systemPreferredLanguages());
    }
}

const LocalizationBundle& LocalizationBundle::main()
{
    static const LocalizationBundle bundle(QStringLiteral(":/i18n"));
    return bundle;
}

std::optional<QString> LocalizationBundle::lookup(
    const QString& language, const QString& key, std::optional<qint64> count) const
{
    // Compiled tables never change while the program runs, so each folder is
    // read once and its translators kept.
    struct Folder {
        std::vector<std::unique_ptr<QTranslator>> translators;
    };
    // Shared by all bundles, which works because the key is the full folder path. A missing folder
    // is remembered too, as one without translators, so creating it later has no effect in this
    // process.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<Folder>> folders;

    const QString path = m_root + QLatin1Char('/') + language;
    std::shared_ptr<Folder> folder;
    {
        // Held during loading, so two threads asking for the same new folder load it once. The
        // shared pointer copied out keeps the folder alive whatever happens to the hash, and
        // translating runs after the lock is released.
        QMutexLocker lock(&mutex);
        auto it = folders.find(path);
        if (it == folders.end()) {
            auto loaded = std::make_shared<Folder>();
            const QDir dir(path);
            if (dir.exists()) {
                // Sorting by name fixes the search order: when two files hold the same key, the
                // first file name wins. Files that fail to load are skipped.
                for (const QString& name : dir.entryList({ QStringLiteral("*.qm") }, QDir::Files, QDir::Name)) {
                    auto translator = std::make_unique<QTranslator>();
                    if (translator->load(dir.filePath(name)))
                        loaded->translators.push_back(std::move(translator));
                }
            }
            it = folders.insert(path, loaded);
        }
        folder = *it;
    }
    const QByteArray source = key.toUtf8();
    // The plural rules only tell one from many; a count past int is "many".
    const int n = count ? int(std::clamp<qint64>(*count, 0, std::numeric_limits<int>::max())) : -1;
    // Without a count n is -1, which asks Qt for no plural form; a negative count is treated as 0.
    // An empty translation counts as missing, so the search goes on to the next file.
    for (const auto& translator : folder->translators) {
        const QString text = translator->translate(kContext, source.constData(), nullptr, n);
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

QString appLocalizedString(const QString& key, const std::optional<QLocale>& locale, const LocalizationBundle& bundle)
{
    const QLocale effective = locale ? *locale : interfaceLocale();
    const QString language = tableLanguageFor(effective);
    return bundle.lookup(language, key).value_or(key);
}

QString appLocalizedString(const QString& key, const QStringList& arguments, const std::optional<QLocale>& locale,
    const LocalizationBundle& bundle)
{
    // On a missing key the placeholders in the key itself are filled, so the arguments still show.
    return fillPlaceholders(appLocalizedString(key, locale, bundle), arguments);
}

QString appLocalizedPlural(const QString& key, qint64 count, const QStringList& arguments,
    const std::optional<QLocale>& locale, const LocalizationBundle& bundle)
{
    const QLocale effective = locale ? *locale : interfaceLocale();
    const QString text = bundle.lookup(tableLanguageFor(effective), key, count).value_or(key);
    // The count goes in front of the arguments: for "%lld 字 · %@" with 3 and "txt" the list is
    // "3", "txt". The number shown is the real count, not the clamped one used to choose the form.
    return fillPlaceholders(text, QStringList { QString::number(count) } + arguments);
}

// Works in one pass and never rescans inserted text, so an argument containing "%d" appears as it
// is. "%lld of %@%%" with the single argument "3" gives "3 of %".
QString fillPlaceholders(const QString& pattern, const QStringList& arguments)
{
    QString out;
    out.reserve(pattern.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QStringView rest = QStringView(pattern).mid(i + 1);
        qsizetype consumed = 0;
        if (rest.startsWith(u"lld"))
            consumed = 3;
        else if (rest.startsWith(u"ld"))
            consumed = 2;
        else if (rest.startsWith(u"d") || rest.startsWith(u"@"))
            consumed = 1;
        else if (rest.startsWith(u"%")) {
            out += QLatin1Char('%');
            // Steps over the second percent sign, so that "%%d" comes out as "%d" and takes no
            // argument.
            ++i;
            continue;
        }
        // An unknown sequence keeps its percent sign and the following characters are read
        // normally, so "50% off" is unchanged.
        if (consumed == 0) {
            out += c;
            continue;
        }
        // A placeholder without an argument becomes empty text; surplus arguments are ignored.
        out += next < arguments.size() ? arguments.at(next) : QString();
        ++next;
        i += consumed;
    }
    return out;
}

QString relativeText(const QDateTime& date, const std::optional<QLocale>& locale, const QDateTime& now)
{
    const QByteArray id = icuLocaleId(locale ? *locale : interfaceLocale()).toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    URelativeDateTimeFormatter* fmt
        = ureldatefmt_open(id.constData(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_FOR_STANDALONE, &status);
    if (U_FAILURE(status))
        return dateTimeText(date, locale);

    // The largest unit that is at least one whole step away, like a person says it.
    const double seconds = double(now.msecsTo(date)) / 1000.0;
    const double magnitude = std::abs(seconds);
    const double sign = seconds < 0 ? -1.0 : 1.0;
    double value = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    // Days count in the user's own calendar, whatever zone each date is kept
    // in (records keep theirs in UTC).
    const qint64 dayDelta = now.toLocalTime().date().daysTo(date.toLocalTime().date());
    if (magnitude < 60) {
        // Truncation goes towards zero, so 0.4 seconds ago yields -0.0, which is normalised
        // further down.
        value = std::trunc(seconds);
        unit = UDAT_REL_UNIT_SECOND;
    } else if (magnitude < 3600) {
        // Flooring the magnitude and then restoring the sign rounds past and future alike: 119
        // seconds is 1 minute, and 5400 seconds ago is -1 hour.
        value = sign * std::floor(magnitude / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (magnitude < 86400) {
        value = sign * std::floor(magnitude / 3600);
        unit = UDAT_REL_UNIT_HOUR;
    } else if (std::llabs(dayDelta) < 7) {
        // From 24 hours on, calendar days count: at 00:30 on Wednesday, 23:30 on Monday is only 25
        // hours ago but gives -2.
        value = double(dayDelta);
        unit = UDAT_REL_UNIT_DAY;
    } else if (std::llabs(dayDelta) < 31) {
        // Integer division drops the remainder in both directions: -13 days is -1 week. Likewise
        // 45 days is 1 month and 729 days is 1 year.
        value = double(dayDelta / 7);
        unit = UDAT_REL_UNIT_WEEK;
    } else if (std::llabs(dayDelta) < 365) {
        value = double(dayDelta / 30);
        unit = UDAT_REL_UNIT_MONTH;
    } else {
        value = double(dayDelta / 365);
        unit = UDAT_REL_UNIT_YEAR;
    }
    value += 0.0; // turns -0 into 0
    UChar buffer[256];
    const int32_t length = ureldatefmt_format(fmt, value, unit, buffer, 256, &status);
    // Closed before the status is checked, so both paths release it. A text too long for the
    // buffer also sets a failure status and ends in dateTimeText().
    ureldatefmt_close(fmt);
    if (U_FAILURE(status))
        return dateTimeText(date, locale);
    return fromUChars(buffer, length);
}

// Runs in two steps: ICU turns a skeleton of wanted fields into the locale's own pattern, then
// formats with that pattern. Each failure ends in ISO text, which needs no ICU. In the skeleton,
// "j" stands for the hour in the locale's preferred 12- or 24-hour cycle.
QString dateTimeText(const QDateTime& date, const std::optional<QLocale>& locale)
{
    const QByteArray id = icuLocaleId(locale ? *locale : interfaceLocale()).toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(id.constData(), &status);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    const std::u16string skeleton = u"yMdjm";
    UChar pattern[128];
    const int32_t patternLength = udatpg_getBestPattern(
        generator, reinterpret_cast<const UChar*>(skeleton.data()), int32_t(skeleton.size()), pattern, 128, &status);
    udatpg_close(generator);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    // UDAT_PATTERN makes ICU use the given pattern instead of a preset style. The null zone means
    // the default time zone, so a date kept in UTC is shown in local time.
    UDateFormat* fmt
        = udat_open(UDAT_PATTERN, UDAT_PATTERN, id.constData(), nullptr, -1, pattern, patternLength, &status);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    UChar buffer[256];
    const int32_t length = udat_format(fmt, UDate(date.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    udat_close(fmt);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    return fromUChars(buffer, length);
}

} // namespace lunavek
