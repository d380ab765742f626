// The program the quit tests start: the application as the lunavek program
// runs it, on the library in its home, with one new script that is not yet
// saved. Prints "ready" once the event loop runs, then lives until something
// ends it.
//
//   lunavek_quit_child TITLE BODY handover
//     the script is in the store's main context, its automatic save waiting
//     on virtual time that never moves; the body arrives only as the
//     application leaves, the way a screen hands over its last text on
//     QCoreApplication::aboutToQuit.
//   lunavek_quit_child TITLE BODY editor
//     the title and body are typed into the editor of a new script, and
//     "ready" follows at once, well within the editor's wait before it saves.

#include "app/LunavekApp.h"
#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/ContentView.h"
#include "workspace/ScriptEditorView.h"

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <cstdio>

#include <signal.h>
#include <sys/prctl.h>

using namespace lunavek;

namespace {

void sayReady()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

bool typeIntoANewScript(LunavekApp& lunavek, const QString& title, const QString& body)
{
    ContentView* window = lunavek.mainWindow();
    if (!window)
        return false;
    window->newScriptToolbarAction()->trigger();
    auto* editor = window->findChild<ScriptEditorView*>();
    if (!editor)
        return false;
    QTest::keyClicks(editor->titleField(), title);
    QTest::keyClicks(editor->bodyEditor(), body);
    return editor->script()->persistenceState() == platform::PersistentObject::State::transient;
}

} // namespace

int main(int argc, char** argv)
{
    // Never outlive the test that started this.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 3)
        return 2;
    const QString title = arguments[0];
    const QString body = arguments[1];
    platform::ManualScheduler autosaveTime;
    auto library = openLibrary({}, &autosaveTime);
    if (!library) {
        std::fprintf(stderr, "%s\n", qPrintable(library.error().message));
        return 2;
    }
    LunavekApp lunavek(app, std::move(*library));
    if (arguments[2] == QLatin1String("editor")) {
        QTimer::singleShot(0, [&] {
            if (!typeIntoANewScript(lunavek, title, body)) {
                std::fprintf(stderr, "the new script could not be typed, or was saved at once\n");
                std::fflush(stderr);
                std::_Exit(3);
            }
            sayReady();
        });
    } else {
        auto script = ScriptItem::make(title, QString());
        lunavek.mainContext().insert(script);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [script, body] { script->setBody(body); });
        QTimer::singleShot(0, sayReady);
    }
    return lunavek.run();
}
