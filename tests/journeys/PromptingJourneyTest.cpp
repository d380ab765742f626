// A person writes a new script and reads it on the prompter at a steady
// speed, in the real window, with keys and clicks.
#include "app/LunavekApp.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/PrompterStage.h"
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "support/QtPrinters.h"
#include "ui/SegmentedPicker.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/HomeView.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include <QAbstractItemModel>
#include <QTest>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

using namespace lunavek;
using test::JourneyApp;

namespace {

const QString kTitle = QStringLiteral("开场白");
const QString kBody = QStringLiteral("大家好，欢迎来到今天的节目。\n今天我们聊一聊怎样在镜头前自然地说话。\n"
                                     "第一，先把要说的话写下来。\n第二，大声读几遍。\n第三，放慢语速，看着镜头。");

// The titles the script library lists, top to bottom.
QStringList listedTitles(ScriptLibraryView* library)
{
    QStringList titles;
    QAbstractItemModel* model = library->listView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data(Qt::DisplayRole).toString();
    return titles;
}

} // namespace

TEST(PromptingJourney, ANewScriptIsWrittenSavedAndReadAtASteadySpeed)
{
    JourneyApp user;
    user.start();
    user.app().preferences().setAppLanguage(QStringLiteral("zh-Hans"));

    // Ctrl+N opens a new script with the title field ready for typing;
    // Return moves on to the body.
    ScriptEditorView* editor = user.writeNewScript(kTitle, kBody);
    ASSERT_TRUE(editor);

    // The editor saves by itself a moment after the typing stops.
    EXPECT_TRUE(user.waitFor([&] {
        return user.rows("SELECT title, body FROM ScriptItem") == QList<QStringList> { { kTitle, kBody } };
    })) << ::testing::PrintToString(user.rows("SELECT title, body FROM ScriptItem"));
    EXPECT_TRUE(user.waitFor([&] { return editor->saveStateLabel()->text() == QStringLiteral("已保存"); }))
        << editor->saveStateLabel()->text().toStdString();

    // The preview button opens the preparation screen; reading only, at a
    // steady speed.
    PreparationView* preparation = user.openPreparation();
    ASSERT_TRUE(preparation);
    PrompterSessionView* session = user.startSession(false, false);
    ASSERT_TRUE(session);
    PrompterSessionModel& model = session->model();
    EXPECT_TRUE(model.usesFixedSpeed());
    EXPECT_EQ(QApplication::focusWidget(), session);

    // After the countdown and the warm-up the text moves up.
    ASSERT_TRUE(user.waitFor([&] { return model.phase() == VantoPhase::reading; }))
        << phaseName(model.phase()).toStdString();
    const double start = session->stage()->presentedScrollOffset();
    EXPECT_TRUE(user.waitFor([&] { return session->stage()->presentedScrollOffset() > start + 20; }))
        << "the text stayed at " << session->stage()->presentedScrollOffset();

    // Space pauses: the text stands still. Space again: it moves on.
    user.press(QKeySequence(Qt::Key_Space));
    EXPECT_EQ(model.phase(), VantoPhase::paused);
    QTest::qWait(400); // the scroll comes to rest
    const double paused = session->stage()->presentedScrollOffset();
    QTest::qWait(400);
    EXPECT_EQ(session->stage()->presentedScrollOffset(), paused);
    user.press(QKeySequence(Qt::Key_Space));
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_TRUE(user.waitFor([&] { return session->stage()->presentedScrollOffset() > paused + 10; }));

    // Escape asks before ending; "继续提词" goes on reading, "结束提词"
    // goes back to the preparation screen.
    user.answerExitAlert(QStringLiteral("继续提词"));
    EXPECT_TRUE(user.waitFor([&] { return !session->exitAlert(); }));
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    user.answerExitAlert(QStringLiteral("结束提词"));
    EXPECT_TRUE(user.waitFor([&] { return !user.session(); })) << "the session stayed on the window";
    EXPECT_EQ(user.currentPage(), preparation);
    EXPECT_TRUE(preparation->isVisible());

    // The script is in the library.
    user.clickTab(RootTab::scripts);
    auto* library = user.page<ScriptLibraryView>();
    ASSERT_TRUE(library) << "the scripts tab shows no library";
    EXPECT_EQ(listedTitles(library), QStringList { kTitle });
    EXPECT_EQ(user.window()->scriptsCount(), 1);

    // Home offers it to pick up again and lists it among the latest.
    user.clickTab(RootTab::home);
    auto* home = user.page<HomeView>();
    ASSERT_TRUE(home) << "the home tab shows no home screen";
    EXPECT_TRUE(home->isShowingContinueCard());
    EXPECT_EQ(home->continueTitleText(), kTitle);
    QAbstractItemModel* recent = home->recentList()->model();
    ASSERT_EQ(recent->rowCount(), 1);
    EXPECT_EQ(recent->index(0, 0).data(Qt::DisplayRole).toString(), kTitle);

    // Its continue button leads back to the preparation screen.
    JourneyApp::click(home->continueButton());
    auto* again = user.page<PreparationView>();
    ASSERT_TRUE(again) << "the continue button opened no preparation screen";
    EXPECT_EQ(again->script()->title(), kTitle);
}
