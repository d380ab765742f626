// The program the quit tests start: the application as the lunavek program
// runs it, on the library in its home, with one new script that is not yet
// saved (its automatic save waits on virtual time that never moves). Its body
// arrives only as the application leaves, the way an editor hands over its
// last text on QCoreApplication::aboutToQuit. Prints "ready" once the event
// loop runs, then lives until something ends it.

#include "app/LunavekApp.h"
#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

#include <signal.h>
#include <sys/prctl.h>

using namespace lunavek;

int main(int argc, char** argv)
{
    // Never outlive the test that started this.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    platform::ManualScheduler autosaveTime;
    auto library = openLibrary({}, &autosaveTime);
    if (!library) {
        std::fprintf(stderr, "%s\n", qPrintable(library.error().message));
        return 2;
    }
    LunavekApp lunavek(app, std::move(*library));
    const QStringList texts = app.arguments().mid(1);
    auto script = ScriptItem::make(texts.value(0), QString());
    lunavek.mainContext().insert(script);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [script, body = texts.value(1)] { script->setBody(body); });
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return lunavek.run();
}
