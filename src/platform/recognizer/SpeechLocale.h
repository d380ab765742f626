#pragma once

#include <QString>

#include <optional>

namespace lunavek::platform {

// A locale as the recogniser sees it, built from an identifier such as
// "en-US", "en_US", "zh-Hans-CN" or "zh_CN.UTF-8@calendar=gregorian".
class SpeechLocale {
public:
    SpeechLocale() = default;
    static SpeechLocale fromIdentifier(const QString& identifier);

    // The identifier as given.
    const QString& identifier() const { return m_identifier; }
    // The lower-case language subtag ("en", "zh"); none when the identifier
    // does not start with one ("", "und", "123").
    const std::optional<QString>& languageCode() const { return m_languageCode; }
    // The canonical BCP 47 form: language lower case, script title case,
    // region upper case, joined with "-" ("zh-Hans-CN"); "und" stands in for
    // a missing language.
    const QString& bcp47() const { return m_bcp47; }

    // Same BCP 47 identifier.
    friend bool operator==(const SpeechLocale& a, const SpeechLocale& b) { return a.m_bcp47 == b.m_bcp47; }

private:
    QString m_identifier;
    std::optional<QString> m_languageCode;
    QString m_bcp47 = QStringLiteral("und");
};

} // namespace lunavek::platform
