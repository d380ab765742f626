/*
 * Lays out, sizes and paints plain text, and lets the mouse select it. The size hints, painting,
 * hit testing and text queries go through layoutFor, which builds the lines for one width and
 * caches them in two slots, one for the widget's own width and one for a width a parent layout
 * asks about. Setters that change the text or its breaks call invalidate, which drops both slots
 * and the selection. The selection is a pair of positions in the text as shown, not in the text as
 * given, so it has meaning only together with the layout for the current width.
 */
#include "ui/ParagraphView.h"

#include "platform/i18n/Localization.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <QtWidgets/QMenu>

#include <cmath>

namespace lunavek {

// The text as laid out at one width: at most lineLimit lines, the last one
// cut with an ellipsis when the text goes on.
struct ParagraphView::Layout {
    // -1 until layoutFor sets it; the cache lookups compare against this value.
    int width = -1;
    QString shown; // what the lines hold, line breaks as U+2028
    QTextLayout text;
    int lines = 0;
    qreal height = 0;
    bool elided = false;
};

namespace {

// QTextLayout breaks a line at U+2028, not at "\n". The pair "\r\n" has to go first: replaced one
// character at a time, "a\r\nb" would get two breaks and an empty line between them.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Lays out shown in width; returns the lines made.
int layOut(QTextLayout& layout, const QString& shown, const QFont& font, Qt::Alignment alignment,
    Qt::LayoutDirection direction, int width, qreal spacing, int lineLimit, qreal& height)
{
    layout.clearLayout();
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    // Keeps the shaped text after endLayout, as paintEvent draws from this same layout again and
    // again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    int count = 0;
    height = 0;
    for (;;) {
        // A limit of 0 means no limit; the loop then runs until createLine has no text left.
        if (lineLimit > 0 && count == lineLimit)
            break;
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A widget not yet given any width still gets lines at least one pixel wide.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        height = y + line.height();
        y = height + spacing;
        ++count;
    }
    layout.endLayout();
    return count;
}

// The text with as little of its beginning (after the first `kept`
// characters) replaced by an ellipsis as lets it fit; the cut moves on to
// the start of a word when one begins within a few characters.
template <class Fits> QString withoutBeginning(const QString& text, int kept, const Fits& fits)
{
    const QString lead = text.left(kept);
    const QString ellipsis(QChar(0x2026));
    const auto candidate = [&](int from) { return lead + ellipsis + text.mid(from); };
    // Fewer characters never need more lines: the first start that fits.
    int low = kept;
    // The end of the range stands for the lead and the ellipsis alone, and is accepted without a
    // test if nothing shorter fits. With 100 characters and 10 kept, the first start tried is 55;
    // if it fits the search goes on in 10 to 55, otherwise in 56 to 100.
    int high = int(text.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fits(candidate(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    int from = low;
    constexpr int nearWord = 16;
    // The character before the cut is not a space, so the cut may lie inside a word. In "alpha
    // beta gamma" with nothing kept, a cut at 3 moves to the space at 5, and the loop below then
    // skips to 6, giving "…beta gamma". With no space in the next 16 characters the cut stays
    // where it is.
    if (from > kept && from < text.size() && !text.at(from - 1).isSpace()) {
        for (int i = from; i < text.size() && i < from + nearWord; ++i) {
            if (text.at(i).isSpace()) {
                from = i;
                break;
            }
        }
    }
    while (from < text.size() && text.at(from).isSpace())
        ++from;
    return candidate(from);
}

// Where a cut of text after at most length characters keeps every
// surrogate pair whole.
qsizetype wholeCharacters(const QString& text, qsizetype length)
{
    if (length >= text.size())
        return text.size();
    // The last character kept is the first half of a pair, so its second half is taken too: a
    // length of 5 becomes 6.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        ++length;
    return length;
}

// The width of text on one line, measured only as far as cap: a longer
// line is as good as cap wide, however long it goes on.
int advanceUpTo(const QFontMetrics& metrics, QStringView text, int cap)
{
    // Measured in pieces, so a very long line costs no more than the pieces needed to reach cap.
    // The result can exceed cap by part of a piece; sizeHint clamps it.
    constexpr qsizetype chunk = 256;
    int advance = 0;
    for (qsizetype at = 0; at < text.size() && advance < cap;) {
        qsizetype length = qMin(chunk, text.size() - at);
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            ++length;
        advance += metrics.horizontalAdvance(text.mid(at, length).toString());
        at += length;
    }
    return advance;
}

} // namespace

ParagraphView::ParagraphView(QWidget* parent) : ParagraphView(QString(), parent) { }

// m_text stays as given for text() and for comparisons in the setters; m_lines is the copy that
// gets laid out. Both have to change together.
ParagraphView::ParagraphView(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_lines(withLineSeparators(text))
{
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Parent layouts ask for heightForWidth when the size policy says the height depends on the
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setSelectable(true);
}

void ParagraphView::setText(const QString& text)
{
    // Cleared before the comparison, so even a literal equal to the current text stops following
    // the interface language.
    m_textKey.clear();
    if (text == m_text)
        return;
    m_text = text;
    m_lines = withLineSeparators(text);
    invalidate();
}

void ParagraphView::setTextKey(const QString& key)
{
    // On a language change key is m_textKey itself. The text is set here and not through setText,
    // which would clear the key.
    m_textKey = key;
    const QString text = appLocalizedString(key);
    if (text != m_text) {
        m_text = text;
        m_lines = withLineSeparators(text);
        invalidate();
    }
}

void ParagraphView::setLineSpacing(qreal pixels)
{
    if (qFuzzyCompare(pixels, m_lineSpacing))
        return;
    m_lineSpacing = pixels;
    invalidate();
}

void ParagraphView::setLineLimit(int lines)
{
    lines = qMax(0, lines);
    if (lines == m_lineLimit)
        return;
    m_lineLimit = lines;
    invalidate();
}

void ParagraphView::setElidesBeginning(bool elides, int kept)
{
    // Without cutting at the beginning, kept has no effect, so it is stored as 0 and a call that
    // differs only in kept causes no new layout.
    kept = elides ? qMax(0, kept) : 0;
    if (elides == m_elidesBeginning && kept == m_keptLead)
        return;
    m_elidesBeginning = elides;
    m_keptLead = kept;
    invalidate();
}

void ParagraphView::setAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    invalidate();
}

void ParagraphView::setTextColor(const QColor& color)
{
    // Colour does not move any line break, so a repaint is enough and the selection survives. An
    // invalid colour brings back the palette's.
    m_textColor = color;
    update();
}

void ParagraphView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!selectable) {
        // -1 in either position means no selection; equal positions mean an empty one.
        m_anchor = m_cursor = -1;
        update();
    }
}

QString ParagraphView::selectedText() const
{
    if (m_anchor < 0 || m_cursor < 0 || m_anchor == m_cursor)
        return {};
    // The anchor is where the press was and can lie after the cursor: pressed at 7 and dragged to
    // 3, characters 3 to 6 are returned. In a cut text the ellipsis counts as one of the
    // characters.
    const int from = qMin(m_anchor, m_cursor);
    const int to = qMax(m_anchor, m_cursor);
    QString text = layoutFor(width()).shown.mid(from, to - from);
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QString ParagraphView::shownText() const
{
    QString text = layoutFor(width()).shown;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

bool ParagraphView::isElided() const
{
    return layoutFor(width()).elided;
}

int ParagraphView::lineCount() const
{
    return layoutFor(width()).lines;
}

// The reference returned points into a cache slot. It holds until invalidate, a change of width,
// or a request for another width replaces that slot, so use it at once and don't store it.
const ParagraphView::Layout& ParagraphView::layoutFor(int width) const
{
    if (m_layout && m_layout->width == width)
        return *m_layout;
    // A width measured earlier through heightForWidth often becomes the real one. Its layout then
    // moves to the main slot instead of being made again.
    if (m_scratch && m_scratch->width == width) {
        if (width != this->width())
            return *m_scratch;
        m_layout = std::exchange(m_scratch, nullptr);
        return *m_layout;
    }
    auto layout = std::make_shared<Layout>();
    layout->width = width;
    const QString& all = m_lines;
    const QFont font = this->font();
    // Each call replaces the lines, the shown text and the height of the previous attempt; the
    // line count is returned for the caller to store.
    const auto layOutText = [&](const QString& shown, int lineLimit) {
        layout->shown = shown;
        return layOut(layout->text, layout->shown, font, m_alignment, layoutDirection(), width, m_lineSpacing,
            lineLimit, layout->height);
    };
    if (m_lineLimit == 0) {
        layout->lines = layOutText(all, 0);
    } else if (m_elidesBeginning) {
        // The end shows: the beginning after the kept lead gives way to an
        // ellipsis until the rest fits the limit.
        int lines = layOutText(all, m_lineLimit);
        // Fewer lines than the limit means that all the text was placed. At the limit, text is
        // left over when the last line ends before the end of the text.
        if (lines == m_lineLimit) {
            const QTextLine last = layout->text.lineAt(lines - 1);
            if (last.textStart() + last.textLength() < all.size()) {
                const auto fits = [&](const QString& candidate) {
                    QTextLayout probe;
                    qreal ignored = 0;
                    // Laid out without a limit, since the number of lines the candidate really
                    // needs is what counts here.
                    const int needed = layOut(
                        probe, candidate, font, m_alignment, layoutDirection(), width, m_lineSpacing, 0, ignored);
                    return needed <= m_lineLimit;
                };
                lines = layOutText(withoutBeginning(all, qMin(m_keptLead, int(all.size())), fits), m_lineLimit);
                layout->elided = true;
            }
        }
        layout->lines = lines;
    } else {
        // Only the start of the text can show. A piece of it is laid out
        // with one line more than the limit; while that extra line runs to
        // the piece's end, the breaks before it could still move, so the
        // piece grows.
        qsizetype take = qsizetype(m_lineLimit + 1) * qMax(64, width / 2);
        // With a limit of 2 and a width of 400, the first piece is 3 * 200 = 600 characters. If
        // the third line ends before character 600 the first two are settled; if not, 1200 are
        // tried, and so on up to the whole text.
        int lines = 0;
        for (;;) {
            take = wholeCharacters(all, take);
            lines = layOutText(take == all.size() ? all : all.left(take), m_lineLimit + 1);
            if (take == all.size())
                break;
            if (lines > m_lineLimit) {
                const QTextLine extra = layout->text.lineAt(m_lineLimit);
                if (extra.textStart() + extra.textLength() < take)
                    break;
            }
            take *= 2;
        }
        const int made = lines;
        lines = qMin(lines, m_lineLimit);
        const QTextLine last = layout->text.lineAt(lines - 1);
        // The piece laid out is a prefix of the text, so a position in it is the same position in
        // the whole text.
        const qsizetype start = last.isValid() ? last.textStart() : 0;
        if (lines == m_lineLimit && start + last.textLength() < all.size()) {
            // The last line shows what fits of the rest of its own paragraph
            // and an ellipsis for whatever follows; a little room keeps the
            // cut line from wrapping again.
            const QFontMetricsF metrics(font);
            const qreal room = qMax(1, width) - 1;
            QString cut;
            // The piece doubles while it fits whole with its ellipsis and its paragraph still goes
            // on, as more of it could then show. The ellipsis is added before eliding, so a
            // paragraph that fits gets one too: with a limit of 1, "Title\nBody" shows "Title…".
            for (qsizetype length = 2 * qMax<qsizetype>(last.textLength(), 32);; length *= 2) {
                const QStringView rest = QStringView(all).mid(start, length);
                const qsizetype paragraphEnd = rest.indexOf(QChar::LineSeparator);
                const bool wholeParagraph = paragraphEnd >= 0 || start + rest.size() == all.size();
                const QString shown = (paragraphEnd >= 0 ? rest.left(paragraphEnd) : rest).toString();
                cut = metrics.elidedText(shown + QChar(0x2026), Qt::ElideRight, room);
                if (wholeParagraph || cut.size() <= shown.size())
                    break;
            }
            layout->lines = layOutText(all.left(start) + cut, m_lineLimit);
            layout->elided = true;
        } else {
            // The text ends within the limit (an extra line can only be the
            // empty one after a closing line break).
            layout->lines = made > lines ? layOutText(layout->shown, m_lineLimit) : lines;
        }
    }
    // Painting and selection rely on the main slot, so a layout for another width must not
    // displace it. Such widths share the single scratch slot, where the latest one wins.
    if (width == this->width())
        m_layout = layout;
    else
        return *(m_scratch = layout);
    return *m_layout;
}

void ParagraphView::invalidate()
{
    m_layout.reset();
    m_scratch.reset();
    // The positions refer to the old shown text and could point at other characters, or past the
    // end, in the new one.
    m_anchor = m_cursor = -1;
    updateGeometry();
    update();
}

int ParagraphView::heightForWidth(int width) const
{
    // Empty text takes no height, though its layout would still hold one empty line.
    if (m_text.isEmpty())
        return 0;
    // Rounded up, so that a height of 40.3 gets 41 pixels and the last line is not clipped.
    return int(std::ceil(layoutFor(width).height));
}

QSize ParagraphView::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Unwrapped, but no wider than a comfortable measure; with a line limit
    // only the paragraphs that can show count.
    const int measure = metrics.averageCharWidth() * 60;
    int natural = 0;
    int paragraphs = 0;
    for (const QStringView line : QStringView(m_text).tokenize(QLatin1Char('\n'))) {
        natural = qMax(natural, advanceUpTo(metrics, line, measure));
        if (m_lineLimit > 0 && ++paragraphs == m_lineLimit)
            break;
    }
    // The spare pixel keeps a line that just fits from wrapping through rounding. With an average
    // character 8 wide the measure is 480: a text 200 wide asks for 201, one 1000 wide for 480.
    const int width = qMin(natural + 1, measure);
    return { width, heightForWidth(width) };
}

QSize ParagraphView::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // As narrow as a few words, as tall as the text at its preferred width:
    // a window held at its minimum still shows every allowed line.
    const QSize preferred = sizeHint();
    return { qMin(preferred.width(), metrics.averageCharWidth() * 8), preferred.height() };
}

void ParagraphView::paintEvent(QPaintEvent*)
{
    const Layout& layout = layoutFor(width());
    QPainter painter(this);
    painter.setPen(m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText));
    // The selection is laid over the text while drawing, so changing it needs a repaint but no new
    // layout.
    QList<QTextLayout::FormatRange> selections;
    if (m_anchor >= 0 && m_cursor >= 0 && m_anchor != m_cursor) {
        QTextLayout::FormatRange range;
        range.start = qMin(m_anchor, m_cursor);
        range.length = qAbs(m_cursor - m_anchor);
        range.format.setBackground(palette().color(QPalette::Highlight));
        range.format.setForeground(palette().color(QPalette::HighlightedText));
        selections << range;
    }
    layout.text.draw(&painter, QPointF(0, 0), selections);
}

void ParagraphView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A change of height alone keeps the layout and the selection. The scratch slot is left alone,
    // as it may already hold the new width.
    if (m_layout && m_layout->width != width()) {
        m_layout.reset();
        m_anchor = m_cursor = -1;
    }
}

void ParagraphView::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        if (!m_textKey.isEmpty())
            setTextKey(m_textKey);
        break;
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        // Both the font and the direction decide where lines break and how they are placed.
        invalidate();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

int ParagraphView::cursorAt(const QPoint& pos) const
{
    const Layout& layout = layoutFor(width());
    if (layout.lines == 0)
        return 0;
    for (int i = 0; i < layout.lines; ++i) {
        const QTextLine line = layout.text.lineAt(i);
        const qreal bottom = i + 1 < layout.lines ? layout.text.lineAt(i + 1).y() : line.y() + line.height();
        if (pos.y() < bottom || i + 1 == layout.lines) {
            if (pos.y() < line.y() && i == 0)
                return 0;
            // Below the text the position is its end, whatever x is, so a drag downwards selects
            // to the end.
            if (pos.y() > bottom && i + 1 == layout.lines)
                return int(layout.shown.size());
            return line.xToCursor(pos.x());
        }
    }
    return int(layout.shown.size());
}

void ParagraphView::mousePressEvent(QMouseEvent* event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Both ends at the same place clear the old selection and begin a new one.
    m_anchor = m_cursor = cursorAt(event->position().toPoint());
    update();
    event->accept();
}

void ParagraphView::mouseMoveEvent(QMouseEvent* event)
{
    // The anchor is negative when no press began a selection here, or when invalidate dropped it
    // during the drag.
    if (!m_selectable || !(event->buttons() & Qt::LeftButton) || m_anchor < 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int cursor = cursorAt(event->position().toPoint());
    if (cursor != m_cursor) {
        m_cursor = cursor;
        update();
    }
    event->accept();
}

void ParagraphView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Published once when the drag ends, not at each move.
    publishSelection();
    event->accept();
}

void ParagraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const Layout& layout = layoutFor(width());
    const int at = cursorAt(event->position().toPoint());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, layout.shown);
    words.setPosition(at);
    // In "one two" a double-click at 5 steps back to 4, while one at 4 is already at the start of
    // a word and stays; both end at 7.
    int start = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
        ? at
        : int(words.toPreviousBoundary());
    // The search for the start may have moved the finder, so it is set back before looking for the
    // end.
    words.setPosition(at);
    int end = int(words.toNextBoundary());
    // The finder returns -1 when there is no boundary on that side; the edge of the text is used
    // instead.
    if (start < 0)
        start = 0;
    if (end < 0)
        end = int(layout.shown.size());
    m_anchor = start;
    m_cursor = end;
    update();
    publishSelection();
    event->accept();
}

void ParagraphView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_selectable || m_text.isEmpty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(appLocalizedString(QStringLiteral("拷贝")));
    copy->setEnabled(!selectedText().isEmpty());
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    QAction* all = menu.addAction(appLocalizedString(QStringLiteral("全选")));
    connect(all, &QAction::triggered, this, [this] {
        // Selects what is shown: for a cut text that is the visible part with its ellipsis, not
        // the full text.
        m_anchor = 0;
        m_cursor = int(layoutFor(width()).shown.size());
        update();
        publishSelection();
    });
    // Runs until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
    event->accept();
}

void ParagraphView::publishSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = selectedText();
    // An empty selection leaves the primary selection as it was, so a plain click does not wipe
    // it. Platforms without one are passed over.
    if (!text.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

} // namespace lunavek
