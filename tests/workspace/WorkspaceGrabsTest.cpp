// Grabs the script library and the editor to PNG files in both interface
// languages, light and dark, for a person to look at (build/grabs/workspace/).
#include "platform/i18n/AppLanguage.h"
#include "shell/ContentView.h"
#include "ui/RootTab.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include "support/ScreenGrabs.h"
#include "support/SqliteProbe.h"
#include "workspace/WorkspaceFixture.h"

#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

using namespace lunavek;

namespace {

void saveGrab(QWidget& widget, const QString& name)
{
    test::saveScreenGrab(widget, QStringLiteral("workspace"), name);
}

// Jumps a running transition to its end, so the grab shows the banner at rest instead of at a
// point that depends on timing. A transition that is not running is left alone.
void settle(VelmoraUndoBanner* banner)
{
    if (auto* transition = banner->transition(); transition->state() == QAbstractAnimation::Running)
        transition->setCurrentTime(transition->duration());
    QCoreApplication::processEvents();
}

// The parameter is the language code and whether the appearance is dark.
class WorkspaceGrabs : public test::WorkspaceTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    void SetUp() override
    {
        // Set before the test body creates any widget, so texts are built in the right language
        // from the start.
        platform::Preferences::shared().setAppLanguage(std::get<0>(GetParam()));
        test::WorkspaceTest::SetUp();
        // The sample scripts move the clock forward by 90 + 240 + 600 + 1200 + 1500 = 3630
        // minutes, about 2.5 days. Starting three days back keeps their dates varied but still in
        // the past.
        clock.set(QDateTime::currentDateTimeUtc().addDays(-3));
    }
    void TearDown() override { platform::Preferences::shared().remove("appLanguage"); }
    bool dark() const { return std::get<1>(GetParam()); }
    QString suffix() const
    {
        // Gives names such as "zh-Hans-light" or "en-dark", so the four runs do not overwrite each
        // other's pictures.
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(std::get<0>(GetParam())), dark() ? "dark" : "light");
    }

    // The samples mix both languages and include a script without a title, one with only spaces as
    // its body and one long first paragraph.
    void addSampleScripts()
    {
        addScript("产品发布会开场",
            "各位来宾，晚上好。欢迎来到今年的产品发布会，今天我们将一起见证三款新产品的亮相。\n第一款……", 0);
        addScript("Quarterly update",
            "Good morning, everyone. Thank you for joining the quarterly update.\nLet's start with the numbers.", 90);
        addScript("", "没有标题的草稿，只有一段正文。", 240);
        addScript("Episode 10 — Interview",
            "Welcome back to the show. Today my guest is a teacher who has spent thirty years "
            "in classrooms across the country, and she has stories to tell.",
            600);
        addScript("毕业典礼致辞", "亲爱的同学们：\n今天是你们的毕业典礼。", 1200);
        addScript("Podcast intro", "   ", 1500);
    }

    // googletest sets the parameter before it constructs the fixture, so dark() can be used here.
    // The appearance is in place before SetUp and before any widget exists.
    test::GrabAppearance m_appearance { dark() };
};

} // namespace

TEST_P(WorkspaceGrabs, LibraryStates)
{
    ScriptLibraryView::Services services { &context(), &scheduler, &clock, preferences.get() };
    {
        ScriptLibraryView empty(services, {});
        empty.resize(620, 520);
        empty.show();
        saveGrab(empty, "library-empty-" + suffix());
    }
    addSampleScripts();
    ScriptLibraryView library(services, {});
    library.resize(620, 520);
    library.show();
    saveGrab(library, "library-" + suffix());

    library.searchField()->setText("zzz 不存在");
    EXPECT_TRUE(library.isShowingSearchUnavailable());
    saveGrab(library, "library-no-match-" + suffix());
    // The full list has to be back before the next step takes the script at index 1.
    library.searchField()->clear();

    // The test does not advance the manual scheduler, so the time allowed for undo does not run
    // out between the grabs.
    library.controller().moveToRecentlyDeleted(library.controller().displayedScripts().at(1));
    QCoreApplication::processEvents();
    settle(library.undoBanner());
    EXPECT_TRUE(library.undoBanner()->isShown());
    saveGrab(library, "library-undo-" + suffix());

    library.controller().setSortByTitle(true);
    QCoreApplication::processEvents();
    saveGrab(library, "library-by-title-" + suffix());

    // Delete from the keyboard: the next script becomes the current one.
    library.activateWindow();
    library.listView()->setFocus(Qt::TabFocusReason);
    library.listView()->setCurrentIndex(library.model().index(1));
    QTest::keyClick(library.listView(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    settle(library.undoBanner());
    saveGrab(library, "library-after-delete-" + suffix());
}

TEST_P(WorkspaceGrabs, Editor)
{
    auto script = addScript("产品发布会开场",
        "各位来宾，晚上好。\n欢迎来到今年的产品发布会。今天我们将一起见证三款新产品的亮相，"
        "它们来自我们团队两年来的努力。\n\nGood evening, and welcome.");
    ScriptEditorView editor(script, false, { &context(), &scheduler, &clock });
    editor.resize(640, 520);
    editor.show();
    saveGrab(editor, "editor-" + suffix());

    auto draft = ScriptItem::makeDraft(*preferences, clock);
    // The flag is true for this draft, which the test does not insert into the context, and false
    // for the stored script above.
    ScriptEditorView blank(draft, true, { &context(), &scheduler, &clock });
    blank.resize(640, 520);
    blank.show();
    saveGrab(blank, "editor-new-draft-" + suffix());

    script->setBody(script->body() + "!");
    // Has to come before the scheduler advances, because the editor's delayed save runs only then
    // and must meet the prepared error.
    failNextSave("disk I/O error");
    scheduler.advance(0.45);
    // The alert is closed so that the picture shows what the editor itself displays after a failed
    // save.
    editor.operationErrorAlert()->dismiss();
    saveGrab(editor, "editor-failed-" + suffix());

    // The script deleted for good by another copy of the program.
    ASSERT_TRUE(test::sqliteExecute(path, "DELETE FROM ScriptItem"));
    // A further edit is needed to start another save, which now finds no row for the script.
    script->setBody(script->body() + "?");
    scheduler.advance(0.45);
    // The alert is dereferenced on the next line, so the test has to stop here if there is none.
    ASSERT_NE(editor.operationErrorAlert()->alert(), nullptr);
    saveGrab(*editor.operationErrorAlert()->alert(), "editor-deleted-elsewhere-" + suffix());
}

TEST_P(WorkspaceGrabs, WindowAtItsMinimumSize)
{
    addSampleScripts();
    ContentView window(QStringLiteral("grab"), *container);
    window.resize(ContentView::minimumWidth, ContentView::minimumHeight);
    window.navigate(RootTab::scripts);
    window.show();
    saveGrab(window, "window-library-" + suffix());
    window.createScript();
    saveGrab(window, "window-editor-" + suffix());
}

// Two languages and two appearances make four runs of each test. Test names may not contain
// hyphens, so "zh-Hans" with a dark appearance becomes "zhHans_dark".
INSTANTIATE_TEST_SUITE_P(LanguagesAndAppearances, WorkspaceGrabs,
    ::testing::Combine(::testing::Values("zh-Hans", "en"), ::testing::Bool()), [](const auto& info) {
        std::string name = std::get<0>(info.param);
        std::erase(name, '-');
        return name + (std::get<1>(info.param) ? "_dark" : "_light");
    });
