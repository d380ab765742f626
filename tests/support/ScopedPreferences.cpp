/*
 * Settings guards that record chosen keys when constructed and write them back when destroyed; the
 * language guard does this through a ScopedPreferences member holding one key.
 */
#include "support/ScopedPreferences.h"

#include "platform/settings/Preferences.h"

namespace lunavek::test {

ScopedPreferences::ScopedPreferences(QStringList keys)
{
    const auto& prefs = platform::Preferences::shared();
    // An absent key is saved as nullopt, so that the destructor removes it instead of storing an
    // empty value.
    for (const QString& key : keys)
        m_saved.append({ key, prefs.contains(key) ? std::optional(prefs.value(key)) : std::nullopt });
}

ScopedPreferences::~ScopedPreferences()
{
    auto& prefs = platform::Preferences::shared();
    for (const auto& [key, value] : m_saved) {
        if (value)
            prefs.setValue(key, *value);
        else
            prefs.remove(key);
    }
}

ScopedAppLanguage::ScopedAppLanguage() : m_saved({ QString::fromLatin1(platform::Preferences::appLanguageKey) }) { }

// Delegating first saves the old language before set() replaces it.
ScopedAppLanguage::ScopedAppLanguage(const QString& language) : ScopedAppLanguage()
{
    set(language);
}

void ScopedAppLanguage::set(const QString& language)
{
    platform::Preferences::shared().setAppLanguage(language);
}

} // namespace lunavek::test
