#pragma once

#include "platform/settings/Preferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <QtWidgets/QWidget>

namespace lunavek::test {

// Sets the interface language for one scope and takes it back when the scope
// ends, also when an assertion returns early.
class InterfaceLanguageScope {
public:
    explicit InterfaceLanguageScope(const QString& language) { set(language); }
    ~InterfaceLanguageScope() { platform::Preferences::shared().remove(platform::Preferences::appLanguageKey); }
    InterfaceLanguageScope(const InterfaceLanguageScope&) = delete;
    InterfaceLanguageScope& operator=(const InterfaceLanguageScope&) = delete;

    void set(const QString& language) { platform::Preferences::shared().setAppLanguage(language); }
};

// What the app's language switch does to each open widget.
inline void sendLanguageChange(QWidget& widget)
{
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&widget, &change);
}

} // namespace lunavek::test
