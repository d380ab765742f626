// What a user feels of the script editor on a body of 1 MB held in one line:
// a single word without any break opportunity (a pasted blob or a long
// address) and one paragraph of ordinary words. Opening is the editor built,
// shown and painted for the first time; a keystroke is one key typed at the
// end of the line (the part in view) and the repaint that follows.

#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workspace/ScriptEditorView.h"

#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <cstdio>
#include <random>

using namespace lunavek;

namespace {

constexpr int kBodyBytes = 1 << 20;

// One word of 1 MB: letters and digits as in base64, no space.
QString singleWord()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    std::mt19937 random(3);
    QString word(kBodyBytes, Qt::Uninitialized);
    for (QChar& c : word)
        c = alphabet[random() % alphabet.size()];
    return word;
}

// One paragraph of 1 MB: ordinary words and sentences, no line feed.
QString paragraph()
{
    static const QStringList vocabulary
        = QString("the quick brown fox speaks slowly to a patient camera while reading every line of the keynote "
                  "Thank you all for coming tonight and welcome to the launch.")
              .split(' ');
    std::mt19937 random(5);
    QString body;
    body.reserve(kBodyBytes + 32);
    while (body.size() < kBodyBytes)
        body += vocabulary[random() % vocabulary.size()] + QLatin1Char(' ');
    return body;
}

struct Library {
    QTemporaryDir folder;
    platform::ManualScheduler scheduler;
    std::unique_ptr<platform::ModelContainer> container;
};

Library& library()
{
    static Library* built = [] {
        auto* lib = new Library;
        auto container = openLibrary(lib->folder.filePath("Lunavek.sqlite"), &lib->scheduler);
        if (!container) {
            std::fprintf(stderr, "%s\n", qPrintable(container.error().message));
            std::exit(1);
        }
        lib->container = std::move(*container);
        lib->container->mainContext().setAutosaveEnabled(false);
        return lib;
    }();
    return *built;
}

std::shared_ptr<ScriptItem> script(int kind)
{
    static std::shared_ptr<ScriptItem> scripts[2];
    if (!scripts[kind]) {
        scripts[kind] = ScriptItem::make(
            kind ? QStringLiteral("Paragraph") : QStringLiteral("Single word"), kind ? paragraph() : singleWord());
        library().container->mainContext().insert(scripts[kind]);
        if (!library().container->mainContext().save()) {
            std::fprintf(stderr, "could not store the script\n");
            std::exit(1);
        }
    }
    return scripts[kind];
}

std::unique_ptr<ScriptEditorView> openEditor(const std::shared_ptr<ScriptItem>& body)
{
    auto editor = std::make_unique<ScriptEditorView>(
        body, false, ScriptEditorView::Services { &library().container->mainContext(), &library().scheduler });
    editor->resize(1000, 760);
    editor->show();
    editor->pageShown();
    editor->repaint();
    editor->bodyEditor()->viewport()->repaint();
    return editor;
}

const char* kindName(int kind)
{
    return kind ? "paragraph" : "single_word";
}

// Building, showing and painting the editor on the body.
void EditorOpens(benchmark::State& state)
{
    const auto body = script(int(state.range(0)));
    state.SetLabel(kindName(int(state.range(0))));
    for (auto _ : state) {
        auto editor = openEditor(body);
        benchmark::DoNotOptimize(editor->bodyEditor()->document()->characterCount());
        state.PauseTiming();
        editor->pageAboutToHide();
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(EditorOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// One key typed at the end of the body, with the repaint it causes.
void EditorKeystroke(benchmark::State& state)
{
    const auto body = script(int(state.range(0)));
    state.SetLabel(kindName(int(state.range(0))));
    auto editor = openEditor(body);
    QPlainTextEdit* text = editor->bodyEditor();
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(text, &press);
        QCoreApplication::sendEvent(text, &release);
        QCoreApplication::processEvents();
        text->viewport()->repaint();
    }
    editor->pageAboutToHide();
}
BENCHMARK(EditorKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
