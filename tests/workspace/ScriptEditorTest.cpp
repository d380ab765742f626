/*
 * Checks when the script editor saves, what it reports when a save fails, and how its view shows
 * and edits the text. The first tests work on the controller alone: they change the script, move a
 * hand-driven scheduler forward and compare the editor's state with what is read back from disk.
 * The later ones type, click and paste in a real window over the same controller. No save falls
 * due by itself while a test runs, since the scheduler moves only through advance(). Leaving the
 * editor, by handleDisappear(), by closing the window or by quitting, is the other way a change
 * gets stored.
 */
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "workspace/ScriptEditorController.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryController.h"

#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/WorkspaceFixture.h"

#include "support/ScopedPreferences.h"
#include "support/SqliteProbe.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

using namespace lunavek;
using SaveState = ScriptEditorController::SaveState;
using State = platform::PersistentObject::State;

namespace {

// Scripts change through their own setters and the editor notices by itself, so a test never tells
// the controller that something was typed.
class ScriptEditorTest : public test::WorkspaceTest {
public:
    // The flag says what leaving does with a blank script: true for a new draft, which is then
    // removed, and false for a stored script, which stays.
    std::unique_ptr<ScriptEditorController> editorFor(
        const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit = false)
    {
        return std::make_unique<ScriptEditorController>(script, deleteIfEmptyOnExit, context(), scheduler, clock);
    }

    // Looks the script up among those read back from disk, so the result can differ from the
    // object in memory. Null means that no row has this id, which several tests use as their
    // check.
    std::shared_ptr<ScriptItem> stored(const QUuid& id)
    {
        for (const auto& script : scriptsOnDisk()) {
            if (script->id() == id)
                return script;
        }
        return {};
    }
};

} // namespace

TEST_F(ScriptEditorTest, SavesOnce045SecondsAfterTheLastKeystroke)
{
    auto script = addScript("Keynote", "Hello");
    auto editor = editorFor(script);
    const QDateTime before = script->updatedAt();
    // The clock moves on before the edit, so the date a save sets can be told from the old one.
    clock.advance(30);
    for (const char* text : { "Hello,", "Hello, world" }) {
        script->setBody(QString::fromUtf8(text));
        EXPECT_EQ(editor->saveState(), SaveState::saving);
        scheduler.advance(0.3);
    }
    // 0.6 s have passed since the first change but 0.3 s since the second, so a wait counted from
    // the first would already have saved.
    EXPECT_EQ(saves->count(), 0) << "typing keeps postponing the save";
    // This makes 0.44 s since the last change, just short of the 0.45 s wait. The next step of
    // 0.02 s reaches 0.46 s and the save runs.
    scheduler.advance(0.14);
    EXPECT_EQ(saves->count(), 0);
    scheduler.advance(0.02);
    EXPECT_EQ(saves->count(), 1);
    EXPECT_EQ(editor->saveState(), SaveState::saved);
    EXPECT_GT(script->updatedAt(), before);
    EXPECT_EQ(editor->savedContent().body, "Hello, world");
    EXPECT_EQ(stored(script->id())->body(), "Hello, world");
    // With nothing new typed, no further save may follow.
    scheduler.advance(5);
    EXPECT_EQ(saves->count(), 1);
}

TEST_F(ScriptEditorTest, AnUnchangedTextIsNotSaved)
{
    auto script = addScript("Keynote", "Hello");
    auto editor = editorFor(script);
    const QDateTime before = script->updatedAt();
    // The two changes cancel out. What counts is the text when the wait ends, compared with the
    // last saved text, and not the fact that something changed.
    script->setBody("Hello!");
    script->setBody("Hello");
    scheduler.advance(0.45);
    EXPECT_EQ(saves->count(), 0);
    EXPECT_EQ(editor->saveState(), SaveState::saved) << "a skipped save still reads as saved";
    EXPECT_EQ(script->updatedAt(), before);
}

TEST_F(ScriptEditorTest, ANewDraftEntersTheStoreAtItsFirstRealSaveAndLeavesAgainWhenEmptied)
{
    auto draft = ScriptItem::makeDraft(*preferences, clock);
    auto editor = editorFor(draft, true);

    // Only the untitled text as title, nothing in the body: still blank.
    draft->setTitle("未命名文稿");
    scheduler.advance(0.45);
    // A transient draft has never entered the store, so skipping the save leaves nothing behind to
    // clean up.
    EXPECT_EQ(draft->persistenceState(), State::transient);
    EXPECT_EQ(editor->saveState(), SaveState::saved);

    // A title alone is worth keeping; the preview still needs a body.
    draft->setTitle("Opening");
    scheduler.advance(0.45);
    EXPECT_EQ(draft->persistenceState(), State::persisted);
    EXPECT_FALSE(editor->canPreview());
    EXPECT_TRUE(stored(draft->id()));

    draft->setTitle("");
    editor->handleDisappear();
    EXPECT_FALSE(stored(draft->id())) << "a draft emptied again is removed when left";
    // One save stored the draft titled "Opening" and one removed it. The blank step before them
    // caused none.
    EXPECT_EQ(saves->count(), 2);
}

TEST_F(ScriptEditorTest, ADraftLeftUntouchedIsNeverStored)
{
    auto draft = ScriptItem::makeDraft(*preferences, clock);
    auto editor = editorFor(draft, true);
    // Leaving a draft that was never stored must not write, not even a removal.
    editor->handleDisappear();
    EXPECT_EQ(draft->persistenceState(), State::transient);
    EXPECT_EQ(saves->count(), 0);
    EXPECT_TRUE(scriptsOnDisk().empty());
}

TEST_F(ScriptEditorTest, AStoredScriptEmptiedIsKeptButLeavesTheLists)
{
    auto script = addScript("Keynote", "Hello");
    ScriptLibraryController library(context(), scheduler, clock, *preferences, QLocale(QLocale::English));
    ASSERT_EQ(library.visibleScripts().size(), 1u);
    // The flag is false here, which is the one difference from the emptied draft that gets
    // removed.
    auto editor = editorFor(script, false);
    script->setTitle("");
    script->setBody("");
    // No time has passed on the scheduler, so it is the leaving step that writes the emptied text.
    editor->handleDisappear();
    ASSERT_TRUE(stored(script->id())) << "emptying is not deleting";
    EXPECT_EQ(stored(script->id())->body(), "");
    // The library learns of the change through Qt's event queue, so pending events run before its
    // list is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(library.visibleScripts().empty());
    EXPECT_EQ(library.emptyState(), ScriptLibraryController::EmptyState::noScripts);
}

TEST_F(ScriptEditorTest, AFailedSaveShowsTheErrorPutsTheDateBackAndRetriesForced)
{
    auto script = addScript("Keynote", "Hello");
    auto editor = editorFor(script);
    const QDateTime before = script->updatedAt();
    // Without this step the old date and the failed save's date could be equal, and the check that
    // the date is put back would prove nothing.
    clock.advance(10);
    script->setBody("Hello there");
    failNextSave("disk full");
    scheduler.advance(0.45);
    EXPECT_EQ(editor->saveState(), SaveState::failed);
    EXPECT_EQ(editor->saveError(), wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    EXPECT_EQ(script->updatedAt(), before) << "the failed save's date is put back";
    EXPECT_EQ(script->body(), "Hello there") << "the text stays in memory";
    // The saved content still holds the old text after a failure, so the editor goes on treating
    // "Hello there" as unsaved.
    EXPECT_EQ(editor->savedContent().body, "Hello");
    EXPECT_EQ(stored(script->id())->body(), "Hello");

    // Retrying with the same text saves (forced) and reads as saved again;
    // the alert's text stays until it is dismissed.
    editor->saveNow();
    EXPECT_EQ(editor->saveState(), SaveState::saved);
    EXPECT_EQ(stored(script->id())->body(), "Hello there");
    // State and message are separate: the state says saved again while the message waits for the
    // user.
    EXPECT_TRUE(editor->saveError().has_value());
}

TEST_F(ScriptEditorTest, AFailedRemovalOfABlankDraftIsReported)
{
    auto draft = ScriptItem::makeDraft(*preferences, clock);
    auto editor = editorFor(draft, true);
    draft->setBody("x");
    // The draft has to be in the store first, or leaving would have nothing to remove and no save
    // that could fail.
    scheduler.advance(0.45);
    ASSERT_EQ(draft->persistenceState(), State::persisted);
    draft->setBody("");
    // Armed after the draft's first save, so the failure meets the removal.
    failNextSave("read-only");
    editor->handleDisappear();
    EXPECT_EQ(editor->saveState(), SaveState::failed);
    EXPECT_EQ(editor->saveError(), wordedLibraryError({ platform::ErrorKind::database, "read-only" }).message);
}

TEST_F(ScriptEditorTest, AScriptMovedToRecentlyDeletedClosesTheEditorWithoutASave)
{
    auto script = addScript("Keynote", "Hello");
    auto editor = editorFor(script);
    QSignalSpy dismissed(editor.get(), &ScriptEditorController::dismissRequested);
    script->setBody("Hello again");
    // The pending text is still unsaved at this point. Setting the date asks for the editor to be
    // closed at once, without waiting for the event queue.
    script->setDeletedAt(clock.now());
    EXPECT_EQ(dismissed.count(), 1);
    ASSERT_TRUE(context().save());
    // The context's save above is the test's own. Clearing the record of it leaves just saves made
    // by the editor, of which there must be none, whether from leaving or from the pending wait.
    saves->clear();
    editor->handleDisappear();
    scheduler.advance(1);
    EXPECT_EQ(saves->count(), 0);
    script->setDeletedAt(std::nullopt);
    EXPECT_EQ(dismissed.count(), 1) << "coming back does not close anything";
}

TEST_F(ScriptEditorTest, QuittingRunsTheLeavingStep)
{
    auto script = addScript("Keynote", "Hello");
    auto editor = editorFor(script);
    script->setBody("Hello, last words");
    // 0.1 s is well short of the 0.45 s wait, so the text can reach the disk only through the
    // leaving step.
    scheduler.advance(0.1);
    // What QCoreApplication::quit() and the termination signals end in.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    // A direct call runs the connected handlers before it returns, so the disk can be read without
    // running events.
    EXPECT_EQ(stored(script->id())->body(), "Hello, last words");
}

TEST_F(ScriptEditorTest, CountsUserPerceivedCharactersOfTheBody)
{
    auto script = addScript("Title not counted", "   ");
    auto editor = editorFor(script);
    // Spaces count as characters, but a body of nothing else is blank, so the preview stays off.
    EXPECT_EQ(editor->characterCount(), 3);
    EXPECT_FALSE(editor->canPreview());
    script->setBody(QString::fromUtf8("cafe\u0301 👩‍👩‍👧 中文\r\n"));
    // c, a, f and e with its accent make 4, the first space 5, the joined family 6, the second
    // space 7, the two Chinese characters 9, and the line break 10, since \r\n counts once.
    EXPECT_EQ(editor->characterCount(), 10);
    EXPECT_TRUE(editor->canPreview());
}

// The screen

namespace {

class ScriptEditorViewTest : public ScriptEditorTest {
public:
    void SetUp() override
    {
        // The shared preferences outlast a single test, so the language set here is removed again
        // in TearDown(). It is set before the base fixture starts.
        platform::Preferences::shared().setAppLanguage("zh-Hans");
        ScriptEditorTest::SetUp();
    }
    void TearDown() override { platform::Preferences::shared().remove("appLanguage"); }

    std::unique_ptr<ScriptEditorView> viewFor(const std::shared_ptr<ScriptItem>& script, bool deleteIfEmptyOnExit)
    {
        auto view = std::make_unique<ScriptEditorView>(
            script, deleteIfEmptyOnExit, ScriptEditorView::Services { &context(), &scheduler, &clock });
        view->resize(820, 560);
        view->show();
        view->activateWindow();
        // Being visible is not enough: pageShown() is a call of its own after show(). The wait for
        // an active window follows because hasFocus() is false in an inactive one.
        view->pageShown();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
};

} // namespace

TEST_F(ScriptEditorViewTest, ANewDraftStartsInTheTitleAndTabOrReturnMovesToTheBody)
{
    auto draft = ScriptItem::makeDraft(*preferences, clock);
    auto view = viewFor(draft, true);
    EXPECT_TRUE(view->titleField()->hasFocus());
    QTest::keyClicks(view->titleField(), "Opening");
    QTest::keyClick(view->titleField(), Qt::Key_Tab);
    EXPECT_TRUE(view->bodyEditor()->hasFocus());
    QTest::keyClicks(view->bodyEditor(), "Good evening");
    EXPECT_EQ(draft->title(), "Opening") << "Tab must not select the title for the next keystrokes";
    EXPECT_EQ(draft->body(), "Good evening");

    view->titleField()->setFocus();
    QTest::keyClick(view->titleField(), Qt::Key_Return);
    EXPECT_TRUE(view->bodyEditor()->hasFocus());
    QTest::keyClick(view->bodyEditor(), Qt::Key_Return);
    QTest::keyClicks(view->bodyEditor(), "and welcome");
    EXPECT_EQ(draft->body(), "Good evening\nand welcome");
    // Real keystrokes take no time on the scheduler, so the draft is not stored until the next
    // line moves it.
    EXPECT_EQ(draft->persistenceState(), State::transient);
    scheduler.advance(0.45);
    EXPECT_EQ(draft->persistenceState(), State::persisted);
    EXPECT_EQ(view->saveStateLabel()->text(), "已保存");
}

TEST_F(ScriptEditorViewTest, AnExistingScriptOpensWithoutAnySaveAndKeepsItsLineBreaks)
{
    auto script = addScript("Keynote", "one\r\ntwo\u00a0three");
    auto view = viewFor(script, false);
    EXPECT_TRUE(view->bodyEditor()->hasFocus()) << "an existing script opens for writing on";
    scheduler.advance(1);
    // The text document turns \r\n into \n when it loads the body. That must not be taken for an
    // edit, or opening a script would already rewrite it.
    EXPECT_EQ(saves->count(), 0) << "showing a script is not editing it";
    EXPECT_EQ(view->controller().saveState(), SaveState::saved);
    view->bodyEditor()->setFocus();
    view->bodyEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->bodyEditor(), "!");
    // QPlainTextEdit's toPlainText() gives an ordinary space for a no-break one, so the body
    // cannot simply be copied from there. The line break becomes \n with the first real edit.
    EXPECT_EQ(script->body(), "one\ntwo\u00a0three!") << "no-break spaces stay as typed";
}

TEST_F(ScriptEditorViewTest, StatusBarAndPreviewFollowTheBody)
{
    auto script = addScript("Keynote", "");
    auto view = viewFor(script, false);
    EXPECT_EQ(view->characterCountLabel()->text(), "0 字");
    EXPECT_FALSE(view->previewButton()->isEnabled());
    EXPECT_FALSE(view->bodyEditor()->placeholderText().isEmpty());
    // The body is changed from outside the view here, and the text field, the count and the save
    // label all have to follow.
    script->setBody("   ");
    EXPECT_EQ(view->bodyEditor()->toPlainText(), "   ");
    EXPECT_EQ(view->characterCountLabel()->text(), "3 字");
    EXPECT_FALSE(view->previewButton()->isEnabled());
    EXPECT_EQ(view->saveStateLabel()->text(), "正在保存…");

    std::shared_ptr<ScriptItem> previewed;
    view->setOpenPreparation([&](const std::shared_ptr<ScriptItem>& s) { previewed = s; });
    view->bodyEditor()->setFocus();
    QTest::keyClicks(view->bodyEditor(), "Go");
    EXPECT_TRUE(view->previewButton()->isEnabled());
    QTest::mouseClick(view->previewButton(), Qt::LeftButton);
    // Compares pointers: the preview gets the very script being edited, unsaved text included, and
    // not a copy.
    EXPECT_EQ(previewed, script);

    // The English count tells one character from several.
    platform::Preferences::shared().setAppLanguage("en");
    // The view was built in Chinese and is not rebuilt; its next count already has to use the new
    // language.
    script->setBody("G");
    EXPECT_EQ(view->characterCountLabel()->text(), "1 character");
    script->setBody("Go");
    EXPECT_EQ(view->characterCountLabel()->text(), "2 characters");
}

TEST_F(ScriptEditorViewTest, TheBodysLinesStandSevenPixelsApartForTheEyeTheCaretAndTheMouse)
{
    const QString paragraph = QStringLiteral("Good evening, and welcome to this year's launch. ").repeated(6);
    auto script = addScript("Keynote", "One\nTwo\n" + paragraph);
    auto view = viewFor(script, false);
    QPlainTextEdit* body = view->bodyEditor();
    QAbstractTextDocumentLayout* layout = body->document()->documentLayout();
    const QTextBlock one = body->document()->firstBlock();
    const QTextBlock two = one.next();
    const QTextBlock wrapped = two.next();
    // This is the height of the line alone. The spacing comes on top of it in the block's height
    // and in the distance between lines.
    const qreal lineHeight = one.layout()->lineAt(0).height();
    const qreal spacing = ScriptEditorView::bodyLineSpacing;
    EXPECT_EQ(spacing, 7);

    // Between paragraphs and between the lines of one.
    EXPECT_DOUBLE_EQ(layout->blockBoundingRect(one).height(), lineHeight + spacing);
    // Gives the caret's top edge in the viewport. The tests use the difference of two such values,
    // so the scroll position drops out.
    auto caretTop = [&](const QTextBlock& block, int offset) {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + offset);
        return body->cursorRect(cursor).top();
    };
    // cursorRect() is in whole pixels while the line height may be a fraction, so the expected
    // distance is rounded.
    EXPECT_EQ(caretTop(two, 0) - caretTop(one, 0), qRound(lineHeight + spacing));
    ASSERT_GT(wrapped.layout()->lineCount(), 1) << "the paragraph wraps";
    // Reads the lines afresh at each call, because typing lays the paragraph out again and
    // replaces them.
    auto lineGap = [&] { return wrapped.layout()->lineAt(1).y() - wrapped.layout()->lineAt(0).y(); };
    EXPECT_DOUBLE_EQ(lineGap(), wrapped.layout()->lineAt(0).height() + spacing);

    // A click on the second paragraph's line puts the caret there.
    const QRect second = body->cursorRect(QTextCursor(two));
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(second.left() + 1, second.center().y()));
    // Blocks are numbered from 0, so 1 is the second paragraph.
    EXPECT_EQ(body->textCursor().blockNumber(), 1);

    // Typing lays the paragraph out afresh; its lines keep their room.
    QTextCursor end(wrapped);
    end.movePosition(QTextCursor::EndOfBlock);
    body->setTextCursor(end);
    QTest::keyClicks(body, " And thank you.");
    EXPECT_DOUBLE_EQ(lineGap(), wrapped.layout()->lineAt(0).height() + spacing);
    EXPECT_EQ(script->body(), "One\nTwo\n" + paragraph + " And thank you.");

    // A long script scrolls all the way to its last line, caret in view.
    QStringList lines;
    // 120 lines are far more than a window 560 pixels high can show. If the scroll range left out
    // the spacing, the last line could not be brought into view.
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    script->setBody(lines.join('\n'));
    body->setFocus();
    QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QRect caret = body->cursorRect();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), body->viewport()->height());
    EXPECT_EQ(body->verticalScrollBar()->value(), body->verticalScrollBar()->maximum());
}

// A line with no break opportunity wraps anywhere at the field's width,
// and however long a line is, the editor lays it out a bounded block at a
// time: the text stays exactly as typed.
TEST_F(ScriptEditorViewTest, ALongLineWrapsAnywhereAndIsLaidOutABoundedBlockAtATime)
{
    constexpr qsizetype piece = ScriptBodyEditor::pieceLength;
    // The piece has 16 characters, so the word is more than 3 * piece long and needs at least four
    // blocks. The words below have 27 characters a time and come to more than 2 * piece, at least
    // three blocks. With the empty line and "Second line" that makes nine or more.
    const QString word = QStringLiteral("QmFzZTY0IGJsb2Ig").repeated(3 * piece / 16 + 7);
    const QString words = QStringLiteral("ordinary words of a speech ").repeated(2 * piece / 27 + 5);
    const QString body = word + "\n\nSecond line\n" + words;
    auto script = addScript("Blob", body);
    auto view = viewFor(script, false);
    QPlainTextEdit* editor = view->bodyEditor();
    QTextDocument* document = editor->document();

    EXPECT_EQ(document->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QTextBlock first = document->firstBlock();
    // The plain text layout works lazily. Asking for the rectangle lays the block out; before that
    // its line count means nothing.
    document->documentLayout()->blockBoundingRect(first);
    EXPECT_GT(first.layout()->lineCount(), 1) << "the word wraps at the field's width";
    // length() includes the separator that ends the block, hence the minus one.
    for (QTextBlock block = first; block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, piece) << "block " << block.blockNumber();
    EXPECT_GT(document->blockCount(), 5) << "the long lines take several blocks";
    // bodyText() has to join the blocks of one long line without a break, while a real line break
    // stays a \n.
    EXPECT_EQ(static_cast<ScriptBodyEditor*>(editor)->bodyText(), body);

    // The scroll bar stands for every row of the text before the rows out
    // of view are laid out, within a fair guess.
    QScrollBar* bar = editor->verticalScrollBar();
    // QPlainTextEdit scrolls in rows, so the maximum plus one page is the number of rows it
    // expects. This must be read before the loop below lays out all blocks and makes the guess
    // exact.
    const int scrolled = bar->maximum() + bar->pageStep();
    int rows = 0;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block);
        rows += block.layout()->lineCount();
    }
    // An estimate is enough here: up to 30 percent off in either direction is accepted.
    EXPECT_NEAR(double(scrolled) / rows, 1.0, 0.3) << scrolled << " rows scrolled for " << rows;
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(editor->cursorRect().top(), 0) << "the end of the text in view";

    // A paste of a long line is held the same way.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    // The leading \n starts a new line, so the pasted word is cut up on its own and does not run
    // on from the last one.
    QApplication::clipboard()->setText("\n" + word);
    editor->paste();
    for (QTextBlock block = first; block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, piece) << "block " << block.blockNumber();
    EXPECT_EQ(script->body(), body + "\n" + word);
}

// Where one line goes on in the next block, keys step, delete, break the
// line and copy as between any two characters, and undo gives the text back.
TEST_F(ScriptEditorViewTest, KeysActOnTheTextAcrossTheBlocksOfOneLine)
{
    constexpr int piece = int(ScriptBodyEditor::pieceLength);
    QString body;
    // The text ends up piece + 40 characters long, one full block and one of 40. Running through
    // the alphabet keeps neighbours different, so a lost, doubled or swapped character shows.
    for (int i = 0; body.size() < piece + 40; ++i)
        body += QChar(u'a' + i % 26);
    auto script = addScript("Blob", body);
    auto view = viewFor(script, false);
    QPlainTextEdit* editor = view->bodyEditor();
    ASSERT_EQ(editor->document()->blockCount(), 2);
    ASSERT_EQ(editor->document()->firstBlock().length() - 1, piece);

    // Document positions: the first block ends at piece, the second starts
    // at piece + 1; both stand for the text offset piece.
    struct Case {
        const char* name;
        // A position in the document, not in the text. From the second block on it is one ahead of
        // the text offset, because the block boundary takes up a position.
        int position;
        QList<QPair<int, Qt::KeyboardModifiers>> keys;
        QString expected;
    };
    const QString typed = body.left(piece) + "!" + body.mid(piece);
    // In the second block position piece + 6 is text offset piece + 5, where that case expects its
    // break. The boundary must not cost a key press: one Left from the second block's start lands
    // before the character at piece - 1, and three Deletes from piece - 2 remove the characters
    // piece - 2, piece - 1 and piece.
    const Case cases[] = {
        { "backspace at the second block's start", piece + 1, { { Qt::Key_Backspace, {} } },
            body.left(piece - 1) + body.mid(piece) },
        { "delete at the first block's end", piece, { { Qt::Key_Delete, {} } },
            body.left(piece) + body.mid(piece + 1) },
        { "right from the first block's end", piece, { { Qt::Key_Right, {} }, { Qt::Key_Exclam, {} } },
            body.left(piece + 1) + "!" + body.mid(piece + 1) },
        { "left from the second block's start", piece + 1, { { Qt::Key_Left, {} }, { Qt::Key_Exclam, {} } },
            body.left(piece - 1) + "!" + body.mid(piece - 1) },
        { "typed at the boundary", piece + 1, { { Qt::Key_Exclam, {} } }, typed },
        { "return at the second block's start", piece + 1, { { Qt::Key_Return, {} }, { Qt::Key_Exclam, {} } },
            body.left(piece) + "\n!" + body.mid(piece) },
        { "return at the first block's end", piece, { { Qt::Key_Return, {} }, { Qt::Key_Exclam, {} } },
            body.left(piece) + "\n!" + body.mid(piece) },
        { "return inside the second block", piece + 6, { { Qt::Key_Return, {} } },
            body.left(piece + 5) + "\n" + body.mid(piece + 5) },
        { "the first block's end deleted back to it", piece - 2,
            { { Qt::Key_Delete, {} }, { Qt::Key_Delete, {} }, { Qt::Key_Delete, {} } },
            body.left(piece - 2) + body.mid(piece + 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextCursor cursor(editor->document());
        cursor.setPosition(c.position);
        editor->setTextCursor(cursor);
        for (const auto& [key, modifiers] : c.keys) {
            // Key_Exclam stands for typing the character "!"; the other entries are sent as key
            // presses with their modifiers.
            if (key == Qt::Key_Exclam)
                QTest::keyClicks(editor, "!");
            else
                QTest::keyClick(editor, Qt::Key(key), modifiers);
        }
        EXPECT_EQ(script->body(), c.expected);
        // An edit near the boundary may take several undo steps, so undo runs until none is left.
        // The next case relies on having the original text back.
        while (editor->document()->isUndoAvailable())
            editor->undo();
        EXPECT_EQ(script->body(), body);
    }

    // A block emptied goes, and the line is one block again.
    QTextCursor rest(editor->document()->lastBlock());
    // Selects all 40 characters of the second block, so that one Backspace empties it.
    rest.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(rest);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(script->body(), body.left(piece));
    EXPECT_EQ(editor->document()->blockCount(), 1);
    // The line is exactly full at this point, so the new character goes one past the limit of a
    // block.
    QTest::keyClicks(editor, "!");
    EXPECT_EQ(script->body(), body.left(piece) + "!");
    while (editor->document()->isUndoAvailable())
        editor->undo();
    // The positions used below need the full text with its boundary, so the test stops here if
    // undo did not restore it.
    ASSERT_EQ(script->body(), body);

    // A selection over the boundary copies the characters on both sides.
    QTextCursor selection(editor->document());
    selection.setPosition(piece - 2);
    // From piece - 2 to piece + 3 are five document positions, but one of them is the block
    // boundary. That leaves four characters, and the clipboard must hold them without a line
    // break.
    selection.setPosition(piece + 3, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    editor->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), body.mid(piece - 2, 4));
    editor->cut();
    EXPECT_EQ(script->body(), body.left(piece - 2) + body.mid(piece + 2));
}

TEST_F(ScriptEditorViewTest, AFailedSaveRaisesTheAlertAndRetryButton)
{
    auto script = addScript("Keynote", "Hello");
    auto view = viewFor(script, false);
    EXPECT_FALSE(view->retryButton()->isVisibleTo(view.get()));
    // The caret is not moved, so it stays at the start and the "!" goes in front of the text; the
    // last check therefore expects "!Hello".
    view->bodyEditor()->setFocus();
    QTest::keyClicks(view->bodyEditor(), "!");
    failNextSave("disk full");
    scheduler.advance(0.45);
    EXPECT_TRUE(view->retryButton()->isVisibleTo(view.get()));
    EXPECT_EQ(view->saveStateLabel()->text(), "保存失败");
    EXPECT_EQ(view->operationErrorAlert()->message(),
        wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    view->operationErrorAlert()->dismiss();
    // Dismissing clears the message but not the failed state, so the retry button is still there
    // to be clicked.
    EXPECT_FALSE(view->controller().saveError().has_value()) << "dismissing the alert clears the message";
    QTest::mouseClick(view->retryButton(), Qt::LeftButton);
    EXPECT_EQ(view->saveStateLabel()->text(), "已保存");
    EXPECT_FALSE(view->retryButton()->isVisibleTo(view.get()));
    EXPECT_EQ(stored(script->id())->body(), "!Hello");
}

TEST_F(ScriptEditorViewTest, ClosingTheWindowKeepsAKeystrokeTypedJustBefore)
{
    auto script = addScript("Keynote", "Hello");
    auto view = viewFor(script, false);
    view->bodyEditor()->setFocus();
    view->bodyEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->bodyEditor(), "?");
    // Too short for the timed save, so closing the window has to store the keystroke.
    scheduler.advance(0.1);
    view->close();
    EXPECT_EQ(stored(script->id())->body(), "Hello?");
}

// Another copy of the program deletes the script for good while it is open
// here. Whether the editor's own save or another save of the window finds
// the row gone first, the editor never reads "已保存" for text that is stored
// nowhere: it says why in the interface language, saves no more, and closes
// once the message is dismissed.
TEST_F(ScriptEditorTest, AScriptDeletedForGoodElsewhereIsReportedAndLetGo)
{
    struct Case {
        const char* language;
        // True when the window's context saves before the editor's wait ends, so that the editor
        // is not the first to find the row gone.
        bool windowSavesFirst;
        const char* sentence;
    };
    const Case cases[] = {
        { "zh-Hans", false, "这一项已不在资料库中，可能已在另一个 Lunavek 中被删除。" },
        { "en", true, "This item is no longer in the library; it may have been deleted in another copy of Lunavek." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Lives inside the loop, so each case has its own language and gives it up before the next
        // one starts.
        test::ScopedAppLanguage language(c.language);
        auto script = addScript("Keynote", "Hello");
        auto editor = editorFor(script);
        QSignalSpy dismissed(editor.get(), &ScriptEditorController::dismissRequested);
        // Deletes the row straight in the database file. The context is not told and still holds
        // the script as a stored object.
        ASSERT_TRUE(test::sqliteExecute(path, "DELETE FROM ScriptItem WHERE title = 'Keynote'"));

        script->setBody("Hello there");
        if (c.windowSavesFirst) {
            // This save fails on the missing row. The editor must still report the loss in its own
            // save afterwards and not take the text for saved.
            EXPECT_FALSE(context().save().has_value());
        }
        scheduler.advance(0.45);
        EXPECT_EQ(editor->saveState(), SaveState::failed);
        EXPECT_EQ(editor->saveError(), QString::fromUtf8(c.sentence));
        EXPECT_EQ(dismissed.count(), 0) << "the message is read first";

        script->setBody("Hello there, and welcome");
        // A whole second is more than the save wait, so a save still scheduled would show here,
        // either in the state or as a row created again.
        scheduler.advance(1);
        EXPECT_EQ(editor->saveState(), SaveState::failed);
        EXPECT_FALSE(stored(script->id()));

        // Does what dismissing the alert does in the view: it clears the message. That is the
        // moment the editor asks to be closed.
        editor->setSaveError(std::nullopt);
        EXPECT_EQ(dismissed.count(), 1);
        // The leaving step normally stores unsaved text. For a script deleted for good it must not
        // bring the row back.
        editor->handleDisappear();
        EXPECT_FALSE(stored(script->id()));
    }
}
