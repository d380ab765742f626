#pragma once

#include <QString>

#include <QtWidgets/QPlainTextEdit>

class QTextCursor;

namespace lunavek {

// The editor's body field: a plain text editor whose lines stand
// `lineSpacing` pixels apart and wrap at the field's width, anywhere in a
// word too long for a line.
//
// Its layout stays quick on any script: the editor lays out and relays out
// one block of the document at a time, so a line of the text longer than
// `pieceLength` is held in several blocks, each one after the first marked
// as going on with the line before it. The text read back (bodyText, the
// clipboard, a drag) has no break between such blocks, and the keys step and
// delete across them as across any other character boundary; on the screen
// the next block starts a new row.
class ScriptBodyEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // The most characters of one line a block holds; a longer line is cut
    // into blocks, after a space where one is near.
    static constexpr qsizetype pieceLength = 8192;

    ScriptBodyEditor(qreal lineSpacing, QWidget* parent = nullptr);

    // The text as typed: line feeds between lines, nothing between the
    // blocks of one line, every other character as it stands.
    QString bodyText() const;
    // Shows text afresh, with no undo history and the caret at the start.
    void setBodyText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether block goes on with the line of the block before it.
    static bool continuesLine(const QTextBlock& block);
    QString textBetween(int from, int to) const;
    // Inserts text at the cursor, its long lines cut into blocks.
    void insertText(QTextCursor& cursor, const QString& text);
    // The same; whether a line was cut.
    static bool insertPieces(QTextCursor& cursor, const QString& text);
    // Gives the blocks not laid out yet the rows they are likely to take.
    void estimateRows();
    // A block left empty between two blocks of one line goes away.
    void closeEmptyPiece();

    // Whether a line has been cut into blocks since the text was last set.
    bool m_heldInPieces = false;
};

} // namespace lunavek
