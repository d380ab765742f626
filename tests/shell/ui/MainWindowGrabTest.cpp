#include "app/VelmoraCommands.h"
#include "platform/settings/Preferences.h"
#include "shell/AppLanguage.h"
#include "shell/ContentView.h"
#include "shell/VelmoraSymbols.h"

#include <QDir>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

QPalette darkDesktopPalette()
{
    QPalette p;
    const QColor window(36, 36, 36), base(30, 30, 30), text(255, 255, 255);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(48, 48, 48));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    p.setColor(QPalette::Light, QColor(70, 70, 70));
    p.setColor(QPalette::Midlight, QColor(58, 58, 58));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(20, 20, 20));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 100));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 100));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 100));
    return p;
}

} // namespace

TEST(MainWindowGrab, ChineseAndEnglishInLightAndDark)
{
    installIconThemeFallback();
    auto& prefs = platform::Preferences::shared();
    AppLanguage language(prefs);
    const QPalette light = QApplication::palette();
    const QFont font = QApplication::font();
    // A desktop's usual interface size (the offscreen platform's own is 9 pt).
    QFont desktopFont = font;
    desktopFont.setPointSize(10);
    QApplication::setFont(desktopFont);
    const QString folder = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs");
    QDir().mkpath(folder);
    for (const char* lang : {"zh-Hans", "en"}) {
        for (bool dark : {false, true}) {
            prefs.setAppLanguage(lang);
            QApplication::setPalette(dark ? darkDesktopPalette() : light);
            QCoreApplication::processEvents();
            ContentView window(QStringLiteral("grab"));
            new VelmoraCommands(&window, {}, {});
            window.show();
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("%1/main-window-%2-%3.png").arg(folder, lang, dark ? "dark" : "light");
            EXPECT_TRUE(window.grab().save(name)) << name.toStdString();
        }
    }
    QApplication::setPalette(light);
    QApplication::setFont(font);
    prefs.remove("appLanguage");
}
