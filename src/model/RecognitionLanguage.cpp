/*
 * Settles which of two recognition locales a script uses: the language setting decides when it
 * names one, and the script's letters are counted when it does not.
 */
#include "model/RecognitionLanguage.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

QString recognitionLocaleIdentifier(const QString& language, QStringView text)
{
    const QString lower = language.toLower();
    // Only the prefix counts, so "zh-TW" also gives "zh-CN".
    if (lower.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh-CN");
    if (lower.startsWith(QLatin1String("en")))
        return QStringLiteral("en-US");
    return detectRecognitionLocale(text);
}

QString detectRecognitionLocale(QStringView text)
{
    const QString chinese = QStringLiteral("zh-CN");
    if (text.isEmpty())
        return chinese;
    qint64 cjk = 0;
    qint64 latin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        // A surrogate pair is joined and counted once; otherwise ideographs above U+FFFF would be
        // missed.
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if ((scalar >= 0x4E00 && scalar <= 0x9FFF) || (scalar >= 0x3400 && scalar <= 0x4DBF)
            || (scalar >= 0xF900 && scalar <= 0xFAFF) || (scalar >= 0x20000 && scalar <= 0x2EBEF))
            ++cjk;
        else if ((scalar >= 'A' && scalar <= 'Z') || (scalar >= 'a' && scalar <= 'z'))
            ++latin;
    }
    if (cjk == 0 && latin == 0)
        return chinese;
    // One ideograph against five letters gives 1 >= 1.0, Chinese; against six, 1 >= 1.2 fails,
    // English.
    return double(cjk) >= double(latin) / 5.0 ? chinese : QStringLiteral("en-US");
}

QString recognitionLanguageDisplayName(const QString& language)
{
    // Takes a settled locale: "auto" would be named Chinese even for a script detected as English.
    if (language.toLower().startsWith(QLatin1String("en")))
        return appLocalizedString(QStringLiteral("English"));
    return appLocalizedString(QStringLiteral("中文普通话"));
}

} // namespace lunavek
