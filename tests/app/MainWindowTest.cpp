/*
 * Checks that a main window already on screen follows a change of the stored app language: the
 * test writes the preference, lets the event loop run, then reads the sidebar titles back.
 */
#include "app/LunavekApp.h"
#include "platform/settings/Preferences.h"
#include "shell/AppLanguage.h"

#include <QCoreApplication>

#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

QStringList sidebarTitles(QWidget* window)
{
    QStringList titles;
    auto* list = window->findChild<QListWidget*>();
    // Without a list widget the result stays empty, so the comparison in the test fails instead of
    // crashing.
    for (int i = 0; list && i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

} // namespace

TEST(MainWindow, LanguageSwitchRelabelsAnOpenWindow)
{
    auto& prefs = platform::Preferences::shared();
    prefs.setAppLanguage("zh-Hans");
    AppLanguage language(prefs);
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "Lunavek");
    EXPECT_EQ(window.minimumSize(), QSize(820, 580));
    EXPECT_EQ(sidebarTitles(&window), (QStringList{"首页", "文稿", "视频", "设置"}));

    prefs.setAppLanguage("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(language.language(), "en");
    EXPECT_EQ(sidebarTitles(&window), (QStringList{"Home", "Scripts", "Recordings", "Settings"}));

    prefs.setAppLanguage("zh-Hans");
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebarTitles(&window), (QStringList{"首页", "文稿", "视频", "设置"}));
    // The preferences are shared, so the key is removed to keep this language from reaching other
    // tests.
    prefs.remove("appLanguage");
}
