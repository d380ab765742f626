#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Marks a string literal as an interface key without looking it up, for
// tables of keys resolved later. The key check in the tests reads it.
#define LUNAVEK_KEY(text) text

namespace lunavek {

// The interface languages, in order of preference when nothing matches.
inline const QString kLanguageEnglish = QStringLiteral("en");
inline const QString kLanguageChinese = QStringLiteral("zh-Hans");

// "en" or "zh-Hans" for an explicit selection; anything else ("system"
// included) is the best match of the preferred languages, "en" as last resort.
QString resolveAppLanguage(const QString& selection, const QStringList& preferredLanguages);

// The system's preferred languages, most preferred first.
QStringList systemPreferredLanguages();

// The bare locale ("en" or "zh-Hans") for a language identifier.
QLocale localeForLanguage(const QString& language);
// The interface language read anew from the "appLanguage" setting. Another
// thread (which must not read the settings) gets the language the main
// thread read last, or the system's when it has read none yet.
QString interfaceLanguage();
QLocale interfaceLocale();

// Which table a lookup in this locale uses: "zh" → "zh-Hans", "en" → "en",
// anything else → the best match of the system's preferences.
QString tableLanguageFor(const QLocale& locale);

// Where the tables are: a folder holding one sub-folder of compiled tables
// (.qm) per language. The application's own is the embedded ":/i18n".
class LocalizationBundle {
public:
    explicit LocalizationBundle(QString root) : m_root(std::move(root)) { }
    static const LocalizationBundle& main();
    const QString& root() const { return m_root; }
    // The text for key in the language folder, or an empty optional when the
    // folder or the key is missing. With a count, a key that has plural forms
    // gives the form the language uses for that count ("1 character",
    // "2 characters").
    std::optional<QString> lookup(
        const QString& language, const QString& key, std::optional<qint64> count = std::nullopt) const;

private:
    QString m_root;
};

// Looks key up in the table of locale (the interface locale when none is
// given). A missing table or key gives the key itself.
QString appLocalizedString(const QString& key, const std::optional<QLocale>& locale = std::nullopt,
    const LocalizationBundle& bundle = LocalizationBundle::main());

// The same, then fills the placeholders "%lld", "%d" and "%@" in order.
QString appLocalizedString(const QString& key, const QStringList& arguments,
    const std::optional<QLocale>& locale = std::nullopt, const LocalizationBundle& bundle = LocalizationBundle::main());

// For a key whose first placeholder is a count ("%lld 字 · %@"): the table's
// form for that count, with the count and then the arguments filled in.
QString appLocalizedPlural(const QString& key, qint64 count, const QStringList& arguments = {},
    const std::optional<QLocale>& locale = std::nullopt, const LocalizationBundle& bundle = LocalizationBundle::main());

// Fills "%lld", "%ld", "%d" and "%@" placeholders in order; "%%" is a percent sign.
QString fillPlaceholders(const QString& pattern, const QStringList& arguments);

// The date relative to now ("3 hours ago", "yesterday"), spelled out.
QString relativeText(const QDateTime& date, const std::optional<QLocale>& locale = std::nullopt,
    const QDateTime& now = QDateTime::currentDateTime());
// The locale's default combined date-and-time text.
QString dateTimeText(const QDateTime& date, const std::optional<QLocale>& locale = std::nullopt);

} // namespace lunavek
