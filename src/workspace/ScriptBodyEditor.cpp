#include "workspace/ScriptBodyEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace lunavek {

namespace {

// Marks a block that goes on with the line of the block before it.
constexpr int continuesLineProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat blockFormat(bool continuesLine)
{
    QTextBlockFormat format;
    if (continuesLine)
        format.setProperty(continuesLineProperty, true);
    return format;
}

// The body's layout: QPlainTextEdit's own, which lays out only the blocks it
// shows and so stays quick on a long script, with room after every line.
// That layout ignores the block format's line height, so the lines of a
// block are moved down here each time it has been laid out afresh, and the
// rectangle of each block but the last, which the editor paints, scrolls and
// hit-tests by, grows by the room after its last line.
class SpacedPlainTextLayout final : public QPlainTextDocumentLayout {
public:
    SpacedPlainTextLayout(QTextDocument* document, qreal spacing)
        : QPlainTextDocumentLayout(document), m_spacing(spacing)
    {
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (!block.isVisible() || rect.isNull())
            return rect;
        QTextLayout* layout = block.layout();
        if (layout->lineCount() > 1 && !isSpaced(*layout)) {
            qreal y = layout->lineAt(0).y();
            for (int i = 0; i < layout->lineCount(); ++i) {
                QTextLine line = layout->lineAt(i);
                line.setPosition(QPointF(line.x(), y));
                y += advance(line);
            }
            rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        }
        if (block.next().isValid())
            rect.setHeight(rect.height() + m_spacing);
        return rect;
    }

private:
    // How far the next line starts below this one: as the plain layout
    // steps, and the room after it.
    qreal advance(const QTextLine& line) const
    {
        return line.height() + (line.leading() < 0 ? qCeil(line.leading()) : 0) + m_spacing;
    }
    // Whether the lines already stand apart (the plain layout sets them
    // edge to edge, all at once).
    bool isSpaced(const QTextLayout& layout) const
    {
        const QTextLine first = layout.lineAt(0);
        return qAbs(layout.lineAt(1).y() - (first.y() + advance(first))) < 0.5;
    }

    qreal m_spacing;
};

// Where the block of line that starts at from ends: pieceLength characters
// on, moved back to just after a space close before, or else to the nearest
// character boundary before.
qsizetype pieceEnd(QStringView line, qsizetype from)
{
    const qsizetype limit = from + ScriptBodyEditor::pieceLength;
    if (limit >= line.size())
        return line.size();
    constexpr qsizetype nearby = 512;
    for (qsizetype at = limit; at > limit - nearby; --at) {
        if (line.at(at - 1).isSpace())
            return at;
    }
    constexpr qsizetype around = 64;
    const qsizetype start = limit - around;
    const qsizetype length = qMin(line.size() - start, 2 * around);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line.constData() + start, length);
    graphemes.setPosition(around);
    const qsizetype boundary = graphemes.isAtBoundary() ? around : graphemes.toPreviousBoundary();
    if (boundary > 0)
        return start + boundary;
    return line.at(limit - 1).isHighSurrogate() ? limit + 1 : limit;
}

} // namespace

ScriptBodyEditor::ScriptBodyEditor(qreal lineSpacing, QWidget* parent) : QPlainTextEdit(parent)
{
    auto* body = new QTextDocument(this);
    body->setDocumentLayout(new SpacedPlainTextLayout(body, lineSpacing));
    setDocument(body);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Every line wraps at the width: nothing lies to the side.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ScriptBodyEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    estimateRows();
}

void ScriptBodyEditor::estimateRows()
{
    // The editor counts a block it has not laid out as one row; a long one
    // counts here as the rows its characters would take at an average
    // width, so the scroll bar stands for the whole text from the start.
    const qreal perRow = viewport()->width() / QFontMetricsF(font()).averageCharWidth();
    if (perRow < 1)
        return;
    bool changed = false;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.length() <= perRow || !block.isVisible() || block.layout()->lineCount() > 0)
            continue;
        const int rows = qCeil(block.length() / perRow);
        if (rows != block.lineCount()) {
            block.setLineCount(rows);
            changed = true;
        }
    }
    if (changed) {
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        emit layout->documentSizeChanged(layout->documentSize());
    }
}

bool ScriptBodyEditor::continuesLine(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(continuesLineProperty);
}

QString ScriptBodyEditor::bodyText() const
{
    if (m_heldInPieces)
        return textBetween(0, document()->characterCount() - 1);
    // Every block a line of its own: the document's text as it stands, its
    // breaks as line feeds.
    QString text = document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

QString ScriptBodyEditor::textBetween(int from, int to) const
{
    // Read on every keystroke: the blocks are walked in order, their
    // formats told apart by index, with no lookup of a block's position.
    QHash<int, bool> continuing;
    const auto goesOn = [&continuing](const QTextBlock& block) {
        auto known = continuing.constFind(block.blockFormatIndex());
        if (known == continuing.constEnd())
            known = continuing.insert(block.blockFormatIndex(), continuesLine(block));
        return *known;
    };
    QString text;
    text.reserve(qMax(0, to - from));
    QTextBlock block = document()->findBlock(from);
    for (int position = block.position(); block.isValid() && position <= to;
         position += block.length(), block = block.next()) {
        if (position > from && !goesOn(block))
            text += QLatin1Char('\n');
        const int start = qMax(from, position) - position;
        const int end = qMin(to, position + block.length() - 1) - position;
        if (end > start)
            text += QStringView(block.text()).mid(start, end - start);
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void ScriptBodyEditor::setBodyText(const QString& text)
{
    QTextDocument* body = document();
    body->setUndoRedoEnabled(false);
    QTextCursor cursor(body);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setCharFormat(QTextCharFormat());
    m_heldInPieces = false;
    insertText(cursor, text);
    cursor.endEditBlock();
    body->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(body));
    estimateRows();
}

void ScriptBodyEditor::insertText(QTextCursor& cursor, const QString& text)
{
    if (insertPieces(cursor, text))
        m_heldInPieces = true;
}

bool ScriptBodyEditor::insertPieces(QTextCursor& cursor, const QString& text)
{
    // The breaks a text cursor would make blocks of are line feeds.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : lines) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1)
            c = QLatin1Char('\n');
    }
    bool first = true;
    bool cut = false;
    for (const QStringView line : QStringView(lines).tokenize(QLatin1Char('\n'))) {
        if (!first)
            cursor.insertBlock(blockFormat(false));
        first = false;
        for (qsizetype at = 0; at < line.size();) {
            if (at > 0) {
                cursor.insertBlock(blockFormat(true));
                cut = true;
            }
            const qsizetype end = pieceEnd(line, at);
            cursor.insertText(line.mid(at, end - at).toString());
            at = end;
        }
    }
    return cut;
}

void ScriptBodyEditor::keyPressEvent(QKeyEvent* event)
{
    // Between two blocks of one line there is no character: a key that
    // steps or deletes across it acts on the character beyond.
    QTextCursor cursor = textCursor();
    const bool extending = event->modifiers() & Qt::ShiftModifier;
    const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!isReadOnly() && (deleting ? !cursor.hasSelection() : !cursor.hasSelection() || extending)) {
        const auto mode = extending && !deleting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Left) && cursor.atBlockStart()
            && continuesLine(cursor.block())) {
            cursor.movePosition(QTextCursor::PreviousCharacter, mode);
            setTextCursor(cursor);
        } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Right) && cursor.atBlockEnd()
            && continuesLine(cursor.block().next())) {
            cursor.movePosition(QTextCursor::NextCharacter, mode);
            setTextCursor(cursor);
        }
    }
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    if (document()->revision() == revision)
        return;
    // A line break typed starts a line of its own, never a block that goes
    // on with the one before.
    cursor = textCursor();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cursor.atBlockStart()
        && continuesLine(cursor.block())) {
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(blockFormat(false));
        cursor.endEditBlock();
    }
    closeEmptyPiece();
}

void ScriptBodyEditor::closeEmptyPiece()
{
    const QTextBlock current = textCursor().block();
    for (const QTextBlock& block : { current.previous(), current, current.next() }) {
        if (!block.isValid() || block.length() > 1)
            continue;
        QTextCursor cursor(block);
        if (continuesLine(block.next())) {
            // The next block joins this empty one, which keeps its place
            // (a line of its own or not).
            const QTextBlockFormat kept = block.blockFormat();
            cursor.joinPreviousEditBlock();
            cursor.deleteChar();
            cursor.setBlockFormat(kept);
            cursor.endEditBlock();
            return;
        }
        if (continuesLine(block)) {
            cursor.joinPreviousEditBlock();
            cursor.deletePreviousChar();
            cursor.endEditBlock();
            return;
        }
    }
}

QMimeData* ScriptBodyEditor::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void ScriptBodyEditor::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertText(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    closeEmptyPiece();
    estimateRows();
    ensureCursorVisible();
}

} // namespace lunavek
