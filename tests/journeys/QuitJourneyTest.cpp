// A person quits with Ctrl+Q in the middle of their work and starts the
// program again.
#include "app/LunavekApp.h"
#include "prompter/PrompterSessionView.h"
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "support/QtPrinters.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"

#include <QTest>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

using namespace lunavek;
using test::JourneyApp;

TEST(QuitJourney, TextTypedJustBeforeCtrlQIsThereOnTheNextStart)
{
    JourneyApp user;
    user.start();
    // The body stops in the middle of a word. The next typing finishes it, so "every" and "one."
    // must join into "everyone." in the saved text.
    ScriptEditorView* editor = user.writeNewScript(QStringLiteral("Keynote"), QStringLiteral("Good morning, every"));
    ASSERT_TRUE(editor);
    // Well within the editor's wait before it saves: nothing on disk yet.
    user.type(QStringLiteral("one. 谢谢大家"));
    // Read once and without waitFor, since waiting would give the editor time to save. The empty
    // result shows that the text found after the quit was not on disk before it.
    EXPECT_EQ(user.rows("SELECT title FROM ScriptItem"), QList<QStringList> {});
    user.quit();

    // Read before the next start, so the row must have been written by the time the quit was over
    // and can't come from the new run.
    EXPECT_EQ(user.rows("SELECT title, body, deletedAt FROM ScriptItem"),
        (QList<QStringList> { { "Keynote", "Good morning, everyone. 谢谢大家", "<null>" } }));
    user.start();
    user.clickTab(RootTab::scripts);
    auto* library = user.page<ScriptLibraryView>();
    ASSERT_TRUE(library);
    ASSERT_EQ(library->listView()->model()->rowCount(), 1);
    JourneyApp::clickRow(library->listView(), 0);
    ASSERT_TRUE(user.waitFor([&] { return user.page<ScriptEditorView>(); }));
    // Fetched again, because the earlier pointer belongs to the run that was quit.
    editor = user.page<ScriptEditorView>();
    EXPECT_EQ(editor->titleField()->text(), "Keynote");
    EXPECT_EQ(editor->bodyEditor()->toPlainText(), "Good morning, everyone. 谢谢大家");
}

TEST(QuitJourney, ATakeCutShortByCtrlQLeavesNeitherRecordNorMovie)
{
    JourneyApp user;
    user.start();
    ASSERT_TRUE(user.writeNewScript(QStringLiteral("Take"), QStringLiteral("One line to film. And another one.")));
    ASSERT_TRUE(user.openPreparation());
    // The journeys that expect a movie pass true as the first argument; those that just read pass
    // false.
    PrompterSessionView* session = user.startSession(true, false);
    ASSERT_TRUE(session);
    ASSERT_TRUE(user.waitFor([&] { return session->model().phase() == VantoPhase::reading; }))
        << phaseName(session->model().phase()).toStdString();
    // A movie file must exist before the quit, or finding none afterwards would prove nothing.
    ASSERT_TRUE(user.waitFor([&] { return !user.movieFiles().isEmpty(); })) << "the take writes no movie";
    QTest::qWait(300);
    user.quit();

    // The script was not part of the take and has to outlive it.
    EXPECT_EQ(user.rows("SELECT title FROM ScriptItem"), QList<QStringList> { { "Take" } });
    EXPECT_EQ(user.rows("SELECT fileName FROM RecordingItem"), QList<QStringList> {});
    EXPECT_EQ(user.movieFiles(), QStringList {});
    user.start();
    EXPECT_EQ(user.window()->recordingsCount(), 0);
    user.clickTab(RootTab::recordings);
    // Checked a second time, now that the program has started again and the recordings tab is
    // open: neither may bring a movie back.
    EXPECT_EQ(user.movieFiles(), QStringList {});
}
