/*
 * Opens the share menu of a recording against a fake file service and triggers both entries. The
 * fake records which movies were copied or opened and can be told to fail, so nothing real is
 * launched.
 */
#include "ui/RecordingFileActions.h"
#include "ui/VelmoraAlert.h"

#include "support/FakeFileReveal.h"
#include "support/ScopedPreferences.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(RecordingShareMenu, CopiesTheMovieOrOpensItAndSaysWhenNothingOpensIt)
{
    test::ScopedAppLanguage language("zh-Hans");
    test::FakeFileReveal reveal;
    const QUrl movie = QUrl::fromLocalFile(QStringLiteral("/tmp/Recordings/A.mov"));
    QWidget screen;
    auto* share = new QPushButton(QStringLiteral("分享"), &screen);
    share->resize(240, 44);
    screen.show();

    // A QPointer turns null when its menu is destroyed, which makes the deletion visible below.
    QPointer<QMenu> menu = popUpRecordingShareMenu(share, reveal, movie);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_GE(menu->width(), share->width());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), "复制视频文件");
    EXPECT_EQ(actions.at(1)->text(), "用默认应用打开");
    actions.at(0)->trigger();
    EXPECT_EQ(reveal.copied, QList<QUrl> { movie });
    menu->close();
    // The deletion is not expected before pending events have run.
    QApplication::processEvents();
    EXPECT_TRUE(menu.isNull()) << "the menu deletes itself";

    // The fake now reports failure but still records the attempt, so both the request and the
    // alert can be checked. The alert is looked up under the window of the button.
    reveal.failOpen = true;
    menu = popUpRecordingShareMenu(share, reveal, movie);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(reveal.opened, QList<QUrl> { movie });
    auto* alert = screen.findChild<VelmoraAlert*>();
    ASSERT_TRUE(alert) << "nothing opened the movie: the user is told where it is";
    EXPECT_TRUE(alert->isVisible());
    alert->close();
}
