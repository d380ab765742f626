// The workspace screens a new user meets, grabbed as the X server shows
// them with the window manager's frames (and, on the offscreen platform, as
// the window draws itself): home with scripts, the preparation screen and
// the empty script library, in both languages, light and dark (the desktop's
// own look under a platform theme such as GTK's).
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "support/ScopedPreferences.h"
#include "support/ScreenGrabs.h"
#include "ui/VelmoraAlert.h"
#include "windows/WindowManagerProbe.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace lunavek;
using test::JourneyApp;

namespace {

// The folder of one look: the platform, and the platform theme with the
// GTK theme when one is set.
QString lookFolder()
{
    QString folder = QGuiApplication::platformName();
    if (const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME"); !theme.isEmpty())
        folder += QLatin1Char('-') + theme + QLatin1Char('-')
            + qEnvironmentVariable("GTK_THEME", QStringLiteral("default"));
    return folder.replace(QLatin1Char(':'), QLatin1Char('-'));
}

void grab(ContentView* window, const QString& name)
{
    QCoreApplication::processEvents();
    if (test::WindowManagerProbe::available())
        test::WindowManagerProbe::grabScreen(lookFolder(), name);
    else
        JourneyApp::grab(window,
            QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/windows/") + lookFolder() + QLatin1Char('/') + name
                + QStringLiteral(".png"));
}

} // namespace

TEST(WorkspaceScreenGrabs, HomePreparationAndTheEmptyLibrary)
{
    // A platform theme brings its own light or dark look.
    const bool desktopLook = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME");
    QDir().mkpath(QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/windows/") + lookFolder());
    for (const QString& language : { QStringLiteral("zh-Hans"), QStringLiteral("en") }) {
        for (const bool dark : { false, true }) {
            if (desktopLook && dark)
                continue;
            const QString suffix = QLatin1Char('-') + language
                + (desktopLook ? QString()
                        : dark ? QStringLiteral("-dark")
                               : QStringLiteral("-light"));
            SCOPED_TRACE(suffix.toStdString());
            std::optional<test::GrabAppearance> look;
            if (!desktopLook)
                look.emplace(dark);
            JourneyApp user;
            // After the application's fresh home has emptied the settings.
            test::ScopedAppLanguage languageScope(language);
            user.start();
            ContentView* window = user.window();
            ASSERT_TRUE(window);
            window->resize(1180, 780);
            window->move(120, 60);
            user.clickTab(RootTab::scripts);
            ASSERT_TRUE(user.page<ScriptLibraryView>());
            grab(window, QStringLiteral("scripts-empty") + suffix);
            for (const auto& [title, body] :
                { std::pair { QStringLiteral("季度汇报"), QStringLiteral("大家好，今天我们回顾第三季度的进展。") },
                    std::pair { QStringLiteral("Product launch"),
                        QStringLiteral("Good evening, everyone. Thank you for coming tonight.") } })
                ASSERT_TRUE(user.writeNewScript(title, body));
            ASSERT_TRUE(user.openPreparation());
            grab(window, QStringLiteral("preparation") + suffix);
            user.clickTab(RootTab::home);
            grab(window, QStringLiteral("home") + suffix);
            // An alert that removes for good, as it opens: the focus on its cancel button.
            auto* alert = new VelmoraAlert(QStringLiteral("永久删除？"), QStringLiteral("此操作无法撤销。"), window);
            alert->setSymbol(QStringLiteral("trash"), QColor(255, 59, 48));
            alert->addButton(QStringLiteral("永久删除"), VelmoraAlert::Role::destructive);
            alert->addButton(QStringLiteral("取消"), VelmoraAlert::Role::cancel);
            alert->open();
            ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
            if (test::WindowManagerProbe::available())
                grab(window, QStringLiteral("alert") + suffix);
            else
                JourneyApp::grab(alert,
                    QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/windows/") + lookFolder() + QStringLiteral("/alert")
                        + suffix + QStringLiteral(".png"));
            alert->close();
            user.quit();
        }
    }
}
