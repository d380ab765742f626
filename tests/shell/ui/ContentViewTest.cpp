#include "app/VelmoraCommands.h"
#include "platform/settings/Preferences.h"
#include "recordings/RecordingFileMonitor.h"
#include "shell/AppLanguage.h"
#include "shell/ContentView.h"
#include "shell/EnvironmentValues.h"
#include "shell/NavigationStack.h"
#include "shell/PlaceholderPage.h"
#include "shell/PrompterSessionPlaceholder.h"
#include "shell/RootSidebar.h"
#include "shell/ScriptEditorPlaceholder.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

QString uniqueId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A main window with its menu bar, shown and active.
struct Window {
    explicit Window(const QString& id = uniqueId()) : view(id), commands(new VelmoraCommands(&view, {}, {}))
    {
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    QString rootTitle() const
    {
        auto* page = qobject_cast<PlaceholderPage*>(view.navigationStack()->root());
        return page ? page->titleKey() : QString();
    }
    ContentView view;
    VelmoraCommands* commands;
};

void press(QWidget* target, Qt::Key key)
{
    QTest::keyClick(target, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

} // namespace

TEST(ContentView, TheStoredTabChoosesTheRootAndAnythingElseIsHome)
{
    struct Case {
        int stored;
        RootTab shown;
        const char* title;
    };
    const Case cases[] = {
        {7, RootTab::home, "首页"}, {-1, RootTab::home, "首页"}, {1, RootTab::scripts, "文稿"},
        {2, RootTab::recordings, "视频"}, {3, RootTab::settings, "设置"},
    };
    for (const Case& c : cases) {
        const QString id = uniqueId();
        platform::Preferences::shared().setSceneValue(id, ContentView::selectedTabKey, c.stored);
        ContentView view(id);
        EXPECT_EQ(view.sidebar()->selectedTab(), c.shown) << c.stored;
        EXPECT_TRUE(view.sidebar()->item(c.shown)->isSelected()) << c.stored;
        auto* root = qobject_cast<PlaceholderPage*>(view.navigationStack()->root());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->titleKey(), c.title) << c.stored;
        EXPECT_EQ(platform::Preferences::shared().sceneValue(id, ContentView::selectedTabKey).toInt(), c.stored)
            << "a stored value is not rewritten";
    }
}

TEST(ContentView, TheSelectedTabIsKeptPerWindowAcrossRestarts)
{
    const QString id = uniqueId();
    {
        ContentView fresh(id);
        EXPECT_EQ(fresh.selectedTab(), 0);
        fresh.sidebar()->item(RootTab::recordings)->setSelected(true);
        EXPECT_EQ(fresh.selectedTab(), 2);
    }
    ContentView restored(id);
    EXPECT_EQ(restored.selectedRootTab(), RootTab::recordings);
    ContentView other(uniqueId());
    EXPECT_EQ(other.selectedRootTab(), RootTab::home);
}

TEST(ContentView, ClearingTheSidebarSelectionKeepsTheTab)
{
    ContentView view(uniqueId());
    view.setSelectedTab(1);
    QListWidget* list = view.sidebar()->list();
    list->clearSelection();
    EXPECT_EQ(view.selectedTab(), 1);
    EXPECT_TRUE(view.sidebar()->item(RootTab::scripts)->isSelected());
    // Clicking the selected row again changes nothing.
    QSignalSpy changes(&view, &ContentView::selectedTabChanged);
    const QRect row = list->visualItemRect(view.sidebar()->item(RootTab::scripts));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(view.selectedTab(), 1);
    EXPECT_EQ(changes.count(), 0);
}

TEST(ContentView, ATabChangeClosesTheDraft)
{
    ContentView view(uniqueId());
    view.createScript();
    QPointer<QWidget> editor = view.draftPage();
    ASSERT_TRUE(qobject_cast<ScriptEditorPlaceholder*>(editor));
    EXPECT_EQ(view.navigationStack()->currentPage(), editor);

    view.navigate(RootTab::scripts);
    EXPECT_EQ(view.draftPage(), nullptr);
    EXPECT_EQ(view.navigationStack()->depth(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());

    // Going back from the editor clears the draft as well.
    view.createScript();
    view.backAction()->trigger();
    EXPECT_EQ(view.draftPage(), nullptr);
    EXPECT_EQ(view.selectedRootTab(), RootTab::scripts);
}

TEST(ContentView, CtrlNOnAnotherTabOpensTheEditorThereInTheKeyWindowOnly)
{
    Window first, second;
    first.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first.view));
    first.view.setSelectedTab(2);
    press(&first.view, Qt::Key_N);
    EXPECT_EQ(first.view.selectedRootTab(), RootTab::recordings);
    EXPECT_EQ(first.view.navigationStack()->depth(), 1);
    EXPECT_TRUE(first.view.draftPage());
    EXPECT_EQ(second.view.navigationStack()->depth(), 0);

    press(&first.view, Qt::Key_2);
    EXPECT_EQ(first.view.selectedRootTab(), RootTab::scripts);
    EXPECT_EQ(first.view.draftPage(), nullptr);
    EXPECT_EQ(second.view.selectedRootTab(), RootTab::home);
}

TEST(ContentView, ASessionCoversTheWindowAndWithdrawsItsCommands)
{
    Window window;
    ContentView& view = window.view;
    VelmoraCommands& commands = *window.commands;
    ASSERT_TRUE(commands.newScriptAction()->isEnabled());

    // Any view below the window asks through its environment.
    EnvironmentValues::of(view.navigationStack()->root()).presentPrompterSession(nullptr);
    ASSERT_TRUE(view.isSessionActive());
    EXPECT_FALSE(view.splitView()->isEnabled());
    EXPECT_FALSE(view.splitView()->isVisible());
    EXPECT_FALSE(view.windowToolbar()->isVisible());
    EXPECT_TRUE(view.sessionOverlay()->isVisible());
    EXPECT_EQ(view.sessionOverlay()->geometry(), view.centralWidget()->rect());
    EXPECT_FALSE(commands.newScriptAction()->isEnabled());
    for (RootTab tab : allRootTabs)
        EXPECT_FALSE(commands.goAction(tab)->isEnabled());
    press(&view, Qt::Key_2);
    press(&view, Qt::Key_N);
    EXPECT_EQ(view.selectedRootTab(), RootTab::home);
    EXPECT_EQ(view.navigationStack()->depth(), 0);

    auto* session = qobject_cast<PrompterSessionPlaceholder*>(view.sessionOverlay());
    ASSERT_TRUE(session);
    session->dismissButton()->click();
    EXPECT_FALSE(view.isSessionActive());
    EXPECT_TRUE(view.splitView()->isEnabled());
    EXPECT_TRUE(view.splitView()->isVisible());
    EXPECT_TRUE(view.windowToolbar()->isVisible());
    EXPECT_TRUE(commands.newScriptAction()->isEnabled());
    press(&view, Qt::Key_2);
    EXPECT_EQ(view.selectedRootTab(), RootTab::scripts);
}

TEST(ContentView, SaveIsEnabledOnlyWhileTheFocusIsInAnEditor)
{
    Window window;
    ContentView& view = window.view;
    QAction* save = window.commands->saveAction();
    EXPECT_FALSE(save->isEnabled()) << "home screen";

    view.createScript();
    auto* editor = qobject_cast<ScriptEditorPlaceholder*>(view.draftPage());
    ASSERT_TRUE(editor);
    editor->textArea()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(save->isEnabled());
    press(editor->textArea(), Qt::Key_S);
    EXPECT_EQ(editor->saveCount(), 1);

    view.sidebar()->list()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(save->isEnabled());
    press(&view, Qt::Key_S);
    EXPECT_EQ(editor->saveCount(), 1);
}

TEST(ContentView, BecomingActiveReloadsTheMonitor)
{
    Window window;
    Window other;
    const int before = window.view.recordingFiles()->revision();
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));
    EXPECT_EQ(window.view.recordingFiles()->revision(), before + 1);
}

TEST(ContentView, ALanguageSwitchRelabelsAnOpenWindowAndItsMenus)
{
    auto& prefs = platform::Preferences::shared();
    prefs.setAppLanguage("zh-Hans");
    AppLanguage language(prefs);
    Window window;
    auto titles = [&] {
        QStringList out;
        for (RootTab tab : allRootTabs)
            out << window.view.sidebar()->item(tab)->text() + "/" + window.commands->goAction(tab)->text();
        out << window.commands->newScriptAction()->text() << window.commands->saveAction()->text();
        return out.join(",").toStdString();
    };
    EXPECT_EQ(window.view.minimumSize(), QSize(820, 580));
    EXPECT_EQ(titles(), "首页/首页,文稿/文稿,视频/视频,设置/设置,新建文稿,保存文稿");
    EXPECT_EQ(window.commands->goMenu()->title(), "前往(&G)");

    prefs.setAppLanguage("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(), "Home/Home,Scripts/Scripts,Recordings/Recordings,Settings/Settings,New Script,Save Script");
    EXPECT_EQ(window.commands->goMenu()->title(), "&Go");
    EXPECT_EQ(window.commands->goAction(RootTab::settings)->shortcut(), QKeySequence("Ctrl+4"));
    prefs.remove("appLanguage");
    QCoreApplication::processEvents();
}
