/*
 * Resolves the interface language from the stored setting and the system's list, then brings Qt's
 * default locale and translator into line with it. The constructor does this once; later a
 * settings change or a LocaleChange event on the application leads to refresh(), which does
 * nothing further when the resolved language is unchanged.
 */
#include "platform/i18n/AppLanguage.h"

#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

namespace lunavek {

namespace {
AppLanguage* g_instance = nullptr;
}

AppLanguage::AppLanguage(platform::Preferences& preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences)
{
    g_instance = this;
    m_language = resolveAppLanguage(m_preferences.appLanguage(), systemPreferredLanguages());
    connect(&m_preferences, &platform::Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1String(platform::Preferences::appLanguageKey))
            refresh();
    });
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    apply();
}

AppLanguage::~AppLanguage()
{
    // A newer instance may have taken over the pointer, so it is cleared just when it still names
    // this object.
    if (g_instance == this)
        g_instance = nullptr;
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

AppLanguage* AppLanguage::instance()
{
    return g_instance;
}

QLocale AppLanguage::locale() const
{
    return localeForLanguage(m_language);
}

void AppLanguage::refresh()
{
    const QString language = resolveAppLanguage(m_preferences.appLanguage(), systemPreferredLanguages());
    if (language == m_language)
        return;
    // Set before apply(), which reads it, and announced last, so listeners find the new locale and
    // translator in place.
    m_language = language;
    apply();
    emit languageChanged(m_language);
}

bool AppLanguage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        refresh();
    // The event is passed on, never swallowed.
    return QObject::eventFilter(watched, event);
}

void AppLanguage::apply()
{
    // Comes before the translator swap, so LanguageChange handlers already format with the new
    // default locale.
    QLocale::setDefault(locale());
    // Swapping Qt's own translator makes Qt send LanguageChange to every
    // widget; when there is none to swap, send it ourselves.
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
        m_qtTranslator.reset();
    }
    if (m_language == kLanguageChinese) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            m_qtTranslator = std::move(translator);
            // Installing a loaded translator has already sent LanguageChange; a failed load falls
            // through to the manual event.
            return;
        }
    }
    if (auto* app = QCoreApplication::instance()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &change);
    }
}

} // namespace lunavek
