/*
 * Tests the main window as a whole: its tabs, pages, drafts, prompter sessions, menu commands,
 * counts and full screen. Input mostly goes through real keys, clicks and actions, and the results
 * are read from the window, its pages and the store on disk. Shortcuts need an active window, so
 * tests that use them build a Window, which adds the menu commands and waits until it is active.
 * Tests that need no menu build a ContentView directly. Many updates arrive through queued events,
 * so events are processed before such a result is checked.
 */
#include "shell/ContentView.h"
#include "app/VelmoraCommands.h"
#include "model/LibraryFixture.h"
#include "platform/desktop/PrompterActivity.h"
#include "platform/i18n/AppLanguage.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingLibraryView.h"
#include "shell/EnvironmentValues.h"
#include "shell/PlaceholderPage.h"
#include "shell/RootSidebar.h"
#include "support/FakeFileReveal.h"
#include "support/FakeSessionServices.h"
#include "support/ScopedPreferences.h"
#include "ui/NavigationStack.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraEmptyState.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/HomeView.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"
#include "workspace/VelmoraSettingsView.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// A new id for each window, so it finds no tab stored by another test.
QString uniqueId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A main window with its menu bar, shown and active.
struct Window {
    // Returns with the window active, which the shortcuts rely on. Of several windows, the one
    // built last is therefore the active one. EXPECT is used because ASSERT does not work in a
    // constructor.
    explicit Window(platform::ModelContainer& container, const QString& id = uniqueId())
        : view(id, container), commands(new VelmoraCommands(&view, {}, {}))
    {
        // Sessions get a camera and recognisers of fakes.
        view.setSessionServicesFactory([] { return test::FakeSessionServices().take(); });
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    QString rootTitle() const
    {
        auto* page = qobject_cast<PlaceholderPage*>(view.navigationStack()->root());
        return page ? page->titleKey() : QString();
    }
    // Declared before commands, because members are built in this order and the commands need the
    // view's address.
    ContentView view;
    VelmoraCommands* commands;
};

// Adds Ctrl to the key itself, so callers name just the letter or digit. Events are processed
// afterwards so that the command's effects are in place on return.
void press(QWidget* target, Qt::Key key)
{
    QTest::keyClick(target, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

class ContentViewTest : public test::LibraryTest {
protected:
    platform::ModelContainer& store() { return *container; }
};

} // namespace

// Covers values outside the tabs (7 and -1), which open the home tab, and the three others, each
// of which must open its own kind of page.
TEST_F(ContentViewTest, TheStoredTabChoosesTheRootAndAnythingElseIsHome)
{
    struct Case {
        int stored;
        RootTab shown;
        const char* title;
    };
    const Case cases[] = {
        { 7, RootTab::home, "工作室" },
        { -1, RootTab::home, "工作室" },
        { 1, RootTab::scripts, "文稿" },
        { 2, RootTab::recordings, "视频" },
        { 3, RootTab::settings, "设置" },
    };
    for (const Case& c : cases) {
        const QString id = uniqueId();
        // Stored before the window exists, as the window reads its tab while it is being built.
        platform::Preferences::shared().setSceneValue(id, ContentView::selectedTabKey, c.stored);
        ContentView view(id, store());
        EXPECT_EQ(view.sidebar()->selectedTab(), c.shown) << c.stored;
        EXPECT_TRUE(view.sidebar()->item(c.shown)->isSelected()) << c.stored;
        if (c.shown == RootTab::recordings) {
            EXPECT_TRUE(qobject_cast<RecordingLibraryView*>(view.navigationStack()->root()));
        } else if (c.shown == RootTab::scripts) {
            EXPECT_TRUE(qobject_cast<ScriptLibraryView*>(view.navigationStack()->root()));
        } else if (c.shown == RootTab::home) {
            auto* home = qobject_cast<HomeView*>(view.navigationStack()->root());
            ASSERT_TRUE(home);
            EXPECT_EQ(home->windowTitle(), appLocalizedString(c.title)) << c.stored;
        } else if (c.shown == RootTab::settings) {
            EXPECT_TRUE(qobject_cast<VelmoraSettingsView*>(view.navigationStack()->root()));
        } else {
            auto* root = qobject_cast<PlaceholderPage*>(view.navigationStack()->root());
            ASSERT_TRUE(root);
            EXPECT_EQ(root->titleKey(), c.title) << c.stored;
        }
        EXPECT_EQ(platform::Preferences::shared().sceneValue(id, ContentView::selectedTabKey).toInt(), c.stored)
            << "a stored value is not rewritten";
    }
}

TEST_F(ContentViewTest, TheSelectedTabIsKeptPerWindowAcrossRestarts)
{
    const QString id = uniqueId();
    {
        // The block destroys the window, and a second one with the same id then stands for the
        // next start of the program.
        ContentView fresh(id, store());
        EXPECT_EQ(fresh.selectedTab(), RootTab::home);
        fresh.sidebar()->item(RootTab::recordings)->setSelected(true);
        EXPECT_EQ(fresh.selectedTab(), RootTab::recordings);
    }
    ContentView restored(id, store());
    EXPECT_EQ(restored.selectedTab(), RootTab::recordings);
    // A different id, so the tab chosen above must not carry over.
    ContentView other(uniqueId(), store());
    EXPECT_EQ(other.selectedTab(), RootTab::home);
}

TEST_F(ContentViewTest, ClearingTheSidebarSelectionKeepsTheTab)
{
    ContentView view(uniqueId(), store());
    view.setSelectedTab(RootTab::scripts);
    QListWidget* list = view.sidebar()->list();
    // The list permits an empty selection for a moment; the window has to put the selection back
    // on the current tab.
    list->clearSelection();
    EXPECT_EQ(view.selectedTab(), RootTab::scripts);
    EXPECT_TRUE(view.sidebar()->item(RootTab::scripts)->isSelected());
    // Clicking the selected row again changes nothing.
    QSignalSpy changes(&view, &ContentView::selectedTabChanged);
    const QRect row = list->visualItemRect(view.sidebar()->item(RootTab::scripts));
    // Ctrl with a click would normally take the selection off a selected row, so this is the
    // harder case; the plain click follows.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(view.selectedTab(), RootTab::scripts);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ContentViewTest, ATabChangeClosesTheDraft)
{
    ContentView view(uniqueId(), store());
    view.createScript();
    // A QPointer turns null when its widget is deleted, which the check further down uses.
    QPointer<QWidget> editor = view.draftPage();
    ASSERT_TRUE(qobject_cast<ScriptEditorView*>(editor));
    ASSERT_TRUE(view.draft());
    EXPECT_EQ(view.navigationStack()->currentPage(), editor);
    // The draft is not in the store yet: creating it alone writes nothing.
    EXPECT_EQ(view.draft()->persistenceState(), platform::PersistentObject::State::transient);

    view.navigate(RootTab::scripts);
    EXPECT_FALSE(view.draft());
    EXPECT_EQ(view.draftPage(), nullptr);
    EXPECT_EQ(view.navigationStack()->depth(), 0);
    // The page is deleted through deleteLater(), and that takes effect just when such events are
    // delivered, so they are sent by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(scriptsOnDisk().empty()) << "a blank draft is not stored";

    // A draft with text is saved when it goes away, here by going back.
    view.createScript();
    // Held here as well, since the window lets go of its draft when the editor closes.
    std::shared_ptr<ScriptItem> draft = view.draft();
    draft->setBody(QStringLiteral("第一段"));
    view.backAction()->trigger();
    EXPECT_FALSE(view.draft());
    EXPECT_EQ(view.selectedTab(), RootTab::scripts);
    // The blank draft before left nothing behind, so this is the one script on disk.
    ASSERT_EQ(scriptsOnDisk().size(), 1u);
    EXPECT_EQ(scriptsOnDisk().front()->body(), "第一段");
}

TEST_F(ContentViewTest, CtrlNOnAnotherTabOpensTheEditorThereInTheKeyWindowOnly)
{
    Window first(store()), second(store());
    // The second window was built last and is active, so the first has to be brought back before
    // keys are sent to it.
    first.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first.view));
    first.view.setSelectedTab(RootTab::recordings);
    press(&first.view, Qt::Key_N);
    EXPECT_EQ(first.view.selectedTab(), RootTab::recordings);
    // The editor lies one page above the root of the recordings tab; the tab itself does not
    // change.
    EXPECT_EQ(first.view.navigationStack()->depth(), 1);
    EXPECT_TRUE(first.view.draftPage());
    EXPECT_EQ(second.view.navigationStack()->depth(), 0);

    press(&first.view, Qt::Key_2);
    EXPECT_EQ(first.view.selectedTab(), RootTab::scripts);
    // Ctrl+2 changes the tab, and a tab change closes the draft.
    EXPECT_EQ(first.view.draftPage(), nullptr);
    EXPECT_EQ(second.view.selectedTab(), RootTab::home);
}

TEST_F(ContentViewTest, ASessionCoversTheWindowAndWithdrawsItsCommands)
{
    Window window(store());
    ContentView& view = window.view;
    VelmoraCommands& commands = *window.commands;
    ASSERT_TRUE(commands.newScriptAction()->isEnabled());

    auto& prefs = platform::Preferences::shared();
    prefs.setKeepScreenAwake(true);
    // The setting is on, yet nothing holds the display awake until a session is shown.
    EXPECT_FALSE(PrompterActivity::shared().isHeld());

    // Any view below the window asks through its environment.
    const auto script = storedScript(QStringLiteral("开场"), QStringLiteral("大家好"));
    // Asked from the root page and not from the window, to show that the request finds its way up.
    EnvironmentValues::of(view.navigationStack()->root()).presentPrompterSession(script);
    ASSERT_TRUE(view.isSessionActive());
    EXPECT_EQ(view.activeSessionScript(), script);
    EXPECT_FALSE(view.splitView()->isEnabled());
    EXPECT_FALSE(view.splitView()->isVisible());
    EXPECT_FALSE(view.windowToolbar()->isVisible());
    EXPECT_TRUE(view.sessionOverlay()->isVisible());
    // The overlay fills the whole central area, so no part of the pages shows beside it.
    EXPECT_EQ(view.sessionOverlay()->geometry(), view.centralWidget()->rect());
    EXPECT_FALSE(commands.newScriptAction()->isEnabled());
    for (RootTab tab : allRootTabs)
        EXPECT_FALSE(commands.goAction(tab)->isEnabled());
    // Both shortcuts belong to commands that are now disabled, so neither the tab nor the page
    // stack may change.
    press(&view, Qt::Key_2);
    press(&view, Qt::Key_N);
    EXPECT_EQ(view.selectedTab(), RootTab::home);
    EXPECT_EQ(view.navigationStack()->depth(), 0);

    PrompterSessionView* session = view.sessionOverlay();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->model().sessionActive());
    EXPECT_TRUE(session->hasFocus());
    // The session keeps the display awake while it is on screen, following
    // the setting live.
    EXPECT_TRUE(PrompterActivity::shared().isHeld());
    prefs.setKeepScreenAwake(false);
    EXPECT_FALSE(PrompterActivity::shared().isHeld());
    prefs.setKeepScreenAwake(true);
    EXPECT_TRUE(PrompterActivity::shared().isHeld());

    // The session is ended from its own model; the window has to notice, bring its pages back and
    // enable the commands again.
    session->model().returnToScript();
    EXPECT_FALSE(PrompterActivity::shared().isHeld());
    EXPECT_FALSE(view.isSessionActive());
    EXPECT_TRUE(view.splitView()->isEnabled());
    EXPECT_TRUE(view.splitView()->isVisible());
    EXPECT_TRUE(view.windowToolbar()->isVisible());
    EXPECT_TRUE(commands.newScriptAction()->isEnabled());
    // Pressed again to show that the same shortcut that did nothing during the session works once
    // more.
    press(&view, Qt::Key_2);
    EXPECT_EQ(view.selectedTab(), RootTab::scripts);
}

TEST_F(ContentViewTest, MinimisingTheWindowKeepsTheSession)
{
    Window window(store());
    ContentView& view = window.view;
    platform::Preferences::shared().setKeepScreenAwake(true);
    const auto script = storedScript(QStringLiteral("开场"), QStringLiteral("大家好。今天讲三件事。"));
    view.presentPrompterSession(script);
    // Shows whether this very session object survives; one that was quietly replaced would not
    // pass the checks below.
    QPointer<PrompterSessionView> session = view.sessionOverlay();
    ASSERT_TRUE(session);

    view.showMinimized();
    QCoreApplication::processEvents();
    // Hiding goes further than minimising, and the session has to last through both.
    view.hide();
    QCoreApplication::processEvents();
    ASSERT_TRUE(session);
    EXPECT_TRUE(view.isSessionActive());
    EXPECT_TRUE(session->model().sessionActive());
    EXPECT_TRUE(session->model().isClockRunning());
    // Start-up carries on; nothing ended the session.
    EXPECT_NE(session->model().phase(), VantoPhase::completed);
    EXPECT_NE(session->model().phase(), VantoPhase::failed);
    EXPECT_TRUE(PrompterActivity::shared().isHeld());

    view.showNormal();
    QCoreApplication::processEvents();
    // The same object as before, so the reader's place and clock were not started over.
    EXPECT_EQ(view.sessionOverlay(), session.data());
    EXPECT_TRUE(session->isVisible());
    view.dismissPrompterSession();
    EXPECT_FALSE(PrompterActivity::shared().isHeld());
}

TEST_F(ContentViewTest, ASessionOnThisMachineScrollsAPromptOnlyScript)
{
    // The countdown setting is changed in the shared preferences, so its old value is kept for the
    // end of the test.
    test::ScopedPreferences saved({ QString::fromLatin1(platform::Preferences::countdownEnabledKey) });
    platform::Preferences::shared().setCountdownEnabled(false);
    // Built directly and not as a Window, whose constructor would put fakes in place of this
    // machine's services.
    ContentView view(uniqueId(), store());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The camera and the recognisers of this machine, none of them started
    // at fixed speed without recording.
    view.presentPrompterSession(
        storedScript(QStringLiteral("开场"), QStringLiteral("大家好。今天讲三件事。第一件事。")));
    PrompterSessionView* session = view.sessionOverlay();
    ASSERT_TRUE(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->model().phase() == VantoPhase::reading; }, 30000));
    // Being in the reading phase is not enough: the text must really have moved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->model().scrollOffset() > 0; }, 30000));
    EXPECT_FALSE(session->model().errorMessage());
    view.dismissPrompterSession();
    EXPECT_FALSE(view.isSessionActive());
}

TEST_F(ContentViewTest, SaveIsEnabledOnlyWhileTheFocusIsInAnEditor)
{
    Window window(store());
    ContentView& view = window.view;
    QAction* save = window.commands->saveAction();
    EXPECT_FALSE(save->isEnabled()) << "home screen";

    view.createScript();
    auto* editor = qobject_cast<ScriptEditorView*>(view.draftPage());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->titleField()->hasFocus()) << "a new draft starts in its title";
    // The focus change reaches the save command through events, so they are processed before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(save->isEnabled());
    // Tab leads from the title to the body; the text typed next is what Ctrl+S has to store.
    QTest::keyClick(editor->titleField(), Qt::Key_Tab);
    QTest::keyClicks(editor->bodyEditor(), QStringLiteral("hello"));
    press(editor->bodyEditor(), Qt::Key_S);
    EXPECT_EQ(view.draft()->persistenceState(), platform::PersistentObject::State::persisted) << "Ctrl+S saves at once";
    EXPECT_EQ(view.scriptsCount(), 1);

    view.sidebar()->list()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(save->isEnabled());
    // Sent straight to the body editor, so it arrives although the list has the focus. The draft
    // then has unsaved changes that Ctrl+S on the window must leave alone.
    QTest::keyClicks(editor->bodyEditor(), QStringLiteral(" world"));
    press(&view, Qt::Key_S);
    EXPECT_TRUE(view.draft()->hasChanges()) << "no save without the editor's focus";
}

TEST_F(ContentViewTest, TheScriptsCountLeavesBlankScriptsOutAndFollowsTyping)
{
    // Six scripts, of which two count. Left out are those with nothing but blanks and those with
    // just a default title in either language. A body makes the fifth count, and the leading space
    // in the sixth title makes it differ from the default one.
    storedScript(QString(), QString());
    storedScript(QStringLiteral("   "), QStringLiteral(" \n "));
    storedScript(QStringLiteral("未命名文稿"), QString());
    const auto untitled = storedScript(QStringLiteral("Untitled Script"), QString());
    storedScript(QStringLiteral("未命名文稿"), QStringLiteral("正文"));
    storedScript(QStringLiteral(" 未命名文稿"), QString());
    ContentView view(uniqueId(), store());
    EXPECT_EQ(view.scriptsCount(), 2);
    EXPECT_EQ(view.sidebar()->countText(RootTab::scripts), "2");

    // Typing into a script (no save yet) counts at once.
    untitled->setBody(QStringLiteral("H"));
    QCoreApplication::processEvents();
    // The body "H" turns the untitled script into a third one that counts; emptying it takes the
    // count back to two.
    EXPECT_EQ(view.scriptsCount(), 3);
    untitled->setBody(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.scriptsCount(), 2);

    // A script moved to the recently deleted area leaves the count.
    const auto doomed = storedScript(QStringLiteral("稿"), QStringLiteral("正文"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.scriptsCount(), 3);
    // A deletion date is enough: the script stays in the store but is no longer counted.
    doomed->setDeletedAt(QDateTime::currentDateTime());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.scriptsCount(), 2);
}

TEST_F(ContentViewTest, AMissingMovieCountsUntilTheMonitorHasListedTheFolder)
{
    const QString folder = test::makeTempDir("Recordings");
    // Opening for writing creates an empty file, and the temporary object closes it at once. The
    // monitor looks at names, so no content is needed.
    QFile(folder + "/here.mov").open(QIODevice::WriteOnly);
    const auto script = storedScript(QStringLiteral("稿"), QStringLiteral("正文"));
    for (const char* name : { "here.mov", "gone.mov" })
        context().insert(RecordingItem::make(*script, QString::fromLatin1(name), 12));
    ASSERT_TRUE(context().save());

    bool readable = false;
    // Given to the window below, which owns it, so the test does not delete it. The flag is held
    // by reference and decides what the next listing returns.
    auto* monitor = new RecordingFileMonitor(
        folder, [&](const QString& path) -> std::expected<QSet<QString>, FolderListingError> {
            if (!readable)
                return std::unexpected(FolderListingError::unreadable);
            return listFolderNames(path);
        });
    ContentView view(uniqueId(), store(), monitor);
    EXPECT_EQ(view.recordingFiles(), monitor);
    EXPECT_EQ(view.recordingsCount(), 2) << "nothing is known, nothing is hidden";
    readable = true;
    monitor->reload();
    // Now gone.mov is known to be missing, and of the two takes just the one for here.mov is left.
    EXPECT_EQ(view.recordingsCount(), 1);
    EXPECT_EQ(view.sidebar()->countText(RootTab::recordings), "1");

    // Moving a take to the recently deleted area changes the file names the
    // window knows, which makes the monitor look again.
    const int revision = monitor->revision();
    // Both stored takes are live here: the one whose file is missing is hidden from the count, not
    // deleted.
    auto recordings = context().fetch<RecordingItem>(liveRecordings()).value();
    recordings.front()->setDeletedAt(QDateTime::currentDateTime());
    QCoreApplication::processEvents();
    // One reload for the change, not one for each thing that reacts to it.
    EXPECT_EQ(monitor->revision(), revision + 1);
    // A change that keeps the file names moves nothing.
    recordings.back()->setTitle(QStringLiteral("新标题"));
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor->revision(), revision + 1);
}

TEST_F(ContentViewTest, BecomingActiveReloadsTheMonitor)
{
    Window window(store());
    Window other(store());
    // Read after both windows are built, because building the first one made it active and that
    // already counts as a reload. The second has since taken over, so activating the first is a
    // real change.
    const int before = window.view.recordingFiles()->revision();
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));
    EXPECT_EQ(window.view.recordingFiles()->revision(), before + 1);
}

TEST_F(ContentViewTest, ALanguageSwitchRelabelsAnOpenWindowAndItsMenus)
{
    auto& prefs = platform::Preferences::shared();
    // Made before the window, so the labels start in a known language and the earlier choice comes
    // back after the window is gone.
    test::ScopedAppLanguage languageGuard("zh-Hans");
    AppLanguage language(prefs);
    Window window(store());
    // Joins the sidebar's and the menu's text for each tab into one string, so a label left in the
    // old language shows at a glance.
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
    EXPECT_EQ(window.commands->viewMenu()->title(), "显示(&V)");

    languageGuard.set("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(), "Home/Home,Scripts/Scripts,Recordings/Recordings,Settings/Settings,New Script,Save Script");
    EXPECT_EQ(window.commands->goMenu()->title(), "&Go");
    EXPECT_EQ(window.commands->viewMenu()->title(), "&View");
    // The shortcut does not depend on the language: settings is the fourth tab in both.
    EXPECT_EQ(window.commands->goAction(RootTab::settings)->shortcut(), QKeySequence("Ctrl+4"));
    QCoreApplication::processEvents();
}

// F11 on the window toggles full screen, where the menu bar goes (its keys
// stay) and the session's stage takes the whole screen; the menu item says which way it
// goes, in the interface language. Inside a session Escape still asks to
// end it, and F11 leaves full screen with the session on. Nothing of it
// reaches the settings.
TEST_F(ContentViewTest, F11TogglesFullScreenAndASessionKeepsItsEscape)
{
    auto& prefs = platform::Preferences::shared();
    test::ScopedAppLanguage languageGuard("zh-Hans");
    AppLanguage language(prefs);
    Window window(store());
    ContentView& view = window.view;
    QAction* fullScreen = window.commands->fullScreenAction();
    ASSERT_TRUE(window.commands->viewMenu()->actions().contains(fullScreen));
    EXPECT_EQ(fullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(fullScreen->text(), "进入全屏幕");
    // Writes pending settings to the file first, so the bytes read next are complete and a later
    // difference comes from what the test did.
    prefs.sync();
    // Gives an empty array when the file cannot be opened, for instance when no setting was
    // written yet; two such readings count as equal.
    auto settingsFile = [&] {
        QFile file(prefs.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray storedBefore = settingsFile();

    QTest::keyClick(&view, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isFullScreen(); }));
    // With the menu bar hidden its shortcuts must still work, which the next key press shows.
    EXPECT_FALSE(view.menuBar()->isVisible());
    EXPECT_EQ(fullScreen->text(), "退出全屏幕");
    // F11 works with the menu bar hidden.
    QTest::keyClick(&view, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isFullScreen(); }));
    EXPECT_TRUE(view.menuBar()->isVisible());
    EXPECT_EQ(fullScreen->text(), "进入全屏幕");
    prefs.sync();
    // Compared byte for byte: going to full screen and back leaves no trace in the settings file.
    EXPECT_EQ(settingsFile(), storedBefore);

    languageGuard.set("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(fullScreen->text(), "Enter Full Screen");
    QTest::keyClick(&view, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isFullScreen(); }));
    EXPECT_EQ(fullScreen->text(), "Exit Full Screen");
    // So do the keys of the other commands.
    press(&view, Qt::Key_2);
    EXPECT_EQ(view.selectedTab(), RootTab::scripts);
    // The language changes while the window is full screen, so the text must follow both the
    // language and the state, and the menu bar must stay hidden.
    languageGuard.set("zh-Hans");
    QCoreApplication::processEvents();
    EXPECT_EQ(fullScreen->text(), "退出全屏幕");
    EXPECT_FALSE(view.menuBar()->isVisible());
    view.presentPrompterSession(storedScript(QStringLiteral("开场"), QStringLiteral("大家好。今天讲三件事。")));
    QPointer<PrompterSessionView> session = view.sessionOverlay();
    ASSERT_TRUE(session);
    EXPECT_EQ(view.geometry(), view.screen()->geometry());
    // The layout may settle after the session opens, so the stage's place and size are waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return session->mapTo(&view, QPoint()) == QPoint() && session->size() == view.size();
    })) << "the stage is not the whole screen";

    ASSERT_EQ(QApplication::focusWidget(), session.data());
    // The first Escape opens the question and does not leave full screen; the second, sent to the
    // alert, closes it and the session goes on.
    QTest::keyClick(session, Qt::Key_Escape);
    EXPECT_TRUE(view.isFullScreen());
    EXPECT_TRUE(session->model().showExitConfirmation());
    VelmoraAlert* alert = session->exitAlert();
    ASSERT_TRUE(alert);
    QTest::keyClick(alert, Qt::Key_Escape);
    // The focus must be back on the session, so that the next key starts from the normal state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->exitAlert() && session->hasFocus(); }));

    QTest::keyClick(session, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isFullScreen(); }));
    ASSERT_TRUE(session);
    EXPECT_TRUE(view.isSessionActive());
    EXPECT_TRUE(session->model().sessionActive());
    EXPECT_TRUE(view.menuBar()->isVisible());
    // With the menu bar back, the stage shrinks from the whole screen to the central area.
    EXPECT_EQ(session->geometry(), view.centralWidget()->rect());
    view.dismissPrompterSession();
}

TEST_F(ContentViewTest, LibraryRowsOpenTheirScriptInTheEditorAndItsEmptyStateCreatesOne)
{
    Window window(store());
    ContentView& view = window.view;
    view.navigate(RootTab::scripts);
    auto* library = qobject_cast<ScriptLibraryView*>(view.navigationStack()->root());
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->isShowingEmptyState());
    library->emptyState()->findChild<QPushButton*>()->click();
    auto* draftEditor = qobject_cast<ScriptEditorView*>(view.draftPage());
    ASSERT_TRUE(draftEditor) << "the empty state's action opens a new draft";
    // A draft opened from here is thrown away if nothing is typed, which tells it apart from a
    // script opened from its row below.
    EXPECT_TRUE(draftEditor->controller().deleteIfEmptyOnExit());
    QTest::keyClicks(draftEditor->titleField(), QStringLiteral("Opening"));
    // Return ends the title; the body's text is then sent to its own editor.
    QTest::keyClick(draftEditor->titleField(), Qt::Key_Return);
    QTest::keyClicks(draftEditor->bodyEditor(), QStringLiteral("Good evening"));
    // Going back closes the draft and stores it, and the library then shows it as its first row.
    view.backAction()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(library->model().rowCount(), 1);
    EXPECT_FALSE(library->isShowingEmptyState());

    // A click on the row opens the script for editing, not as a draft.
    QListView* list = library->listView();
    const QRect row = list->visualRect(library->model().index(0));
    // Sent to the viewport, because that is the widget of an item view that receives the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<ScriptEditorView*>(view.navigationStack()->currentPage());
    ASSERT_TRUE(editor);
    // The editor is not the draft's page, and the flag below is off, so emptying this script would
    // not remove it on leaving.
    EXPECT_NE(editor, view.draftPage());
    EXPECT_EQ(editor->script()->title(), "Opening");
    EXPECT_FALSE(editor->controller().deleteIfEmptyOnExit());
}

TEST_F(ContentViewTest, ClosingTheWindowRightAfterAKeystrokeKeepsIt)
{
    auto window = std::make_unique<Window>(store());
    ContentView& view = window->view;
    view.createScript();
    auto* editor = qobject_cast<ScriptEditorView*>(view.draftPage());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->titleField(), QStringLiteral("Last words"));
    // Well inside the editor's 0.45 s wait.
    view.close();
    // The test does not wait between typing and closing, so the stored script must come from the
    // closing itself.
    ASSERT_EQ(scriptsOnDisk().size(), 1u) << "the new draft is stored as the window closes";
    EXPECT_EQ(scriptsOnDisk().front()->title(), "Last words");
}

TEST_F(ContentViewTest, ThePreviewButtonOpensThePreparationScreenOverTheEditor)
{
    Window window(store());
    ContentView& view = window.view;
    view.createScript();
    auto* editor = qobject_cast<ScriptEditorView*>(view.draftPage());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    QTest::keyClicks(editor->bodyEditor(), QStringLiteral("Ready"));
    // Text in the body comes first, as the button is checked to be enabled before it is clicked.
    ASSERT_TRUE(editor->previewButton()->isEnabled());
    QTest::mouseClick(editor->previewButton(), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<PreparationView*>(view.navigationStack()->currentPage()));
    EXPECT_EQ(view.draft()->persistenceState(), platform::PersistentObject::State::persisted)
        << "covering the editor is leaving it: the draft is saved";
}

TEST_F(ContentViewTest, ThePagesOfAWindowUseTheServicesItWasGiven)
{
    const QString folder = test::makeTempDir("Recordings");
    QFile(folder + "/here.mov").open(QIODevice::WriteOnly);
    const auto script = storedScript(QStringLiteral("稿"), QStringLiteral("正文"));
    auto recording = RecordingItem::make(*script, QStringLiteral("here.mov"), 12);
    context().insert(recording);
    ASSERT_TRUE(context().save());

    // Declared before the window that gets its address, so it is destroyed after it.
    test::FakeFileReveal reveal;
    PageServices services;
    services.fileReveal = &reveal;
    ContentView view(uniqueId(), store(), new RecordingFileMonitor(folder), services);
    // The pages reach the store and the monitor through this context, so both must be the window's
    // own and not a second copy.
    EXPECT_EQ(view.pageContext().context, &view.modelContext());
    EXPECT_EQ(view.pageContext().recordingFiles, view.recordingFiles());
    view.setSelectedTab(RootTab::recordings);
    auto* library = qobject_cast<RecordingLibraryView*>(view.navigationStack()->root());
    ASSERT_TRUE(library);
    // Called on the page itself, so the request has to pass from the window's services through the
    // page to the fake.
    library->revealInFileManager(recording);
    ASSERT_EQ(reveal.revealed.size(), 1) << "the fake, not the desktop, was asked";
    EXPECT_EQ(reveal.revealed.front(), recording->fileURL());
}
