#pragma once

#include <QLocale>
#include <QObject>

#include <memory>

class QTranslator;

namespace lunavek {

namespace platform {
class Preferences;
}

// The live interface language. It follows the "appLanguage" setting and the
// system's language; on a change it re-translates every open window and
// dialog (Qt's LanguageChange event reaches each widget) and emits
// languageChanged. Qt's own texts (standard buttons) follow along.
class AppLanguage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    explicit AppLanguage(platform::Preferences& preferences, QObject* parent = nullptr);
    ~AppLanguage() override;

    static AppLanguage* instance();

    QString language() const { return m_language; }
    QLocale locale() const;

    // Re-reads the setting and the system languages.
    void refresh();

signals:
    void languageChanged(const QString& language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    platform::Preferences& m_preferences;
    QString m_language;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<QTranslator> m_marker;
};

} // namespace lunavek
