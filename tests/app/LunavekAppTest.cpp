#include "app/LunavekApp.h"
#include "app/SettingsWindow.h"
#include "app/VelmoraCommands.h"
#include "model/ScriptItem.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/ContentView.h"
#include "shell/EnvironmentValues.h"
#include "shell/PlaceholderPage.h"
#include "ui/NavigationStack.h"
#include "workspace/HomeView.h"
#include "workspace/VelmoraSettingsView.h"

#include "support/QtPrinters.h"
#include "support/ScopedPreferences.h"

#include <QAction>
#include <QPointer>
#include <QTest>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(LunavekApp, MainWindowAndSettingsWindowFollowTheInterfaceLanguage)
{
    LunavekApp app(*qApp);
    test::ScopedAppLanguage languageGuard("zh-Hans");
    QCoreApplication::processEvents();
    ContentView* window = app.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(1180, 780));
    EXPECT_EQ(window->minimumSize(), QSize(820, 580));
    EXPECT_EQ(window->windowId(), "main");

    // Ctrl+, opens the Settings window; asking again keeps the one window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(app.openSettings(), settings);
    EXPECT_EQ(settings->size(), QSize(660, 680));
    // It opens at its size and can be made larger (or a little smaller).
    EXPECT_EQ(settings->minimumSize(), SettingsWindow::minimumWindowSize);
    EXPECT_GT(settings->maximumSize().height(), settings->size().height());
    EXPECT_EQ(settings->windowTitle(), "设置");
    auto* settingsPage = qobject_cast<VelmoraSettingsView*>(settings->navigationStack()->root());
    ASSERT_TRUE(settingsPage);
    EXPECT_EQ(settingsPage->windowTitle(), "设置");

    languageGuard.set("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(settings->windowTitle(), "Settings");
    EXPECT_EQ(settingsPage->windowTitle(), "Settings");
    EXPECT_EQ(app.commands(window)->settingsAction()->text(), "Settings…");
    EXPECT_EQ(app.commands(window)->quitAction()->shortcut(), QKeySequence("Ctrl+Q"));
    auto* home = qobject_cast<HomeView*>(window->navigationStack()->root());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->windowTitle(), "Studio");
}

TEST(LunavekApp, EscapeAndCtrlWCloseTheSettingsWindow)
{
    LunavekApp app(*qApp);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ControlModifier | Qt::Key_W)}) {
        QPointer<SettingsWindow> settings = app.openSettings();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : settings.data();
        QTest::keySequence(target, keys);
        EXPECT_TRUE(!settings || !settings->isVisible()) << keys.toString().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(LunavekApp, EveryWindowShowsTheOneStore)
{
    LunavekApp app(*qApp);
    ContentView* first = app.openMainWindow();
    ContentView* second = app.openMainWindow();
    EXPECT_NE(first->windowId(), second->windowId());
    const qint64 before = first->scriptsCount();
    EXPECT_EQ(second->scriptsCount(), before);

    // A script saved through the store shows in both windows at once.
    auto script = ScriptItem::make(QStringLiteral("开场"), QStringLiteral("大家好"));
    app.mainContext().insert(script);
    ASSERT_TRUE(app.mainContext().save());
    QCoreApplication::processEvents();
    EXPECT_EQ(first->scriptsCount(), before + 1);
    EXPECT_EQ(second->scriptsCount(), before + 1);
    EXPECT_EQ(EnvironmentValues::of(app.openSettings()).modelContext, &app.mainContext());
}
