// Home as it first opens on a desktop with a window manager: every shadow
// on screen lies under a card that is on screen.
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "ui/VelmoraShadow.h"
#include "windows/WindowManagerProbe.h"
#include "workspace/HomeView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using test::JourneyApp;

TEST(HomeShadows, EveryShadowOnTheFirstHomeLiesUnderAVisibleCard)
{
    ASSERT_TRUE(test::WindowManagerProbe::available()) << "needs an X server with a window manager";
    {
        // A script, so that home opens with its continue card and its list
        // of recent scripts on the next start.
        JourneyApp first;
        first.start();
        ASSERT_TRUE(first.writeNewScript(QStringLiteral("Product launch"), QStringLiteral("Good evening, everyone.")));
        first.quit();
        first.start();
        ContentView* window = first.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(first.page<HomeView>());
        QCoreApplication::processEvents();
        test::WindowManagerProbe::grabScreen(QStringLiteral("home-shadows"), QStringLiteral("home"));
        int shadows = 0;
        for (QWidget* card : window->findChildren<QWidget*>()) {
            const VelmoraShadow* shadow = VelmoraShadow::of(card);
            if (!shadow || !shadow->isVisible())
                continue;
            ++shadows;
            EXPECT_TRUE(card->isVisible())
                << "a shadow under the hidden " << card->metaObject()->className() << " "
                << card->objectName().toStdString() << " at " << shadow->x() << "," << shadow->y();
            EXPECT_TRUE(shadow->geometry().contains(card->geometry()))
                << card->metaObject()->className() << " " << card->objectName().toStdString();
        }
        EXPECT_GT(shadows, 0) << "home shows no card with a shadow";
    }
}
