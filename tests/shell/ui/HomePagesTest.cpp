// The home dashboard inside main windows: where its cards and rows lead,
// the keys its hints name, and two windows on one library.
#include "app/VelmoraCommands.h"
#include "model/LibraryFixture.h"
#include "prompter/PreparationView.h"
#include "shell/ContentView.h"
#include "ui/NavigationStack.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/HomeView.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptListModel.h"

#include <QAction>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// One shown main window on the home tab. Each instance gets a fresh UUID, so two windows over the
// same container stay distinct. The view member is declared before commands because members are
// built in declaration order and commands takes its address.
struct HomeWindow {
    explicit HomeWindow(platform::ModelContainer& container)
        : view(QUuid::createUuid().toString(QUuid::WithoutBraces), container),
          commands(new VelmoraCommands(&view, {}, {}))
    {
        view.setSelectedTab(RootTab::home);
        view.show();
        QCoreApplication::processEvents();
    }
    // Null when the navigation root is not a HomeView, which is why the tests assert on it before
    // using it.
    HomeView* home() const { return qobject_cast<HomeView*>(view.navigationStack()->root()); }
    QWidget* top() const { return view.navigationStack()->currentPage(); }

    ContentView view;
    VelmoraCommands* commands;
};

class HomePages : public test::LibraryTest { };

TEST_F(HomePages, CardsAndRowsOpenTheirScreensAndTheHintsNameTheMenusKeys)
{
    // Stored before the window opens, so home already has a script for its continue button and its
    // first recent row.
    auto script = storedScript("Keynote", "Good evening.");
    HomeWindow window(*container);
    HomeView* home = window.home();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->shortcutKeyTexts(),
        (QStringList { window.commands->newScriptAction()->shortcut().toString(QKeySequence::NativeText),
            window.commands->saveAction()->shortcut().toString(QKeySequence::NativeText), "Space" }));
    // The comparison above would still pass if the menu and the hints changed together, so the
    // first two keys are also pinned to literal text.
    EXPECT_EQ(home->shortcutKeyTexts().mid(0, 2), (QStringList { "Ctrl+N", "Ctrl+S" }));

    QTest::mouseClick(home->continueButton(), Qt::LeftButton);
    auto* preparation = qobject_cast<PreparationView*>(window.top());
    ASSERT_NE(preparation, nullptr);
    EXPECT_EQ(preparation->script(), script);
    // Back to home first, so that the row click below starts from the dashboard and not from under
    // the preparation page.
    window.view.navigationStack()->pop();

    QListView* list = home->recentList();
    // Item views take mouse input on their viewport, and visualRect gives viewport coordinates, so
    // the click must be sent there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(home->recentModel()->index(0)).center());
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<ScriptEditorView*>(window.top());
    ASSERT_NE(editor, nullptr);

    // Emptied in that editor and left: the script stays stored, out of the lists.
    editor->bodyEditor()->selectAll();
    QTest::keyClick(editor->bodyEditor(), Qt::Key_Delete);
    // The title goes too, leaving the script with no text at all. The disk then still holds 1
    // script while the metric shows 0 and the welcome card is back.
    script->setTitle("");
    window.view.navigationStack()->pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(scriptsOnDisk().size(), 1u);
    EXPECT_EQ(window.home()->scriptsMetric()->value(), 0);
    EXPECT_TRUE(window.home()->isShowingWelcomeCard());
}

TEST_F(HomePages, TypingInAnotherWindowsEditorMovesTheCounts)
{
    HomeWindow first(*container);
    HomeWindow second(*container);
    ASSERT_NE(first.home(), nullptr);
    // The zero baseline ties the later count of 1 to the draft made in the second window.
    EXPECT_EQ(first.home()->scriptsMetric()->value(), 0);

    second.view.createScript();
    auto* editor = qobject_cast<ScriptEditorView*>(second.top());
    ASSERT_NE(editor, nullptr);
    editor->bodyEditor()->setFocus();
    QTest::keyClicks(editor->bodyEditor(), "Hello there");
    QCoreApplication::processEvents();
    // The draft counts once it is stored, which its first save does.
    editor->saveNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(first.home()->scriptsMetric()->value(), 1);
    EXPECT_EQ(first.home()->continuePreviewText(), "Hello there");

    // No saveNow this time: once the script is stored, a further keystroke reaches the other
    // window's preview after event processing alone.
    QTest::keyClicks(editor->bodyEditor(), "!");
    QCoreApplication::processEvents();
    EXPECT_EQ(first.home()->continuePreviewText(), "Hello there!");
}

} // namespace
