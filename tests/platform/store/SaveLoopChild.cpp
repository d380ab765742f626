// The child program of the crash test: when the test binary is started with
// LUNAVEK_TEST_SAVE_LOOP naming a store file, it saves into that store in a
// loop, printing the number of each note once its save has returned, until it
// is killed. It runs before main, so the test framework never starts in it.

#include "NoteFixture.h"

#include <cstdio>
#include <cstdlib>

#include <signal.h>
#include <sys/prctl.h>

namespace lunavek::test {

QString saveLoopText(qint64 number)
{
    // About 2 KB per note, so a save spans several pages of the file.
    return QString::number(number) + QLatin1Char(':') + QString(2048, QLatin1Char('a' + number % 26));
}

namespace {

[[noreturn]] void saveUntilKilled(const QString& path)
{
    // Never outlive the test that started this.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto opened = platform::ModelContainer::open(Note::schema(), path);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error().message));
        std::_Exit(2);
    }
    platform::ModelContext& context = (*opened)->mainContext();
    context.setAutosaveEnabled(false);
    auto stored = context.fetch<Note>({ {}, { platform::SortDescriptor::forward("weight") }, {} });
    if (!stored)
        std::_Exit(3);
    std::shared_ptr<Note> previous = stored->empty() ? nullptr : stored->back();
    for (qint64 number = qint64(stored->size()); number < 1'000'000; ++number) {
        // Each save inserts a note and changes the one before it.
        auto note = Note::make(saveLoopText(number), double(number));
        context.insert(note);
        if (previous)
            previous->setPinned(true);
        if (!context.save())
            std::_Exit(4);
        std::printf("%lld\n", static_cast<long long>(number));
        std::fflush(stdout);
        previous = note;
    }
    std::_Exit(0);
}

const bool g_isSaveLoopChild = [] {
    const QByteArray path = qgetenv("LUNAVEK_TEST_SAVE_LOOP");
    if (!path.isEmpty())
        saveUntilKilled(QString::fromLocal8Bit(path));
    return false;
}();

} // namespace

} // namespace lunavek::test
