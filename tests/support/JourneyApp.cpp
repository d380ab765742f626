/*
 * Runs the application inside the test process, drives it with synthesised keys, clicks and input
 * method events, and reads what it left on disk. The constructor points the data folder at a
 * temporary home and makes the capture system and recogniser; start() builds an application over
 * them, and quit() or the destructor takes it down, so one home can serve several runs in turn.
 * Keys go to the widget Qt reports as focused, which makes the order of steps matter. A failed
 * ASSERT leaves just the helper it stands in, and the calling test carries on.
 */
#include "support/JourneyApp.h"

#include "app/LunavekApp.h"
#include "model/ScriptItem.h"
#include "platform/desktop/CaptureSystem.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionServiceAdapters.h"
#include "prompter/SessionServices.h"
#include "shell/ContentView.h"
#include "shell/RootSidebar.h"
#include "support/PacedMicrophone.h"
#include "support/SqliteProbe.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationStack.h"
#include "ui/SegmentedPicker.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/ScriptEditorView.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QInputMethodEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace lunavek::test {

JourneyApp::JourneyApp()
{
    m_home = makeTempDir(QStringLiteral("journey"));
    // The data folder is looked up afresh each time; the settings file is
    // the process's one, emptied.
    qputenv("XDG_DATA_HOME", (m_home + QStringLiteral("/data")).toUtf8());
    QDir().mkpath(m_home + QStringLiteral("/data"));
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lunavek"));
    settings.clear();
    settings.sync();
    m_capture = platform::CaptureSystem::synthetic();
    m_recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
}

JourneyApp::~JourneyApp()
{
    // An application is still here when the test ended without quit(). Its deferred deletions are
    // sent by hand, because no event loop runs here to carry out deleteLater().
    if (m_app) {
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    installSharedPreferences();
}

void JourneyApp::start()
{
    ASSERT_FALSE(m_app) << "the application runs already";
    PageServices services;
    services.recognizer = m_recognizer;
    services.captureSystem = m_capture;
    services.permissions = &m_capture->permissions();
    services.fileReveal = &m_fileReveal;
    m_app = std::make_unique<LunavekApp>(*qApp, services);
    ContentView* window = m_app->openMainWindow();
    // Comes after openMainWindow(), since it reaches the window through window(), which is null
    // while m_app is unset.
    installSessionServices();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void JourneyApp::installSessionServices()
{
    // The factory runs when it is called, not here, so it reads m_microphoneFile as it is at that
    // moment: a file set after start() still counts for services made later. With an empty path
    // parts.microphone keeps its default.
    window()->setSessionServicesFactory([this] {
        SessionServiceParts parts;
        parts.recognizer = m_recognizer;
        parts.captureSystem = m_capture;
        parts.permissions = &m_capture->permissions();
        if (!m_microphoneFile.isEmpty())
            parts.microphone = PacedMicrophone::wavFile(m_microphoneFile, m_recognizer);
        return makePrompterSessionServices(parts);
    });
}

void JourneyApp::quit()
{
    ASSERT_TRUE(m_app) << "the application does not run";
    // Ctrl+Q ends the event loop, so it is pressed from inside one.
    QTimer::singleShot(0, [] { press(QKeySequence(Qt::ControlModifier | Qt::Key_Q)); });
    bool ended = false;
    QTimer::singleShot(30000, [&] {
        if (!ended)
            QCoreApplication::exit(99);
    });
    const int status = m_app->run();
    ended = true;
    EXPECT_EQ(status, 0) << "Ctrl+Q did not end the program";
    // Destroyed after run() has returned. Objects left to deleteLater() have no loop to delete
    // them by then, so those events are sent here, before a second start() can meet old widgets.
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installSharedPreferences();
}

ContentView* JourneyApp::window() const
{
    // Null before start() and after quit(); currentPage(), page() and session() pass that null on.
    return m_app ? m_app->mainWindow() : nullptr;
}

QWidget* JourneyApp::currentPage() const
{
    ContentView* w = window();
    return w ? w->navigationStack()->currentPage() : nullptr;
}

PrompterSessionView* JourneyApp::session() const
{
    ContentView* w = window();
    return w && w->isSessionActive() ? w->sessionOverlay() : nullptr;
}

namespace {

// Offscreen, a closing dialog hands the activation to no window, where a
// window manager gives it to the window below: the input of a user who goes
// on typing then goes to the main window.
void activateSomeWindow()
{
    // An active dialog keeps the activation, so the keys reach it and not the window below.
    if (QApplication::activeWindow())
        return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<ContentView*>(top) && top->isVisible()) {
            top->activateWindow();
            (void)QTest::qWaitForWindowActive(top);
            return;
        }
    }
}

} // namespace

void JourneyApp::type(const QString& text)
{
    activateSomeWindow();
    // Latin letters come from the keyboard, one key a letter; other
    // scripts from the input method, which commits a word at a time; a
    // line break is the Return key.
    qsizetype i = 0;
    // Each pass sends one run of characters of the same kind. For "да, нет" that makes three: "да"
    // is committed, ", " is typed as two keys, "нет" is committed. The focus is read again on each
    // pass, because a Return can move it.
    while (i < text.size()) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "nothing has the keyboard focus to type " << text.toStdString();
        const bool latin = text[i].unicode() < 0x80;
        qsizetype end = i;
        while (end < text.size() && (text[end].unicode() < 0x80) == latin && text[end] != u'\n')
            ++end;
        // The inner loop takes at least one character unless text[i] is a line break, so an empty
        // run means Return. ++i steps over it and keeps the loop moving.
        if (end == i) {
            QTest::keyClick(target, Qt::Key_Return);
            ++i;
            continue;
        }
        const QString run = text.mid(i, end - i);
        if (latin) {
            QTest::keyClicks(target, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QApplication::sendEvent(target, &commit);
        }
        i = end;
    }
}

void JourneyApp::press(const QKeySequence& keys)
{
    activateSomeWindow();
    QWidget* target = QApplication::focusWidget();
    // A shortcut needs no focused widget, so the active window will do; type() has no such
    // fallback.
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_TRUE(target) << "no window takes " << keys.toString().toStdString();
    QTest::keySequence(target, keys);
}

void JourneyApp::click(QWidget* widget)
{
    ASSERT_TRUE(widget) << "nothing to click";
    ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className() << " is not on screen";
    ASSERT_TRUE(widget->isEnabled()) << widget->metaObject()->className() << " is disabled";
    // Scrolled to first, as a user would, when it lies in a scrolled page.
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            // isVisible() is true even for a widget scrolled out of view, hence this step. It
            // moves the nearest scroll area and leaves outer ones alone. The click point is in the
            // widget's own coordinates, so scrolling does not change it.
            scroll->ensureWidgetVisible(widget);
            break;
        }
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void JourneyApp::clickTab(RootTab tab)
{
    ASSERT_TRUE(window());
    QListWidget* list = window()->sidebar()->list();
    // visualItemRect() answers in viewport coordinates, so the check and the click both use the
    // viewport. The list is not scrolled: a row out of sight fails the test.
    const QRect row = list->visualItemRect(window()->sidebar()->item(tab));
    ASSERT_TRUE(list->viewport()->rect().contains(row.center())) << "the row of the tab is not on screen";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
}

void JourneyApp::clickRow(QAbstractItemView* list, int row)
{
    ASSERT_TRUE(list && list->isVisible()) << "the list is not on screen";
    const QModelIndex index = list->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "the list has no row " << row;
    // Scrolling comes before visualRect(), whose answer depends on the scroll position.
    list->scrollTo(index);
    const QRect rect = list->visualRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void JourneyApp::chooseFromContextMenu(QAbstractItemView* list, int row, const QString& item)
{
    ASSERT_TRUE(list && list->isVisible()) << "the list is not on screen";
    const QModelIndex index = list->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "the list has no row " << row;
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    // What the window system sends for a right click.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    // The handler has to show its menu without blocking: a QMenu::exec() inside it would hold
    // sendEvent() until the menu closed, and the wait below would start too late.
    QApplication::sendEvent(list->viewport(), &menuEvent);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        << "no menu opened on row " << row;
    QAction* chosen = nullptr;
    QStringList offered;
    // Every text is collected for the failure message, but a disabled or hidden entry is not
    // chosen. The comparison is exact, so a mnemonic & in the menu's text must be in item too.
    for (QAction* action : menu->actions()) {
        offered << action->text();
        if (action->text() == item && action->isEnabled() && action->isVisible())
            chosen = action;
    }
    ASSERT_TRUE(chosen) << "the menu offers no " << item.toStdString() << " but " << offered.join(", ").toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

QAbstractButton* JourneyApp::buttonNamed(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
            // A mnemonic & is dropped, so "&Save" answers to "Save". The accessible name counts
            // even when the button has text, the tool tip just when it has none. If several
            // buttons fit, the first one found is returned.
            const bool named = button->text().remove(u'&') == text || button->accessibleName() == text
                || (button->text().isEmpty() && button->toolTip() == text);
            if (button->isVisible() && button->isEnabled() && named)
                return button;
        }
    }
    return nullptr;
}

ScriptEditorView* JourneyApp::writeNewScript(const QString& title, const QString& body)
{
    press(QKeySequence(Qt::ControlModifier | Qt::Key_N));
    auto* editor = page<ScriptEditorView>();
    if (!editor) {
        // ASSERT macros need a function that returns void, so the steps that return a pointer
        // record a failure and return null instead.
        ADD_FAILURE() << "Ctrl+N opened no editor";
        return nullptr;
    }
    // type() writes wherever the focus is, so with the wrong focus the title would land in another
    // widget.
    EXPECT_EQ(QApplication::focusWidget(), editor->titleField()) << "the title field does not have the focus";
    type(title);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), editor->bodyEditor()) << "Return left the focus outside the body";
    type(body);
    return editor;
}

PreparationView* JourneyApp::openPreparation()
{
    auto* editor = page<ScriptEditorView>();
    if (!editor) {
        ADD_FAILURE() << "no editor on screen";
        return nullptr;
    }
    // The page is read straight after the click, without waiting, so the button has to change the
    // page before click() returns.
    click(editor->previewButton());
    auto* preparation = page<PreparationView>();
    if (!preparation)
        ADD_FAILURE() << "the preview button opened no preparation screen";
    return preparation;
}

PrompterSessionView* JourneyApp::startSession(bool recordVideo, bool voiceFollowing)
{
    auto* preparation = page<PreparationView>();
    if (!preparation) {
        ADD_FAILURE() << "no preparation screen on screen";
        return nullptr;
    }
    click(preparation->modePicker()->segment(recordVideo ? 1 : 0));
    // A click reverses the switch, so it is clicked just when its state differs from the one
    // wanted.
    if (preparation->voiceFollowingSwitch()->isChecked() != voiceFollowing)
        click(preparation->voiceFollowingSwitch());
    // Checks that the clicks reached the script and not just the controls.
    EXPECT_EQ(preparation->script()->recordVideo(), recordVideo);
    EXPECT_EQ(preparation->script()->voiceFollowing(), voiceFollowing);
    click(preparation->launchButton());
    PrompterSessionView* shown = session();
    if (!shown)
        ADD_FAILURE() << "the start button laid no session over the window";
    return shown;
}

void JourneyApp::answerExitAlert(const QString& button)
{
    PrompterSessionView* shown = session();
    ASSERT_TRUE(shown) << "no session on screen";
    press(QKeySequence(Qt::Key_Escape));
    // exitAlert() is asked afresh on each pass, as it may be null until the alert exists.
    ASSERT_TRUE(waitFor([&] { return shown->exitAlert() && shown->exitAlert()->isVisible(); }))
        << "Escape asked nothing";
    QAbstractButton* answer = nullptr;
    QStringList offered;
    for (QAbstractButton* candidate : shown->exitAlert()->buttons()) {
        offered << candidate->text();
        if (candidate->text().remove(u'&') == button)
            answer = candidate;
    }
    ASSERT_TRUE(answer) << "the alert offers no " << button.toStdString() << " but "
                        << offered.join(", ").toStdString();
    click(answer);
}

bool JourneyApp::waitFor(const std::function<bool()>& done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

QString JourneyApp::libraryFile() const
{
    // Built from the data folder the constructor sets; nothing checks that the file exists.
    return m_home + QStringLiteral("/data/Lunavek/Lunavek.sqlite");
}

QString JourneyApp::recordingsFolder() const
{
    return m_home + QStringLiteral("/data/Lunavek/Recordings");
}

QList<QStringList> JourneyApp::rows(const QString& sql) const
{
    QString error;
    const auto result = sqliteRows(libraryFile(), sql, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return result;
}

QStringList JourneyApp::movieFiles() const
{
    // A folder that does not exist gives an empty list. Files are not filtered by ending, so one
    // of another kind shows up too.
    return QDir(recordingsFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

QString JourneyApp::grab(QWidget* window, const QString& path)
{
    QWidget* shown = window;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        shown = modal;
    // Saving a pixmap creates no folders, so the target folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    shown->grab().save(path);
    return path;
}

} // namespace lunavek::test
