/*
 * Drives the recently deleted screen with synthetic clicks and key presses, then checks its rows,
 * its alerts, the stored records and the movie files on disk. Records are marked as deleted and
 * saved through the fixture's context, before the view opens or while it is on screen, and reach
 * the list through the view's model. Helpers turn that model into plain strings and ask the
 * delegate where a row's buttons lie. Where a change or a closing alert has to reach the widgets,
 * the tests run the pending Qt events before looking. A simulated save failure is armed just
 * before the action that is to meet it.
 */
#include "workspace/RecentlyDeletedView.h"
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "ui/VelmoraAlert.h"
#include "workspace/RecentlyDeletedListModel.h"

#include "support/ScopedPreferences.h"
#include "workspace/RecentlyDeletedFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using namespace lunavek;
using Kind = RecentlyDeletedListModel::Kind;

namespace {

// The helpers that return a value check with EXPECT, because GoogleTest's ASSERT macros need a
// function returning void. A setup step that fails is therefore reported, but the test runs on.
class RecentlyDeletedViewTest : public test::RecentlyDeletedFixture {
public:
    std::shared_ptr<ScriptItem> deletedScript(const QString& title)
    {
        auto script = addScript(title, "text");
        // Deleting here means setting a date: the record stays in the store, and the saved date is
        // what puts it on the screen under test.
        script->setDeletedAt(clock.now());
        EXPECT_TRUE(context().save().has_value());
        return script;
    }
    std::shared_ptr<RecordingItem> deletedRecording(const QString& title, const QString& fileName)
    {
        // A take is made from a script. This one gets no deletion date, so it adds no row to the
        // list, but it does count among the scripts in the store.
        auto source = addScript("source", "text");
        auto take = RecordingItem::make(*source, fileName, 2.0, clock);
        take->setTitle(title);
        take->setDeletedAt(clock.now());
        context().insert(take);
        EXPECT_TRUE(context().save().has_value());
        // A real file under the take's name lets a test see whether deleting the take also removes
        // its movie.
        QFile movie(folder + "/" + fileName);
        EXPECT_TRUE(movie.open(QIODevice::WriteOnly));
        movie.write("movie");
        return take;
    }

    std::unique_ptr<RecentlyDeletedView> view()
    {
        // The view works on a pointer to the fixture's context, so it must be destroyed before the
        // fixture. Tests hold it in a local variable, which sees to that.
        auto v = std::make_unique<RecentlyDeletedView>(RecentlyDeletedController::Services { &context(), {} });
        v->resize(640, 480);
        v->show();
        QCoreApplication::processEvents();
        return v;
    }

    // Lists the model's rows in order, headers included and marked with "# ", so one comparison
    // covers titles, order and grouping. A position in this list is also the model row: in { "#
    // 文稿", "Keynote" } the script is row 1.
    static QStringList rows(const RecentlyDeletedView& v)
    {
        QStringList out;
        for (int i = 0; i < v.model().rowCount(); ++i)
            out << (v.model().kindAt(i) == Kind::header ? "# " : "") + v.model().index(i).data().toString();
        return out;
    }

    // Clicks a row's restore (true) or trash button.
    static void clickButton(RecentlyDeletedView& v, int row, bool restore)
    {
        // The buttons are not widgets; the delegate works out their place from the row's
        // rectangle. The option must carry the rectangle the list really gives the row, or the
        // click lands elsewhere.
        QStyleOptionViewItem option;
        option.initFrom(v.listView());
        option.rect = v.listView()->visualRect(v.model().index(row));
        const QRect button = restore ? v.delegate()->restoreButtonRect(option) : v.delegate()->trashButtonRect(option);
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(v.listView()->viewport(), Qt::LeftButton, {}, button.center());
        QCoreApplication::processEvents();
    }

    // The expected titles and menu texts are Chinese literals, so the language has to be set
    // before a test opens its view.
    test::ScopedAppLanguage language { "zh-Hans" };
};

} // namespace

TEST_F(RecentlyDeletedViewTest, ShowsTheEmptyStateOrOnlyThePartsThatHaveRecords)
{
    auto screen = view();
    EXPECT_TRUE(screen->isShowingEmptyState());
    EXPECT_EQ(screen->model().rowCount(), 0);
    EXPECT_EQ(screen->windowTitle(), "最近删除");

    // Only a title that is really empty gets the placeholder; three spaces count as a title and
    // are shown as they are. The script deleted last stands first, which puts the spaces above
    // "未命名文稿".
    deletedScript("");
    deletedScript("   ");
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isShowingEmptyState());
    EXPECT_EQ(rows(*screen), (QStringList { "# 文稿", "   ", "未命名文稿" }));

    deletedRecording("", "a.mov");
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(*screen), (QStringList { "# 文稿", "   ", "未命名文稿", "# 视频", "未命名视频" }));
    // A header is a row of the same model, so it has to refuse selection itself.
    EXPECT_FALSE(screen->model().flags(screen->model().index(0)) & Qt::ItemIsSelectable);
}

TEST_F(RecentlyDeletedViewTest, RestoreButtonBringsTheScriptBackAndAFailedSaveShowsTheError)
{
    auto script = deletedScript("Keynote");
    auto screen = view();
    // The count of scripts that are not deleted is taken as a baseline, so the last check needs
    // just the difference of one.
    ScriptQuery live(context(), liveScripts());
    const qsizetype liveBefore = live.count();

    // Armed after deletedScript() has saved, otherwise the setup would use up the failure. It hits
    // one save, so the second restore below goes through.
    failNextSave("disk I/O error");
    clickButton(*screen, 1, true);
    ASSERT_NE(screen->errorAlert(), nullptr);
    EXPECT_EQ(screen->errorAlert()->informativeText(),
        wordedLibraryError({ platform::ErrorKind::database, "disk I/O error" }).message);
    // The failed restore must be undone in memory too: the script keeps its deletion date and its
    // row.
    EXPECT_TRUE(script->deletedAt().has_value());
    EXPECT_EQ(rows(*screen), (QStringList { "# 文稿", "Keynote" }));
    screen->errorAlert()->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->controller().operationError().has_value());

    // The context menu's "恢复" does the same as the button.
    std::unique_ptr<QMenu> menu(screen->buildContextMenu(1, nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "恢复");
    EXPECT_EQ(menu->actions().at(1)->text(), "永久删除");
    // The action is triggered without opening the menu. No events are run before the next checks,
    // so the list has to be empty by the time trigger() returns.
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(screen->isShowingEmptyState());
    EXPECT_FALSE(script->deletedAt().has_value());
    EXPECT_EQ(live.count(), liveBefore + 1);
}

TEST_F(RecentlyDeletedViewTest, TrashAsksFirstAndDeletesTheTakeWithItsMovie)
{
    auto take = deletedRecording("Take 3", "take3.mov");
    auto screen = view();
    ASSERT_EQ(rows(*screen), (QStringList { "# 视频", "Take 3" }));

    // Cancel: nothing changes.
    clickButton(*screen, 1, false);
    ASSERT_NE(screen->confirmationAlert(), nullptr);
    EXPECT_EQ(screen->confirmationAlert()->title(), "永久删除？");
    EXPECT_EQ(screen->confirmationAlert()->message(), "此操作无法撤销。");
    screen->confirmationAlert()->button(VelmoraAlert::Role::cancel)->click();
    QCoreApplication::processEvents();
    // Cancelling must also clear the controller's target, not just close the alert.
    EXPECT_FALSE(screen->controller().permanentDeleteTarget().has_value());
    EXPECT_TRUE(QFile::exists(folder + "/take3.mov"));

    // The Delete key on the selected row, then confirm.
    screen->listView()->setFocus();
    // The Delete key acts on the list's current row. Row 0 is the header, so the take is row 1.
    screen->listView()->setCurrentIndex(screen->model().index(1));
    QTest::keyClick(screen->listView(), Qt::Key_Delete);
    ASSERT_NE(screen->confirmationAlert(), nullptr);
    screen->confirmationAlert()->button(VelmoraAlert::Role::destructive)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->confirmationAlert(), nullptr);
    EXPECT_FALSE(QFile::exists(folder + "/take3.mov"));
    EXPECT_TRUE(screen->isShowingEmptyState());
    // The file and the record are deleted separately, so both are checked. The fetch can fail,
    // hence the check for a value before looking inside.
    auto stored = context().fetch<RecordingItem>();
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->empty());
}

// The keys a user presses without thinking on a freshly opened alert go to
// its cancel button, which has the focus; the red button needs Tab first.
TEST_F(RecentlyDeletedViewTest, SpaceAndReturnOnTheFreshPermanentDeletionAlertKeepTheTakeAndItsMovie)
{
    auto take = deletedRecording("Take 3", "take3.mov");
    auto screen = view();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // Opens a new alert and waits until it is the active window, because focusWidget() and key
    // delivery depend on that. It returns null on failure, as ASSERT cannot be used in a lambda
    // with a result; the callers assert instead.
    auto openAlert = [&]() -> VelmoraAlert* {
        clickButton(*screen, 1, false);
        VelmoraAlert* alert = screen->confirmationAlert();
        EXPECT_NE(alert, nullptr);
        if (!alert || !QTest::qWaitForWindowActive(alert))
            return nullptr;
        return alert;
    };
    // Return and Enter are different keys in Qt, the main one and the one on the keypad, so both
    // are tried.
    for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter }) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        VelmoraAlert* alert = openAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(QApplication::focusWidget(), alert->button(VelmoraAlert::Role::cancel));
        // The key goes to the window and not to a button, so Qt's own focus handling decides which
        // button receives it.
        QTest::keyClick(alert->windowHandle(), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->confirmationAlert(), nullptr) << "the key pressed the cancel button";
        EXPECT_TRUE(QFile::exists(folder + "/take3.mov"));
        auto stored = context().fetch<RecordingItem>();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->size(), 1u);
        // Outside a running event loop processEvents() leaves deleteLater() requests pending.
        // Flushing them here keeps a closed alert from lingering into the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Tab reaches the red button, and then Return acts on it.
    VelmoraAlert* alert = openAlert();
    ASSERT_TRUE(alert);
    QTest::keyClick(alert->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), alert->button(VelmoraAlert::Role::destructive));
    QTest::keyClick(alert->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(folder + "/take3.mov"));
}

TEST_F(RecentlyDeletedViewTest, AFailedPermanentDeletionSaysWhyAndKeepsTheRow)
{
    deletedScript("Keep me");
    auto screen = view();
    clickButton(*screen, 1, false);
    ASSERT_NE(screen->confirmationAlert(), nullptr);
    // Armed while the alert is already open, so the save it hits is the deletion's own.
    failNextSave("database is locked");
    screen->confirmationAlert()->button(VelmoraAlert::Role::destructive)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->confirmationAlert(), nullptr);
    ASSERT_NE(screen->errorAlert(), nullptr);
    EXPECT_EQ(screen->errorAlert()->informativeText(),
        wordedLibraryError({ platform::ErrorKind::database, "database is locked" }).message);
    EXPECT_EQ(rows(*screen), (QStringList { "# 文稿", "Keep me" }));
    screen->errorAlert()->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->controller().operationError().has_value());
    // Both the error and the target must be gone, so that the screen is ready for another attempt.
    EXPECT_FALSE(screen->controller().permanentDeleteTarget().has_value());
}

TEST_F(RecentlyDeletedViewTest, ARowThatLeavesHandsTheKeyboardToItsNeighbour)
{
    struct Case {
        QString current;
        bool restore; // else deleted for good with the Delete key
        QString currentAfter;
    };
    // The rows are header 0, C 1, B 2, A 3, header 4, Take 2 5 and Take 1 6. When B leaves, A
    // follows it; after A comes a header, which is skipped for Take 2; Take 1 has nothing after
    // it, so the choice goes back to Take 2.
    const Case cases[] = {
        { "Script B", true, "Script A" }, { "Script B", false, "Script A" },
        { "Script A", true, "Take 2" }, // past the header of the next part
        { "Take 1", false, "Take 2" }, // the last row: the one before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current.toStdString() + (c.restore ? " restored" : " deleted"));
        for (const char* title : { "Script A", "Script B", "Script C" })
            deletedScript(title);
        deletedRecording("Take 1", "take1.mov");
        deletedRecording("Take 2", "take2.mov");
        auto screen = view();
        ASSERT_EQ(rows(*screen),
            (QStringList { "# 文稿", "Script C", "Script B", "Script A", "# 视频", "Take 2", "Take 1" }));
        QListView* list = screen->listView();
        list->setFocus(Qt::TabFocusReason);
        // The title's position in rows() is its model row, because headers are counted there as
        // well.
        list->setCurrentIndex(screen->model().index(int(rows(*screen).indexOf(c.current))));
        if (c.restore) {
            clickButton(*screen, list->currentIndex().row(), true);
        } else {
            QTest::keyClick(list, Qt::Key_Delete);
            ASSERT_NE(screen->confirmationAlert(), nullptr);
            screen->confirmationAlert()->button(VelmoraAlert::Role::destructive)->click();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(rows(*screen).contains(c.current));
        ASSERT_TRUE(list->currentIndex().isValid());
        EXPECT_EQ(list->currentIndex().data().toString(), c.currentAfter);

        // The view goes first, so it does not follow the cleanup. Records left behind would turn
        // up in the next case's exact row list.
        screen.reset();
        const auto scripts = context().fetch<ScriptItem>();
        const auto takes = context().fetch<RecordingItem>();
        ASSERT_TRUE(scripts && takes);
        for (const auto& script : *scripts)
            context().remove(script);
        for (const auto& take : *takes)
            context().remove(take);
        ASSERT_TRUE(context().save().has_value());
    }
}

TEST_F(RecentlyDeletedViewTest, TitlesShowAsStoredSpacesAndAll)
{
    // The two compared rows between two others, so their cards look alike.
    for (const char* title : { "Last", "Q3 review", "  Q3   review", "First" })
        deletedScript(title);
    auto screen = view();
    ASSERT_EQ(rows(*screen), (QStringList { "# 文稿", "First", "  Q3   review", "Q3 review", "Last" }));
    auto painted = [&](int row) {
        return screen->listView()
            ->viewport()
            ->grab(screen->listView()->visualRect(screen->model().index(row)))
            .toImage();
    };
    // Rows 2 and 3 differ in nothing but their spaces. If painting trimmed or collapsed them, both
    // would read "Q3 review" and the two pictures would match.
    EXPECT_NE(painted(2), painted(3)) << "the spaces are drawn";
}
