#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace lunavek::test {

// Puts settings back as they were when the guard was made, as the guard goes:
// also when a failed assertion ends the test early, so no test leaves its
// language or settings to the next one. Keys of the shared Preferences.
class ScopedPreferences {
public:
    explicit ScopedPreferences(QStringList keys);
    ~ScopedPreferences();
    ScopedPreferences(const ScopedPreferences&) = delete;
    ScopedPreferences& operator=(const ScopedPreferences&) = delete;

private:
    QList<std::pair<QString, std::optional<QVariant>>> m_saved;
};

// The interface language, restored when the guard goes; set() switches it
// (no language: back to the system's).
class ScopedAppLanguage {
public:
    ScopedAppLanguage();
    explicit ScopedAppLanguage(const QString& language);
    void set(const QString& language);

private:
    ScopedPreferences m_saved;
};

} // namespace lunavek::test
