#pragma once

#include <QString>
#include <QTextLayout>

#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace lunavek {

// A paragraph of plain text (never rich text: "<b>" shows as typed) that
// wraps to the width it is given, with extra space between lines and an
// optional line limit; text beyond the last allowed line is cut with an
// ellipsis at the end of the last line, which shows only its own paragraph.
// With a limit only the start of the text is laid out, however long the
// text is. Its height follows its width (heightForWidth).
//
// When selectable (the default), the mouse selects text (press and drag,
// double-click for a word) and the context menu copies it; the selection
// also goes to the X11 primary selection. It never takes the keyboard focus,
// so Tab passes over it.
//
// The text is either a literal (setText) or a localisation key
// (setTextKey), looked up again when the interface language changes.
class ParagraphView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit ParagraphView(QWidget* parent = nullptr);
    explicit ParagraphView(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextKey(const QString& key);

    // Extra pixels between two lines (default 0).
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal pixels);
    // The most lines shown; 0 (the default) shows every line.
    int lineLimit() const { return m_lineLimit; }
    void setLineLimit(int lines);
    // Where the line limit cuts a longer text: at its end (the default), or
    // at its beginning so that its end shows. Cutting at the beginning keeps
    // the first `kept` characters (a caption before the text proper), then
    // an ellipsis and as much of the end as fits, from the start of a word
    // where one is near.
    void setElidesBeginning(bool elides, int kept = 0);
    bool elidesBeginning() const { return m_elidesBeginning; }
    // Qt::AlignLeft (leading, the default), Qt::AlignHCenter or Qt::AlignRight.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    // The colour of the text; by default the palette's window text.
    void setTextColor(const QColor& color);

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    QString selectedText() const;

    // The text as the lines show it at the current width: a cut one ends in
    // its ellipsis. Line breaks as "\n".
    QString shownText() const;
    // Whether the line limit cut the text at the current width.
    bool isElided() const;
    // The lines shown at the current width.
    int lineCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Layout;
    const Layout& layoutFor(int width) const;
    void invalidate();
    int cursorAt(const QPoint& pos) const;
    void publishSelection();

    QString m_text;
    QString m_lines; // the text with its line breaks as U+2028
    QString m_textKey;
    qreal m_lineSpacing = 0;
    int m_lineLimit = 0;
    bool m_elidesBeginning = false;
    int m_keptLead = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_textColor;
    bool m_selectable = true;
    int m_anchor = -1;
    int m_cursor = -1;
    mutable std::shared_ptr<Layout> m_layout; // at the current width
    mutable std::shared_ptr<Layout> m_scratch; // at a width asked by a layout
};

} // namespace lunavek
