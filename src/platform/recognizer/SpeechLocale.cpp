/*
 * Turns a locale identifier into the canonical tag by which locales are compared. The first part
 * is tried as a language, and the others get their letter case from length and content alone. No
 * list of known codes is consulted, so an unknown but well-formed part passes.
 */
#include "platform/recognizer/SpeechLocale.h"

#include <QRegularExpression>
#include <QStringList>

namespace lunavek::platform {

namespace {

// ASCII letters only; an empty string fails.
bool allLetters(const QString& s)
{
    for (QChar c : s)
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    return !s.isEmpty();
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!(c >= u'0' && c <= u'9'))
            return false;
    return !s.isEmpty();
}

} // namespace

SpeechLocale SpeechLocale::fromIdentifier(const QString& identifier)
{
    SpeechLocale locale;
    locale.m_identifier = identifier;

    // Keywords ("@calendar=…") and POSIX charsets (".UTF-8") are not part of
    // the language tag.
    QString tag = identifier.trimmed();
    tag = tag.left(tag.indexOf(u'@') < 0 ? tag.size() : tag.indexOf(u'@'));
    tag = tag.left(tag.indexOf(u'.') < 0 ? tag.size() : tag.indexOf(u'.'));
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    QStringList parts = tag.split(separators, Qt::SkipEmptyParts);

    QStringList canonical;
    // A first part that is no language stays in the list and is cased like the rest: "123-us"
    // gives "und-123-US".
    if (!parts.isEmpty() && allLetters(parts.first()) && parts.first().size() >= 2 && parts.first().size() <= 3) {
        const QString language = parts.takeFirst().toLower();
        if (language != QLatin1String("und"))
            locale.m_languageCode = language;
        canonical << language;
    } else {
        canonical << QStringLiteral("und");
    }
    // Parts keep their order and are judged wherever they stand: "EN_us_hans" gives "en-US-Hans".
    for (const QString& part : parts) {
        if (part.size() == 4 && allLetters(part))
            canonical << part.left(1).toUpper() + part.mid(1).toLower();
        else if ((part.size() == 2 && allLetters(part)) || (part.size() == 3 && allDigits(part)))
            canonical << part.toUpper();
        else
            canonical << part.toLower();
    }
    locale.m_bcp47 = canonical.join(u'-');
    return locale;
}

} // namespace lunavek::platform
