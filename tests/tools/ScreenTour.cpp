// Walks through the program as a person meets it and grabs every screen and
// state on the way to PNG files in one folder, for a person to review the
// whole product in a few minutes. One run is one interface language and
// one desktop appearance; scripts/screens runs all four and writes the
// index page.
//
//   lunavek_screen_tour FOLDER zh-Hans|en light|dark
//
// It drives the real main window on Qt's offscreen platform, in a home of
// its own, on the synthetic camera and microphone and with the LibriVox
// recording (pocketsphinx-testdata) as the reader's voice, exactly as the
// journey tests do. A state it cannot reach is reported on standard error
// and left out; the exit status is then 1.
#include "app/LunavekApp.h"
#include "app/SettingsWindow.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContext.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionCompletionView.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/RecordingListView.h"
#include "shell/ContentView.h"
#include "support/DesktopPalettes.h"
#include "support/JourneyApp.h"
#include "support/LibriVoxClips.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationStack.h"
#include "ui/SegmentedPicker.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"
#include "workspace/RecentlyDeletedView.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/VelmoraSettingsView.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QTextStream>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <cstdio>

using namespace lunavek;
using test::JourneyApp;

namespace {

// Plays the tour's steps in a fixed order on one running program. The steps share that program,
// the file counter, the count of missing states and the index list. They also build on each other:
// what one step writes, records or deletes is what a later one shows.
class Tour {
public:
    Tour(QString folder, QString language, bool dark)
        : m_folder(std::move(folder)), m_language(std::move(language)), m_dark(dark)
    {
        // mkpath() creates parent folders too and succeeds on a folder that exists, so runs for
        // different languages and appearances can share one folder.
        QDir().mkpath(m_folder);
    }

    int run();

private:
    // The interface text of a key, as the program shows it now.
    QString tr(const char* key) const;
    // Grabs what the user sees now: the main window with the dialogs, sheets
    // and menus over it.
    void shoot(const QString& state);
    // Returns nothing, so that a step can report and leave in one statement, `return
    // missing(...)`. Steps that can go on without the state call it without returning.
    void missing(const QString& state, const QString& why);
    // qWait() keeps the event loop running, so timers, animations and repaints go on during the
    // pause; a plain sleep would freeze them and the grab would show the old state.
    void settle(int ms = 450) { QTest::qWait(ms); }
    bool waitPhase(VantoPhase phase, int ms = 30000);

    void library();
    void promptOnly();
    void leaveSession(const char* buttonKey);
    void speechModelMissing();
    void voice();
    void record();
    void settings();
    void smallWindow();

    QString m_folder;
    QString m_language;
    bool m_dark;
    // Raised just before use, so the first file is 01. Two digits with a leading zero keep the
    // files in tour order when sorted by name, up to 99.
    int m_number = 0;
    // Counts the calls of missing(); anything above zero turns the exit status into 1.
    int m_missing = 0;
    JourneyApp m_user;
    QStringList m_index;
};

QString Tour::tr(const char* key) const
{
    // The keys are Chinese texts in UTF-8, hence fromUtf8(). The lookup happens at each call, so
    // the result follows the language set in run().
    return appLocalizedString(QString::fromUtf8(key));
}

void Tour::shoot(const QString& state)
{
    QCoreApplication::processEvents();
    ContentView* window = m_user.window();
    if (!window)
        return missing(state, QStringLiteral("no main window"));
    // A widget's grab() holds that widget and its children. Dialogs, menus and sheets are
    // top-level windows of their own, so they are painted onto the pixmap afterwards.
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    // Top-level geometries are in screen coordinates, the pixmap starts at the main window's
    // corner. With the main window at (100, 50), a dialog at (300, 200) is drawn at (200, 150).
    const QPoint origin = window->geometry().topLeft();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The Settings window is passed over because settings() grabs it by itself.
        if (top == window || !top->isVisible() || qobject_cast<SettingsWindow*>(top))
            continue;
        // Modal windows count whatever their type; popups, sheets, dialogs and tool tips count
        // even when they are not modal. Other plain windows stay out of the picture.
        const bool over = top->isModal() || top->windowType() == Qt::Popup || top->windowType() == Qt::Sheet
            || top->windowType() == Qt::Dialog || top->windowType() == Qt::ToolTip;
        if (over)
            painter.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    // The pixmap must have no active painter when it is saved.
    painter.end();
    // The first call fills %1 with the padded number, the second fills %2 to %4 together. The
    // first screen of an English light run becomes 01-home-empty-en-light.png.
    const QString name = QStringLiteral("%1-%2-%3-%4.png")
                             .arg(++m_number, 2, 10, QLatin1Char('0'))
                             .arg(state, m_language, m_dark ? QStringLiteral("dark") : QStringLiteral("light"));
    shot.save(m_folder + u'/' + name);
    m_index << name;
}

void Tour::missing(const QString& state, const QString& why)
{
    ++m_missing;
    std::fprintf(stderr, "screen tour: %s: %s\n", qPrintable(state), qPrintable(why));
}

bool Tour::waitPhase(VantoPhase phase, int ms)
{
    PrompterSessionView* session = m_user.session();
    // No session gives false at once, without waiting, so callers treat a missing session like a
    // phase that did not come in time.
    return session && JourneyApp::waitFor([&] { return session->model().phase() == phase; }, ms);
}

// Has to run first: the three empty screens exist only until the first script is written. It
// leaves several scripts behind, which the later shots of the library show.
void Tour::library()
{
    m_user.clickTab(RootTab::home);
    settle();
    shoot(QStringLiteral("home-empty"));
    m_user.clickTab(RootTab::scripts);
    settle();
    shoot(QStringLiteral("scripts-empty"));
    m_user.clickTab(RootTab::recordings);
    settle();
    shoot(QStringLiteral("videos-empty"));

    m_user.clickTab(RootTab::scripts);
    JourneyApp::press(QKeySequence(Qt::ControlModifier | Qt::Key_N));
    auto* editor = m_user.page<ScriptEditorView>();
    if (!editor)
        return missing(QStringLiteral("editor"), QStringLiteral("Ctrl+N opened no editor"));
    settle();
    shoot(QStringLiteral("editor-new"));
    // The typed script follows the interface language, so the editor's content matches the texts
    // around it.
    const bool chinese = m_language.startsWith(QLatin1String("zh"));
    JourneyApp::type(chinese ? QStringLiteral("产品发布会开场") : QStringLiteral("Product launch opening"));
    JourneyApp::press(QKeySequence(Qt::Key_Return));
    JourneyApp::type(chinese
            ? QStringLiteral("各位来宾，晚上好。\n欢迎来到今年的产品发布会。\n今天我们将一起见证三款新产品的亮相。\n"
                             "第一款，是一台安静的小相机。\n第二款，是一支会听你说话的笔。")
            : QStringLiteral("Good evening, everyone.\nWelcome to this year's product launch.\n"
                             "Tonight you will see three new products.\nThe first is a quiet little "
                             "camera.\nThe second is a pen that listens."));
    // The label is compared with the translated text, so the same wait works in both languages. It
    // ends as soon as the label says so, after 5 seconds at the latest.
    JourneyApp::waitFor([&] { return editor->saveStateLabel()->text() == tr("已保存"); }, 5000);
    settle();
    shoot(QStringLiteral("editor-saved"));

    // A few more scripts, as a library holds them after a while.
    platform::ModelContext& context = m_user.app().mainContext();
    // The list's type is spelled out because a range-for cannot deduce it from nested braces.
    // These scripts go straight into the model context, without the editor.
    for (const auto& [title, body] : std::initializer_list<std::pair<const char*, const char*>> {
             { "Quarterly update", "Good morning, everyone. Thank you for joining the quarterly update." },
             { "毕业典礼致辞", "亲爱的同学们：\n今天是你们的毕业典礼。" },
             { "Episode 10 — Interview", "Welcome back to the show. Today my guest is a teacher." } }) {
        context.insert(ScriptItem::make(QString::fromUtf8(title), QString::fromUtf8(body)));
    }
    (void)context.save();
}

void Tour::promptOnly()
{
    PreparationView* preparation = m_user.openPreparation();
    if (!preparation)
        return missing(QStringLiteral("preparation"), QStringLiteral("no preparation screen"));
    // Both modes are photographed before the session starts: segment 0 for prompting alone,
    // segment 1 for recording.
    JourneyApp::click(preparation->modePicker()->segment(0));
    settle();
    shoot(QStringLiteral("preparation-prompt-only"));
    JourneyApp::click(preparation->modePicker()->segment(1));
    settle();
    shoot(QStringLiteral("preparation-record"));

    PrompterSessionView* session = m_user.startSession(false, false);
    if (!session)
        return missing(QStringLiteral("session"), QStringLiteral("no session"));
    // The countdown is a passing state. When it is not caught, the tour goes on to the reading
    // phase without reporting anything.
    if (waitPhase(VantoPhase::countdown, 5000)) {
        settle(300);
        shoot(QStringLiteral("session-countdown"));
    }
    // Uses the default limit of 30 seconds. The shots below all need a session that is reading, so
    // the step ends here without one.
    if (!waitPhase(VantoPhase::reading))
        return missing(QStringLiteral("session-reading"), QStringLiteral("the session never read"));
    settle(1500);
    shoot(QStringLiteral("session-reading"));
    JourneyApp::press(QKeySequence(Qt::Key_Space));
    settle();
    shoot(QStringLiteral("session-paused"));
    // The button is found by its translated name. If it is absent the step reports it and
    // continues, since the shots after it do not depend on this panel.
    if (QAbstractButton* display = JourneyApp::buttonNamed(tr("打开提词显示设置"))) {
        JourneyApp::click(display);
        settle();
        shoot(QStringLiteral("session-display-settings"));
        JourneyApp::press(QKeySequence(Qt::Key_Escape));
        settle();
    } else {
        missing(QStringLiteral("session-display-settings"), QStringLiteral("no display settings button"));
    }
    // Escape acts on whatever is on top, so the order counts: the one above closed the display
    // settings, this one raises the end-session alert, the next dismisses it, and leaveSession()
    // raises it once more to press its button.
    JourneyApp::press(QKeySequence(Qt::Key_Escape));
    settle();
    shoot(QStringLiteral("session-end-alert"));
    JourneyApp::press(QKeySequence(Qt::Key_Escape));
    settle();
    leaveSession("结束提词");
    JourneyApp::waitFor([&] { return !m_user.session(); }, 5000);
    settle();
    shoot(QStringLiteral("preparation-after-session"));
}

// Ends the session on screen through its end-session alert's button.
void Tour::leaveSession(const char* buttonKey)
{
    // Without a session there is nothing to end, and that is not reported as missing.
    PrompterSessionView* session = m_user.session();
    if (!session)
        return;
    JourneyApp::press(QKeySequence(Qt::Key_Escape));
    JourneyApp::waitFor([&] { return session->exitAlert() != nullptr; }, 2000);
    if (session->exitAlert()) {
        for (QAbstractButton* button : session->exitAlert()->buttons()) {
            // Qt marks a button's mnemonic with an ampersand inside its text, so "&End" has to
            // become "End" before it can equal the translated text.
            if (button->text().remove(u'&') == tr(buttonKey))
                JourneyApp::click(button);
        }
    }
    // The test is whether the session is gone, not whether a button was clicked. An alert that did
    // not open and a button with another text therefore both end up in this one report.
    if (!JourneyApp::waitFor([&] { return !m_user.session(); }, 5000))
        missing(QStringLiteral("leaving the session"), tr(buttonKey));
}

// Shows voice following for a language without a model. The Chinese script is used in both
// interface languages, because the state depends on the script's language, not the interface's.
void Tour::speechModelMissing()
{
    // A Chinese script followed by voice, with no Chinese model installed.
    if (!m_user.writeNewScript(
            QStringLiteral("毕业典礼致辞"), QStringLiteral("亲爱的同学们：\n今天是你们的毕业典礼。")))
        return missing(QStringLiteral("session-speech-model-missing"), QStringLiteral("no editor"));
    PreparationView* preparation = m_user.openPreparation();
    if (!preparation)
        return missing(QStringLiteral("session-speech-model-missing"), QStringLiteral("no preparation screen"));
    // A click toggles the switch, so it is clicked only when off; clicking one that is already on
    // would turn voice following off.
    if (!preparation->voiceFollowingSwitch()->isChecked())
        JourneyApp::click(preparation->voiceFollowingSwitch());
    JourneyApp::click(preparation->languagePicker()->segment(1));
    settle();
    shoot(QStringLiteral("preparation-voice-chinese"));
    PrompterSessionView* session = m_user.startSession(false, true);
    if (!session)
        return missing(QStringLiteral("session-speech-model-missing"), QStringLiteral("no session"));
    // It fails, or reads on at a steady speed with a notice.
    JourneyApp::waitFor(
        [&] {
            // Reading alone is not enough: the session may be reading before its notice is there.
            // The error message tells the fallback apart from ordinary reading.
            return session->model().phase() == VantoPhase::failed
                || (session->model().phase() == VantoPhase::reading && session->model().errorMessage());
        },
        15000);
    settle(800);
    shoot(QStringLiteral("session-speech-model-missing"));
    // The alert's button depends on how the session ended up: a failed one offers to cancel and
    // return, a running one to end prompting. The wrong key would match no button and leave the
    // session open.
    leaveSession(session->model().phase() == VantoPhase::failed ? "取消并返回" : "结束提词");
}

void Tour::voice()
{
    // Without the recording this step is reported and skipped, and the tour carries on with the
    // next one.
    const auto clips = test::loadLibriVoxClips();
    if (!clips)
        return missing(QStringLiteral("session-voice"), QStringLiteral("pocketsphinx-testdata is not installed"));
    // The script is the passage that the recording speaks. run() has set that recording as the
    // microphone's file, so the words heard are the words on screen.
    if (!m_user.writeNewScript(QStringLiteral("Sense and Sensibility"), clips->passage()))
        return missing(QStringLiteral("session-voice"), QStringLiteral("no editor"));
    PreparationView* preparation = m_user.openPreparation();
    if (!preparation)
        return missing(QStringLiteral("session-voice"), QStringLiteral("no preparation screen"));
    JourneyApp::click(preparation->languagePicker()->segment(2));
    if (!preparation->voiceFollowingSwitch()->isChecked())
        JourneyApp::click(preparation->voiceFollowingSwitch());
    settle();
    shoot(QStringLiteral("preparation-voice"));
    PrompterSessionView* session = m_user.startSession(false, true);
    // The null check comes first, so waitPhase() is not reached without a session; both failures
    // share one report.
    if (!session || !waitPhase(VantoPhase::reading))
        return missing(QStringLiteral("session-voice"), QStringLiteral("the voice session never read"));
    // Six seconds give the recorded voice time to read on into the text before the grab.
    settle(6000);
    shoot(QStringLiteral("session-voice-reading"));
    leaveSession("结束提词");
}

// Follows one recording from the session to the list of recently deleted items. settings() needs
// it there, so this step has to come before that one.
void Tour::record()
{
    PrompterSessionView* session = m_user.startSession(true, false);
    if (!session)
        return missing(QStringLiteral("record"), QStringLiteral("no session"));
    // Preparing may be over before it can be seen. It is photographed if met within 2 seconds and
    // otherwise passed over without a report.
    if (waitPhase(VantoPhase::preparing, 2000))
        shoot(QStringLiteral("session-record-preparing"));
    // The reason reported is the session's own error message, or an empty text when it has none.
    if (!waitPhase(VantoPhase::reading))
        return missing(QStringLiteral("session-record-reading"), session->model().errorMessage().value_or(QString()));
    settle(1500);
    shoot(QStringLiteral("session-record-reading"));
    JourneyApp::press(QKeySequence(Qt::Key_Space));
    settle();
    shoot(QStringLiteral("session-record-paused"));
    // The second Space resumes the reading that the first one paused, so that recording runs again
    // for a moment before it is finished.
    JourneyApp::press(QKeySequence(Qt::Key_Space));
    settle(800);
    if (QAbstractButton* done = JourneyApp::buttonNamed(tr("完成"))) {
        JourneyApp::click(done);
        // Saving can be very short, so the phase is looked at right after the click instead of
        // waited for. The 50 ms let the new state paint; if saving is already over, the step goes
        // straight to the completion screen.
        if (session->model().phase() == VantoPhase::saving) {
            QTest::qWait(50);
            shoot(QStringLiteral("session-record-saving"));
        }
    } else {
        return missing(QStringLiteral("session-record-saving"), QStringLiteral("no finish button"));
    }
    if (!waitPhase(VantoPhase::completed))
        return missing(QStringLiteral("completion"), session->model().errorMessage().value_or(QString()));
    settle(1500);
    shoot(QStringLiteral("completion"));
    if (auto* completion = session->findChild<SessionCompletionView*>())
        JourneyApp::click(completion->returnButton());
    JourneyApp::waitFor([&] { return !m_user.session(); }, 5000);

    // The tabs photographed empty in library() are taken again with content, under names without
    // the "-empty" ending.
    m_user.clickTab(RootTab::home);
    settle(1000);
    shoot(QStringLiteral("home"));
    m_user.clickTab(RootTab::scripts);
    settle();
    shoot(QStringLiteral("scripts"));
    m_user.clickTab(RootTab::recordings);
    auto* videos = m_user.page<RecordingLibraryView>();
    if (!videos)
        return missing(QStringLiteral("videos"), QStringLiteral("no recordings library"));
    // This step makes the tour's one recording, so a single row means that the library has loaded
    // it, and row 0 below is that recording.
    JourneyApp::waitFor([&] { return videos->rowCount() == 1; }, 5000);
    settle(1000);
    shoot(QStringLiteral("videos"));
    JourneyApp::clickRow(videos->listView(), 0);
    settle(1000);
    shoot(QStringLiteral("video-detail"));
    JourneyApp::press(QKeySequence(Qt::Key_Escape));
    settle();
    // The context menu, grabbed while open, then its move to recently deleted.
    const QModelIndex index = videos->listView()->model()->index(0, 0);
    const QPoint at = videos->listView()->visualRect(index).center();
    // visualRect() is in viewport coordinates, so the event goes to the viewport; the global
    // position is for placing the menu on the screen. sendEvent() returns only when the event is
    // handled, so the grab after it relies on a menu that opens without blocking.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, videos->listView()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(videos->listView()->viewport(), &menuEvent);
    settle();
    shoot(QStringLiteral("video-menu"));
    // The photographed menu is closed first, so that chooseFromContextMenu() starts from the list
    // without a popup over it. With no popup open the cast gives null and nothing is closed.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        menu->close();
    JourneyApp::chooseFromContextMenu(videos->listView(), 0, tr("移到最近删除"));
    settle();
    shoot(QStringLiteral("videos-undo"));
}

// Relies on record() having moved its recording to recently deleted; the delete button and the
// confirmation need an item there. Deleting it for good then brings up the empty state.
void Tour::settings()
{
    m_user.clickTab(RootTab::settings);
    auto* page = m_user.page<VelmoraSettingsView>();
    if (!page)
        return missing(QStringLiteral("settings"), QStringLiteral("no settings screen"));
    settle();
    shoot(QStringLiteral("settings"));
    JourneyApp::click(page->recentlyDeletedLink());
    auto* deleted = m_user.page<RecentlyDeletedView>();
    if (!deleted)
        return missing(QStringLiteral("recently-deleted"), QStringLiteral("no recently deleted screen"));
    settle();
    shoot(QStringLiteral("recently-deleted"));
    QListView* list = deleted->listView();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // The trash button is not a widget that could be clicked directly. The delegate works out
        // its rectangle from a style option, so one is built here with the row's own rectangle,
        // and the click goes to the centre of the result.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualRect(index);
        // Rows without a display text are passed over. If row 0 has none and row 1 has a title,
        // row 1 is clicked and the break ends the loop.
        if (index.data(Qt::DisplayRole).toString().isEmpty())
            continue;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, deleted->delegate()->trashButtonRect(option).center());
        if (JourneyApp::waitFor([&] { return deleted->confirmationAlert() != nullptr; }, 2000)) {
            settle();
            shoot(QStringLiteral("recently-deleted-confirm"));
            JourneyApp::click(deleted->confirmationAlert()->button(VelmoraAlert::Role::destructive));
            JourneyApp::waitFor([&] { return deleted->isShowingEmptyState(); }, 5000);
            settle();
            shoot(QStringLiteral("recently-deleted-empty"));
        }
        break;
    }

    // The Settings window (Ctrl+,) on its own, as it stands beside the main
    // window.
    m_user.window()->activateWindow();
    // Activation is asynchronous and a shortcut goes to the active window, so the key press waits
    // for it. A failure here is just printed, not counted: the checks below decide whether the
    // state is missing.
    if (!QTest::qWaitForWindowActive(m_user.window()))
        std::fprintf(stderr, "screen tour: the main window is not active; Ctrl+, may reach nothing\n");
    JourneyApp::press(QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
    SettingsWindow* window = m_user.app().settingsWindow();
    if (window && !QTest::qWaitForWindowExposed(window)) {
        window->close();
        missing(QStringLiteral("settings-window"), QStringLiteral("the Settings window was never shown"));
    } else if (window) {
        settle();
        // Uses the same counter and name pattern as shoot(), so this picture takes its place in
        // the sequence although the window is grabbed alone.
        const QString name = QStringLiteral("%1-%2-%3-%4.png")
                                 .arg(++m_number, 2, 10, QLatin1Char('0'))
                                 .arg(QStringLiteral("settings-window"), m_language,
                                     m_dark ? QStringLiteral("dark") : QStringLiteral("light"));
        window->grab().save(m_folder + u'/' + name);
        m_index << name;
        window->close();
    } else {
        missing(QStringLiteral("settings-window"), QStringLiteral("Ctrl+, opened nothing"));
    }
}

void Tour::smallWindow()
{
    ContentView* window = m_user.window();
    // The size is not restored afterwards, which is why this step runs last: earlier shots keep
    // the normal size.
    window->resize(window->minimumSize());
    const std::pair<RootTab, const char*> tabs[] = { { RootTab::home, "home" }, { RootTab::scripts, "scripts" },
        { RootTab::recordings, "videos" }, { RootTab::settings, "settings" } };
    for (const auto& [tab, name] : tabs) {
        m_user.clickTab(tab);
        settle();
        shoot(QStringLiteral("minimum-size-") + QString::fromLatin1(name));
    }
}

int Tour::run()
{
    installIconThemeFallback();
    QFont desktop = QApplication::font();
    // Font and palette are set before the program starts, so its windows are built with them. A
    // fixed point size keeps the text size independent of the system's default font size.
    desktop.setPointSize(10);
    QApplication::setFont(desktop);
    if (m_dark)
        QApplication::setPalette(test::darkDesktopPalette());
    m_user.setMicrophoneFile(test::libriVoxPassageWav());
    m_user.start();
    // The preferences belong to the running program, so the language is set after start(); the
    // events are then processed so that the change takes effect before the first grab.
    m_user.app().preferences().setAppLanguage(m_language);
    QCoreApplication::processEvents();

    library();
    promptOnly();
    speechModelMissing();
    voice();
    record();
    settings();
    smallWindow();
    m_user.quit();

    // One list per run, such as screens-en-dark.txt, with the file names line by line in the order
    // they were taken. Language and appearance in its name keep runs in one folder apart.
    QFile list(m_folder + QStringLiteral("/screens-%1-%2.txt").arg(m_language, m_dark ? "dark" : "light"));
    if (list.open(QIODevice::WriteOnly | QIODevice::Text))
        QTextStream(&list) << m_index.join(u'\n') << '\n';
    std::printf("%d screens in %s (%s, %s)\n", int(m_index.size()), qPrintable(m_folder), qPrintable(m_language),
        m_dark ? "dark" : "light");
    return m_missing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Stands before QApplication because Qt reads its environment, such as the choice of platform,
    // while that object is constructed.
    test::prepareTestEnvironment();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    ::testing::InitGoogleTest(&argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // The count is checked first, so the indexing after it stays in range. Wrong usage exits with
    // 2, distinct from the 1 of a tour with missing states.
    if (arguments.size() != 3 || !(arguments[1] == "zh-Hans" || arguments[1] == "en")
        || !(arguments[2] == "light" || arguments[2] == "dark")) {
        std::fprintf(stderr, "usage: lunavek_screen_tour FOLDER zh-Hans|en light|dark\n");
        return 2;
    }
    test::installSharedPreferences();
    // Created after the QApplication and so destroyed before it, as the widgets it holds require.
    Tour tour(arguments[0], arguments[1], arguments[2] == QLatin1String("dark"));
    return tour.run();
}
