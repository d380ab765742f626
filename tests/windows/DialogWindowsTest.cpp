#include "app/LunavekApp.h"
#include "app/SettingsWindow.h"
#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/store/ModelContext.h"
#include "recordings/RecordingDetailSheet.h"
#include "recordings/RecordingRenameView.h"
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "ui/VelmoraAlert.h"
#include "windows/WindowManagerProbe.h"

#include <QScreen>
#include <QTest>

#include <cstdlib>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

using namespace lunavek;
using test::WindowManagerProbe;

namespace {

class DialogWindows : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(WindowManagerProbe::available()) << "needs an X server with a window manager (ctest runs "
                                                        "this program under Xvfb with openbox)";
        app.start();
        window = app.window();
        ASSERT_TRUE(window);
        // Off the middle of the screen, so that centring over the window
        // and the screen's middle differ.
        window->resize(1000, 700);
        window->move(520, 240);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(520, 240); }));
    }

    test::JourneyApp app;
    ContentView* window = nullptr;
};

// Where a dialog stands against the window it belongs to, as the window
// manager shows it.
void expectDialogOver(QWidget* dialog, QWidget* owner, const QString& name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const WindowManagerProbe::Hints hints = WindowManagerProbe::read(dialog);
    WindowManagerProbe::grabScreen(QStringLiteral("dialogs"), name);
    EXPECT_EQ(hints.transientFor, owner->winId()) << "not transient for its window";
    // No title bar from the window manager, so no minimise or maximise
    // button on it, and a dialog of its window.
    EXPECT_TRUE(hints.frameExtents.has_value()) << hints.text.toStdString();
    EXPECT_EQ(hints.frameExtents.value_or(QMargins(-1, -1, -1, -1)).top(), 0) << hints.text.toStdString();
    EXPECT_TRUE(hints.windowTypes.startsWith("_NET_WM_WINDOW_TYPE_DIALOG")) << hints.text.toStdString();
    const QRect frame = dialog->frameGeometry();
    EXPECT_TRUE(owner->screen()->availableGeometry().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(dialog->screen(), owner->screen());
    // Centred once the window manager has placed it and its size settled.
    const auto centred
        = [&] { return std::abs(dialog->frameGeometry().center().x() - owner->frameGeometry().center().x()) <= 2; };
    (void)QTest::qWaitFor(centred, 5000);
    EXPECT_NEAR(dialog->frameGeometry().center().x(), owner->frameGeometry().center().x(), 2);
}

} // namespace

// Alerts and sheets are dialogs of their window: no minimise or maximise,
// centred over the window on its screen.
TEST_F(DialogWindows, AlertsAndSheetsStandOverTheirWindowWithoutMinimiseOrMaximise)
{
    auto script = ScriptItem::make(QStringLiteral("Pitch"), QStringLiteral("Hello there."), SystemDateClock::shared());
    app.app().mainContext().insert(script);
    auto take = RecordingItem::make(*script, QStringLiteral("take.mov"), 3, SystemDateClock::shared());
    app.app().mainContext().insert(take);

    std::vector<std::pair<const char*, QDialog*>> dialogs;
    auto* alert = new VelmoraAlert(QStringLiteral("永久删除？"), QStringLiteral("此操作无法撤销。"), window);
    alert->addButton(QStringLiteral("永久删除"), VelmoraAlert::Role::destructive);
    alert->addButton(QStringLiteral("取消"), VelmoraAlert::Role::cancel);
    dialogs.emplace_back("alert", alert);
    dialogs.emplace_back("rename sheet", new RecordingRenameView(take, app.app().mainContext(), window));
    dialogs.emplace_back("detail sheet",
        new RecordingDetailSheet(
            take, { &app.app().mainContext(), nullptr, &SystemDateClock::shared(), nullptr }, {}, window));
    for (auto [name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        expectDialogOver(dialog, window, QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('-')));
        dialog->close();
        QCoreApplication::processEvents();
    }
}

// The Settings window opens over the main window on its screen, whole, and
// a user can make it larger.
TEST_F(DialogWindows, TheSettingsWindowOpensWholeOnTheMainWindowsScreenAndResizes)
{
    // Near the bottom right corner: a window centred over it would leave the screen.
    window->move(900, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(900, 600); }));
    SettingsWindow* settings = app.app().openSettings();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerProbe::read(settings).managed; }));
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = settings->frameGeometry();
    EXPECT_EQ(settings->screen(), window->screen());
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_GE(settings->size().width(), SettingsWindow::width);
    const WindowManagerProbe::Hints hints = WindowManagerProbe::read(settings);
    EXPECT_TRUE(hints.allowedActions.contains("_NET_WM_ACTION_RESIZE")) << hints.text.toStdString();
    const QSize larger = settings->size() + QSize(80, 60);
    settings->resize(larger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings->size() == larger; }));
    settings->close();
}
