#pragma once

#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "shell/PageServices.h"
#include "support/FakeFileReveal.h"
#include "ui/RootTab.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace lunavek {
class ContentView;
class LunavekApp;
class PreparationView;
class ScriptEditorView;
class PrompterSessionView;
namespace platform {
class CaptureSystem;
class SpeechRecognizer;
} // namespace platform
} // namespace lunavek

namespace lunavek::test {

// The whole application as its user meets it, in a home of its own: the
// library file and the settings where the program keeps them, the program's
// own Preferences, every screen the program builds. Only the hardware is
// stood in for: the synthetic camera and microphone (always allowed), a WAV
// file as the session's microphone when one is given, a file manager that
// records what it is asked. Driven as a user drives it: keys go to the
// widget that has the focus, clicks to the middle of a visible control.
class JourneyApp {
public:
    // A fresh home (data and settings) for this application.
    JourneyApp();
    ~JourneyApp();
    JourneyApp(const JourneyApp&) = delete;
    JourneyApp& operator=(const JourneyApp&) = delete;

    // Starts the application and opens its main window (active, exposed).
    void start();
    // Leaves as Ctrl+Q does (every window closes, the screens hand over what
    // they hold, the store saves) and destroys the application.
    void quit();
    bool isRunning() const { return bool(m_app); }

    LunavekApp& app() const { return *m_app; }
    ContentView* window() const;
    // The page on top of the main window's navigation stack.
    QWidget* currentPage() const;
    template <class Page> Page* page() const { return qobject_cast<Page*>(currentPage()); }
    PrompterSessionView* session() const;

    // Sessions from now on hear this file instead of a microphone, played
    // in real time or as fast as this machine decodes it (PacedMicrophone).
    void setMicrophoneFile(const QString& wavPath) { m_microphoneFile = wavPath; }
    // The recogniser the sessions listen with.
    const platform::PocketSphinxRecognizer& recognizer() const { return *m_recognizer; }
    FakeFileReveal& fileReveal() { return m_fileReveal; }

    // --- Input as a user gives it ---
    // Types text into the widget with the keyboard focus: Latin letters on
    // the keyboard, other scripts through the input method, "\n" as Return.
    static void type(const QString& text);
    // Presses keys on the widget with the focus (or the active window). With
    // no window active, as after a dialog closed offscreen, both activate
    // the main window first, as a window manager would.
    static void press(const QKeySequence& keys);
    // Clicks the middle of widget, which must be visible and enabled (a test
    // failure otherwise).
    static void click(QWidget* widget);
    // Clicks the sidebar's row of tab.
    void clickTab(RootTab tab);
    // Clicks the middle of row of a list.
    static void clickRow(QAbstractItemView* list, int row);
    // Right-clicks row of a list and picks the item named item from the menu
    // that opens (a test failure when there is none).
    static void chooseFromContextMenu(QAbstractItemView* list, int row, const QString& item);
    // The visible, enabled button (also inside dialogs and menus on screen)
    // whose text (or, for a button showing a symbol, whose accessible name
    // or tool tip) is text; none when there is none.
    static QAbstractButton* buttonNamed(const QString& text);

    // --- Steps most journeys take (a test failure and null when one fails) ---
    // Ctrl+N, the title, Return, the body.
    ScriptEditorView* writeNewScript(const QString& title, const QString& body);
    // The editor's preview button: the preparation screen.
    PreparationView* openPreparation();
    // On the preparation screen: the mode, voice following on or off, the
    // start button; the session once it is on the window.
    PrompterSessionView* startSession(bool recordVideo, bool voiceFollowing);
    // Escape in the session, then the alert's button named button.
    void answerExitAlert(const QString& button);

    // Runs the event loop until done() holds or ms pass; true when it held.
    static bool waitFor(const std::function<bool()>& done, int ms = 30000);

    // --- What is on disk ---
    QString home() const { return m_home; }
    QString libraryFile() const;
    QString recordingsFolder() const;
    // Rows of the library file read apart from the program (text cells).
    QList<QStringList> rows(const QString& sql) const;
    // The movie files in the recordings folder.
    QStringList movieFiles() const;

    // Grabs the window the user looks at (the active dialog over it when
    // there is one) to a PNG; returns the path written.
    static QString grab(QWidget* window, const QString& path);

private:
    void installSessionServices();

    QString m_home;
    QString m_microphoneFile;
    FakeFileReveal m_fileReveal;
    std::shared_ptr<platform::CaptureSystem> m_capture;
    std::shared_ptr<platform::PocketSphinxRecognizer> m_recognizer;
    std::unique_ptr<LunavekApp> m_app;
};

} // namespace lunavek::test
