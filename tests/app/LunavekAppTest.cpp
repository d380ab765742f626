/*
 * These tests run the application object inside the test process and check what its windows share:
 * the interface language, the keyboard shortcuts, one script store and the desktop icon. Each test
 * builds its own LunavekApp on the global QApplication, opens windows through it and reads the
 * results back from the widgets. Window state arrives through events, so the tests wait for
 * exposure or activation, or run the event loop, before they check anything that depends on it.
 */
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
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lunavek;

TEST(LunavekApp, MainWindowAndSettingsWindowFollowTheInterfaceLanguage)
{
    LunavekApp app(*qApp);
    test::ScopedAppLanguage languageGuard("zh-Hans");
    // Lets events posted by the language switch run before the first window is built.
    QCoreApplication::processEvents();
    ContentView* window = app.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(1180, 780));
    EXPECT_EQ(window->minimumSize(), QSize(820, 580));
    EXPECT_EQ(window->windowId(), "main");

    // Ctrl+, opens the Settings window; asking again keeps the one window.
    window->activateWindow();
    // Qt delivers a shortcut only in an active window, so without this wait the Ctrl+comma below
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(app.openSettings(), settings);
    EXPECT_EQ(settings->size(), QSize(660, 680));
    // It opens at its size and can be made larger (or a little smaller).
    EXPECT_EQ(settings->minimumSize(), SettingsWindow::minimumWindowSize);
    // A fixed-size window would have a maximum equal to its size; a greater maximum height shows
    // that it can grow.
    EXPECT_GT(settings->maximumSize().height(), settings->size().height());
    EXPECT_EQ(settings->windowTitle(), "设置");
    auto* settingsPage = qobject_cast<VelmoraSettingsView*>(settings->navigationStack()->root());
    ASSERT_TRUE(settingsPage);
    EXPECT_EQ(settingsPage->windowTitle(), "设置");

    // Both windows stay open across the switch, so the English titles below must come from
    // retranslating live widgets, not from building new ones.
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
    for (const QKeySequence& keys : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ControlModifier | Qt::Key_W) }) {
        // A QPointer turns null when its window is deleted, so the check after the key press is
        // valid whether closing deletes the window or only hides it.
        QPointer<SettingsWindow> settings = app.openSettings();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        // Real key presses go to the focused widget and travel up from there; the window itself
        // stands in when nothing has focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : settings.data();
        QTest::keySequence(target, keys);
        EXPECT_TRUE(!settings || !settings->isVisible()) << keys.toString().toStdString();
        // processEvents does not carry out deleteLater, so pending deletions are flushed here and
        // the next key sequence starts without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(LunavekApp, EveryWindowShowsTheOneStore)
{
    LunavekApp app(*qApp);
    ContentView* first = app.openMainWindow();
    ContentView* second = app.openMainWindow();
    EXPECT_NE(first->windowId(), second->windowId());
    // Counts are compared with this starting value because the library may already hold scripts.
    const qint64 before = first->scriptsCount();
    EXPECT_EQ(second->scriptsCount(), before);

    // A script saved through the store shows in both windows at once.
    auto script = ScriptItem::make(QStringLiteral("开场"), QStringLiteral("大家好"));
    app.mainContext().insert(script);
    ASSERT_TRUE(app.mainContext().save());
    QCoreApplication::processEvents();
    EXPECT_EQ(first->scriptsCount(), before + 1);
    EXPECT_EQ(second->scriptsCount(), before + 1);
    // Compares addresses: the settings window must use the same context object, not another one on
    // the same library.
    EXPECT_EQ(EnvironmentValues::of(app.openSettings()).modelContext, &app.mainContext());
}

namespace {

// The keys of the menu entry's [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so "Icon=lunavek" gives equals 4, key "Icon" and value
        // "lunavek", and later equals signs stay in the value. Group headers and blank lines give
        // -1 and are skipped, as is a line that starts with the sign.
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

} // namespace

// The desktop matches a window to its menu entry by the entry's file name
// (the Wayland application id), its StartupWMClass (the X11 window class,
// which Qt takes from the application name) and its icon; every window shows
// the icon at each size of the icon theme.
TEST(LunavekApp, EveryWindowCarriesTheIconOfTheMenuEntryThatNamesIt)
{
    LunavekApp app(*qApp);
    const auto entry = desktopEntry(QStringLiteral(LUNAVEK_SOURCE_DIR "/data/lunavek.desktop"));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(QGuiApplication::desktopFileName() + ".desktop", "lunavek.desktop");
    EXPECT_EQ(entry.value("StartupWMClass"), QCoreApplication::applicationName());
    EXPECT_EQ(entry.value("Icon"), QGuiApplication::desktopFileName());

    ContentView* window = app.openMainWindow();
    SettingsWindow* settings = app.openSettings();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    const QList<QSize> sizes { { 16, 16 }, { 22, 22 }, { 24, 24 }, { 32, 32 }, { 48, 48 }, { 64, 64 }, { 128, 128 },
        { 256, 256 }, { 512, 512 } };
    for (QWidget* shown : { static_cast<QWidget*>(window), static_cast<QWidget*>(settings) }) {
        // windowHandle is null until the widget has a native window, which the waits for exposure
        // above ensure.
        ASSERT_TRUE(shown->windowHandle());
        QList<QSize> available = shown->windowHandle()->icon().availableSizes();
        // The order of availableSizes is not relied on; sorting by width is enough because the
        // expected icons are square.
        std::sort(available.begin(), available.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        EXPECT_EQ(available, sizes) << shown->metaObject()->className();
    }
}
