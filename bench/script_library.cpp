// What a user feels of the script library with 10,000 scripts of about 2 KB
// each: the library shown up to its first paint, one keystroke in its search
// field, switching the order, the resident memory the list costs, and one
// keystroke in the editor on a 1 MB script while the window lists the rest.

#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/ContentView.h"
#include "shell/ShellPages.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <cstdio>
#include <malloc.h>
#include <random>

using namespace lunavek;

namespace {

constexpr int kScripts = 10'000;

struct Library {
    QTemporaryDir folder;
    QString path;
    QString emptyPath;
    platform::ManualScheduler scheduler;
    std::unique_ptr<platform::Preferences> preferences;
};

QString words(std::mt19937& random, int bytes)
{
    static const QStringList vocabulary
        = QString("the quick brown fox speaks slowly to a patient camera while reading every line of the keynote "
                  "Thank you all for coming tonight Café résumé 今天 我们 发布 新的 产品 谢谢 大家 欢迎 来到 发布会")
              .split(' ');
    QString body;
    int size = 0;
    while (size < bytes) {
        const QString word = vocabulary[random() % vocabulary.size()]
            + (random() % 12 == 0 ? QStringLiteral(".\n") : QStringLiteral(" "));
        size += int(word.toUtf8().size());
        body += word;
    }
    return body;
}

Library& library()
{
    static Library* built = [] {
        auto* lib = new Library;
        lib->path = lib->folder.filePath("Lunavek.sqlite");
        lib->emptyPath = lib->folder.filePath("Empty.sqlite");
        lib->preferences = std::make_unique<platform::Preferences>(lib->folder.filePath("Lunavek.ini"));
        auto container = openLibrary(lib->path, &lib->scheduler);
        if (!container) {
            std::fprintf(stderr, "%s\n", qPrintable(container.error().message));
            std::exit(1);
        }
        auto& context = (*container)->mainContext();
        std::mt19937 random(7);
        ManualDateClock clock;
        for (int i = 0; i < kScripts; ++i) {
            clock.advance(37);
            context.insert(ScriptItem::make(
                QStringLiteral("Script %1 %2").arg(i).arg(words(random, 20)), words(random, 2000), clock));
        }
        if (!context.save()) {
            std::fprintf(stderr, "could not build the library\n");
            std::exit(1);
        }
        return lib;
    }();
    return *built;
}

std::unique_ptr<platform::ModelContainer> open(const QString& path)
{
    auto container = openLibrary(path, &library().scheduler);
    if (!container)
        std::exit(1);
    (*container)->mainContext().setAutosaveEnabled(false);
    return std::move(*container);
}

std::unique_ptr<ScriptLibraryView> showLibrary(platform::ModelContext& context)
{
    auto view = std::make_unique<ScriptLibraryView>(
        ScriptLibraryView::Services { &context, &library().scheduler, nullptr, library().preferences.get() },
        ScriptLibraryView::Actions {});
    view->resize(900, 700);
    view->show();
    view->listView()->viewport()->repaint();
    return view;
}

long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Resident memory of the library screen: shown over an empty store, then
// over the 10,000 scripts (every record in memory, the rows, the search forms).
void ResidentMemoryOfTheList(benchmark::State& state)
{
    library();
    for (auto _ : state) {
        auto empty = open(library().emptyPath);
        auto emptyView = showLibrary(empty->mainContext());
        // The same fonts loaded as the full list needs (the scripts hold
        // Chinese and Latin text), so only the list's own growth is counted.
        emptyView->searchField()->setText(QStringLiteral("今天我们发布新的产品 Café"));
        QCoreApplication::processEvents();
        // What building the test library freed goes back first, so the
        // growth below is the list's own.
        malloc_trim(0);
        const long before = residentKiB();
        auto container = open(library().path);
        auto view = showLibrary(container->mainContext());
        const long shown = residentKiB();
        view->controller().prepareSearch();
        const long searched = residentKiB();
        QCoreApplication::processEvents(); // the list's delayed layout
        const long settled = residentKiB();
        state.counters["shown_MB"] = double(shown - before) / 1024.0;
        state.counters["settled_MB"] = double(settled - before) / 1024.0;
        state.counters["with_search_forms_MB"] = double(searched - before) / 1024.0;
    }
}
BENCHMARK(ResidentMemoryOfTheList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the store, the library screen with every row's data ready, and its
// first paint.
void LibraryShownToFirstPaint(benchmark::State& state)
{
    library();
    for (auto _ : state) {
        auto container = open(library().path);
        auto view = showLibrary(container->mainContext());
        benchmark::DoNotOptimize(view->model().rowCount());
        state.PauseTiming();
        if (view->model().rowCount() != kScripts)
            state.SkipWithError("not every script is listed");
        view.reset();
        container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(LibraryShownToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Typing a query one key at a time: each keystroke filters 10,000 titles and
// bodies, updates the list and repaints it. Ends on a query nothing matches,
// which reads every text to the end.
void SearchKeystroke(benchmark::State& state)
{
    auto container = open(library().path);
    auto view = showLibrary(container->mainContext());
    QCoreApplication::processEvents(); // the search forms are worked out once shown
    const QString query = state.range(0) ? QStringLiteral("patient caméra zz") : QStringLiteral("patient CAMERA");
    int typed = 0;
    for (auto _ : state) {
        const QString text = query.left(typed % query.size() + 1);
        view->searchField()->setText(text);
        view->listView()->viewport()->repaint();
        ++typed;
    }
    state.counters["rows"] = view->model().rowCount();
}
BENCHMARK(SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke when the search forms were not worked out in advance.
void FirstSearchKeystrokeCold(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto container = open(library().path);
        auto view = showLibrary(container->mainContext());
        state.ResumeTiming();
        view->searchField()->setText("c");
        view->listView()->viewport()->repaint();
        state.PauseTiming();
        view.reset();
        container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(FirstSearchKeystrokeCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Switching between "最近编辑" and "标题" with 10,000 rows; the first switch
// to the title order works out every sort key.
void SwitchSort(benchmark::State& state)
{
    auto container = open(library().path);
    auto view = showLibrary(container->mainContext());
    view->controller().setSortByTitle(false);
    bool byTitle = false;
    QElapsedTimer first;
    first.start();
    view->controller().setSortByTitle(true);
    view->listView()->viewport()->repaint();
    state.counters["first_to_title_ms"] = double(first.nsecsElapsed()) / 1e6;
    byTitle = true;
    for (auto _ : state) {
        byTitle = !byTitle;
        view->controller().setSortByTitle(byTitle);
        view->listView()->viewport()->repaint();
    }
    view->controller().setSortByTitle(false);
}
BENCHMARK(SwitchSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// One key typed into the editor on a 1 MB script, in a window whose library
// and sidebar count follow the same store: the key, the record's change, the
// status bar, the live lists catching up in the next turn, and the repaint.
void EditorKeystrokeOnOneMegabyte(benchmark::State& state)
{
    auto container = open(library().path);
    auto& context = container->mainContext();
    std::mt19937 random(11);
    auto big = ScriptItem::make("One megabyte", words(random, 1 << 20));
    context.insert(big);
    if (!context.save())
        state.SkipWithError("could not store the script");
    ContentView window("bench", *container);
    window.resize(1180, 780);
    window.navigate(RootTab::scripts);
    window.show();
    QCoreApplication::processEvents();
    auto* editor = static_cast<ScriptEditorView*>(makeScriptEditorPage(big, false, { &context, nullptr, {} }));
    window.navigationStack()->push(editor);
    QCoreApplication::processEvents();
    QPlainTextEdit* body = editor->bodyEditor();
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(body, &press);
        QCoreApplication::sendEvent(body, &release);
        QCoreApplication::processEvents();
        body->viewport()->repaint();
    }
    state.counters["body_chars"] = double(big->body().size());
    window.navigationStack()->popToRoot();
    QCoreApplication::processEvents();
}
BENCHMARK(EditorKeystrokeOnOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
