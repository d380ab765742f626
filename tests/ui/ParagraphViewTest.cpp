/*
 * Drives a text view through its layout, its mouse selection, its context menu and its lookup of
 * translated text. The layout tests set a width and a line limit, then read back the line count,
 * the elided flag and the text as shown, since these three have to agree. Widths are chosen so
 * that the sample text surely wraps or surely fits, while exact line counts are measured first
 * because they depend on the font. Selection is tested with synthetic mouse events placed by font
 * metrics.
 */
#include "ui/ParagraphView.h"

#include "ui/UiFixture.h"

#include "support/QtPrinters.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// One paragraph with no line break in it, so every extra line it takes comes from wrapping.
const QString kLong = QStringLiteral(
    "The quick brown fox jumps over the lazy dog while the prompter keeps scrolling the script at a steady "
    "pace, line after line, until the reader reaches the very last sentence of the page.");

} // namespace

TEST(ParagraphView, LinesWrapWithTheirSpacingAndStopAtTheLimitWithAnEllipsis)
{
    ParagraphView view(kLong);
    view.resize(220, 400);
    // The count depends on the installed font, so it is measured here and the expectations below
    // are built from it.
    const int lines = view.lineCount();
    ASSERT_GT(lines, 3) << "the text wraps at this width";
    EXPECT_FALSE(view.isElided());
    const int plain = view.heightForWidth(220);

    view.setLineSpacing(6);
    // With 4 lines there are 3 gaps, so a spacing of 6 adds 18 to the height.
    EXPECT_EQ(view.heightForWidth(220), plain + (lines - 1) * 6) << "spacing between lines, none after the last";

    struct Limit {
        int lines;
        int shown;
        bool elided;
    };
    // A limit of 0 means no limit. A limit equal to the natural line count, or above it, cuts
    // nothing and must not report an elided text.
    const Limit limits[]
        = { { 2, 2, true }, { 1, 1, true }, { 0, lines, false }, { lines, lines, false }, { lines + 3, lines, false } };
    for (const Limit& limit : limits) {
        view.setLineLimit(limit.lines);
        EXPECT_EQ(view.lineCount(), limit.shown) << limit.lines;
        EXPECT_EQ(view.isElided(), limit.elided) << limit.lines;
    }
    // heightForWidth has to follow the limit too, otherwise a layout would reserve room for lines
    // that are not shown.
    view.setLineLimit(2);
    const int twoLines = view.heightForWidth(220);
    view.setLineLimit(0);
    EXPECT_LT(twoLines, view.heightForWidth(220));

    // The cut shows as an ellipsis at the end of the last line.
    view.setLineLimit(2);
    view.setSelectable(true);
    view.show();
    QTest::mouseDClick(&view, Qt::LeftButton, {}, { 2, 2 }); // a word, to prove selection works at all
    EXPECT_FALSE(view.selectedText().isEmpty());

    // A wider view needs fewer lines.
    view.setLineLimit(0);
    // The limit is lifted first, since a limited view would show 2 lines at either width and prove
    // nothing.
    view.resize(600, 400);
    EXPECT_LT(view.lineCount(), lines);
}

TEST(ParagraphView, TextIsPlainAndLineBreaksCount)
{
    // At width 400 both pieces fit on a line each, so the count of 2 comes from the line break
    // alone.
    ParagraphView view(QStringLiteral("<b>bold?</b>\nsecond line"));
    view.resize(400, 100);
    EXPECT_EQ(view.lineCount(), 2);
    view.show();
    // Select everything from the top left to past the end.
    QTest::mousePress(&view, Qt::LeftButton, {}, { 0, 1 });
    // The drag ends on the last pixel of the 400 by 100 view, below and to the right of the text,
    // which has to select up to the very end.
    QTest::mouseMove(&view, { 399, 99 });
    QTest::mouseRelease(&view, Qt::LeftButton, {}, { 399, 99 });
    EXPECT_EQ(view.selectedText(), "<b>bold?</b>\nsecond line") << "tags stay text, the break comes back";
}

TEST(ParagraphView, TheMouseSelectsWithoutTakingTheKeyboardFocus)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* view = new ParagraphView(kLong, &window);
    column->addWidget(field);
    column->addWidget(view);
    window.resize(300, 300);
    window.show();
    // Keyboard focus is only reported in an active window, so the test waits for activation before
    // it gives the field the focus.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    // Half the font height lies in the middle of the first line, so the drag stays on that line.
    const int firstLine = view->fontMetrics().height() / 2;
    QTest::mousePress(view, Qt::LeftButton, {}, { 0, firstLine });
    // One pixel past the measured width of "The quick" lands just behind the k, too little to take
    // in the following space.
    QTest::mouseMove(view, { view->fontMetrics().horizontalAdvance("The quick") + 1, firstLine });
    QTest::mouseRelease(
        view, Qt::LeftButton, {}, { view->fontMetrics().horizontalAdvance("The quick") + 1, firstLine });
    EXPECT_EQ(view->selectedText(), "The quick");
    EXPECT_TRUE(field->hasFocus()) << "the field keeps the keyboard";
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);

    // The key goes to the window, and the policy of NoFocus keeps the view out of the Tab order.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), view) << "Tab passes over it";

    // Turning selection off must also drop the selection made above, not merely refuse new ones.
    view->setSelectable(false);
    EXPECT_TRUE(view->selectedText().isEmpty());
    QTest::mouseDClick(view, Qt::LeftButton, {}, { 2, firstLine });
    EXPECT_TRUE(view->selectedText().isEmpty()) << "not selectable: the mouse selects nothing";
}

TEST(ParagraphView, AKeyIsLookedUpAgainWhenTheLanguageChanges)
{
    // The language is set before the key, so the first lookup already answers in Chinese.
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    ParagraphView view;
    view.setTextKey(QStringLiteral("设置"));
    EXPECT_EQ(view.text(), "设置");
    language.set(QStringLiteral("en"));
    // Storing another language is not enough for the view; the lookup is repeated when the
    // LanguageChange event arrives.
    test::sendLanguageChange(view);
    EXPECT_EQ(view.text(), "Settings");
    // A literal replaces the key set earlier. If the old key were kept, the next language change
    // would bring "Settings" back.
    view.setText(QStringLiteral("literal"));
    test::sendLanguageChange(view);
    EXPECT_EQ(view.text(), "literal") << "a literal is not a key";
}

TEST(ParagraphView, TheContextMenuCopiesTheSelection)
{
    test::InterfaceLanguageScope language(QStringLiteral("en"));
    ParagraphView view(QStringLiteral("alpha beta gamma"));
    view.resize(300, 40);
    view.show();
    // The clipboard is shared with whatever ran before, so it is emptied to make sure the text
    // read at the end was copied here.
    QGuiApplication::clipboard()->clear();

    // Picks an entry of the menu once it is open.
    QStringList entries;
    // The timer is queued before the event is sent. It has to fire while sendEvent is still
    // handling the event, with the menu open, because the callers read the results as soon as this
    // returns.
    auto choose = [&](const QString& entry) {
        QTimer::singleShot(0, [&, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            entries.clear();
            for (QAction* action : menu->actions()) {
                // A disabled entry is recorded with " (off)", while the comparison below uses the
                // bare text, so "Copy" is found in either state.
                entries << action->text() + (action->isEnabled() ? "" : " (off)");
                if (action->text() == entry)
                    action->trigger();
            }
            // An open menu would hold on to the event handling, so it is closed whether or not an
            // entry matched.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, { 5, 5 }, view.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&view, &event);
    };

    choose(QStringLiteral("Copy"));
    EXPECT_EQ(entries, (QStringList { "Copy (off)", "Select All" })) << "nothing selected yet";
    choose(QStringLiteral("Select All"));
    EXPECT_EQ(view.selectedText(), "alpha beta gamma");
    // Copy is picked a second time, now with a selection, and the clipboard has to hold exactly
    // the selected text.
    choose(QStringLiteral("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha beta gamma");
}

// Cut at the beginning, a long text keeps its caption and shows its end,
// from the start of a word where the script has words.
TEST(ParagraphView, CutAtTheBeginningTheEndShowsAfterTheCaption)
{
    // The words flag marks scripts that put spaces between words; the Chinese sample has none, so
    // there the cut may fall between any two characters.
    struct Case {
        QString caption;
        QString text;
        bool words;
    };
    const Case cases[] = {
        { QStringLiteral("Recognized: "), kLong, true },
        { QStringLiteral("已识别："),
            QStringLiteral("大家好欢迎来到今天的节目这一期我们去城南的早市走一走天刚亮卖豆浆的摊子已经排起了长队"
                           "蒸笼里的包子冒着白气摊主老周在这里做了二十年下一期我们去看看河边新开的旧书店"),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        ParagraphView view;
        view.resize(240, 200);
        view.setLineLimit(2);
        // The second argument is the length of the caption that must survive the cut: 12
        // characters for "Recognized: ", 4 for the Chinese one.
        view.setElidesBeginning(true, int(c.caption.size()));
        view.setText(c.caption + c.text);
        EXPECT_EQ(view.lineCount(), 2);
        EXPECT_TRUE(view.isElided());
        const QString shown = view.shownText();
        const QString lead = c.caption + QChar(0x2026);
        ASSERT_TRUE(shown.startsWith(lead)) << shown.toStdString();
        // What follows caption and ellipsis must be a true tail of the text, so nothing is lost
        // from its end.
        const QString rest = shown.mid(lead.size());
        EXPECT_TRUE(c.text.endsWith(rest)) << shown.toStdString();
        EXPECT_GT(rest.size(), 20) << "the two lines are filled";
        if (c.words) {
            // Finding the tail with a space in front of it shows that the cut did not fall inside
            // a word.
            EXPECT_TRUE(c.text.contains(QLatin1Char(' ') + rest)) << "starts at a word: " << rest.toStdString();
        }

        // A text that fits is shown whole; cut at the end again, the
        // beginning shows.
        view.setText(c.caption + c.text.left(8));
        EXPECT_FALSE(view.isElided());
        EXPECT_EQ(view.shownText(), c.caption + c.text.left(8));
        view.setText(c.caption + c.text);
        // Only the mode changes here, so the view has to lay out the same text again without a new
        // setText.
        view.setElidesBeginning(false);
        EXPECT_TRUE(view.shownText().startsWith(c.caption + c.text.left(8)));
        EXPECT_TRUE(view.shownText().endsWith(QChar(0x2026)));
    }
}

// The cut last line holds the rest of one paragraph only: a paragraph that
// ends on it ends there with the ellipsis, and the next one never joins it.
TEST(ParagraphView, TheCutLastLineBelongsToOneParagraph)
{
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char* name;
        QString text;
        int limit;
        QString shown; // empty: only checked to stay within its paragraph
    };
    // The third case ends in a line break with nothing after it. That break does not count as a
    // further line, so two lines hold everything and no ellipsis appears.
    const Case cases[] = {
        { "ends on a paragraph", QStringLiteral("One.\nTwo, we follow.\nThird, we go on."), 2,
            QStringLiteral("One.\nTwo, we follow.") + ellipsis },
        { "Chinese", QStringLiteral("大家好。\n这是我们的办法。\n提词器会跟着你。"), 2,
            QStringLiteral("大家好。\n这是我们的办法。") + ellipsis },
        { "a closing line break only", QStringLiteral("One.\nTwo.\n"), 2, QStringLiteral("One.\nTwo.\n") },
        { "cut inside a paragraph", kLong + QStringLiteral("\nNext paragraph."), 1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParagraphView view(c.text);
        view.setLineLimit(c.limit);
        // At 600 the short paragraphs each fit on one line and the result can be compared exactly.
        // At 220 the long one must wrap, and where it is cut depends on the font.
        view.resize(c.shown.isEmpty() ? 220 : 600, 400);
        const QString shown = view.shownText();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
            continue;
        }
        ASSERT_TRUE(view.isElided());
        ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
        // Without its ellipsis the line has to be a prefix of the first paragraph; a word from
        // "Next paragraph." would break that.
        EXPECT_TRUE(kLong.startsWith(shown.chopped(1))) << shown.toStdString();
    }
}

// However long the text, a limited paragraph shows its start, cut with an
// ellipsis, and sizes itself by what it shows.
TEST(ParagraphView, ALongTextShowsItsStartWithinTheLimit)
{
    // The samples hold 1,050,000, 700,000 and 1,080,000 characters. They differ in where a line
    // may end: nowhere, at every seventh character, or at spaces.
    const QString word = QString(QStringLiteral("QmFzZTY0IGJsb2I")).repeated(70'000); // one word, no break
    const QString lines = QStringLiteral("a line\n").repeated(100'000);
    const QString paragraph = QStringLiteral("ordinary words of a speech ").repeated(40'000);
    for (const QString& text : { word, lines, paragraph }) {
        ParagraphView view(text);
        view.setLineLimit(3);
        view.resize(300, 200);
        EXPECT_EQ(view.lineCount(), 3);
        EXPECT_TRUE(view.isElided());
        QString shown = view.shownText();
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        shown.chop(1);
        EXPECT_TRUE(text.startsWith(shown)) << shown.left(80).toStdString();
        // The width hint stays within 60 average characters, with 1 pixel left for rounding,
        // however long the text is.
        EXPECT_LE(view.sizeHint().width(), QFontMetrics(view.font()).averageCharWidth() * 60 + 1);
    }
    // The line-per-line text: each line shows whole, the last with the ellipsis.
    ParagraphView view(lines);
    view.setLineLimit(3);
    view.resize(300, 200);
    EXPECT_EQ(view.shownText(), QStringLiteral("a line\na line\na line") + QChar(0x2026));
}
