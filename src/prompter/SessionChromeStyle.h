#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <optional>

namespace lunavek {

// The colours, fills and small pieces the session's chrome is drawn with.
// The stage is dark whatever the desktop's appearance, so the system
// colours are fixed in their dark variants, and the translucent material
// panels of other platforms are translucent dark fills.
namespace chromeColors {

// The system's mint, yellow and orange in their dark appearance.
QColor mint();
QColor yellow();
QColor orange();
// White and black at an opacity.
QColor white(double opacity = 1.0);
QColor black(double opacity);
// The control bar's panel: a dark translucent fill over the text and the
// camera picture, with a faint light edge.
QColor barFill();
QColor barEdge();
// The ring around the button that has the keyboard focus.
QColor focusRing();

} // namespace chromeColors

// The font of a text style with digits of equal width, so that a time or a
// counter keeps its width as it counts ("00:00" as wide as "11:11"). When
// the interface font's digits differ in width, a font with tabular digits
// is put in front of it for the Latin characters; everything else still
// comes from the interface font.
QFont monospacedDigitFont(const QFont& font);

// Keeps the pointer on content drawn in front of the stage's text: presses,
// drags and clicks on it (and the wheel) go no further than it.
void keepPointer(QWidget* content);

// A symbol followed by its title in one colour (the default label style),
// or a title alone; plain text only, on one line. Like everything drawn in
// front of the stage's text, it keeps the pointer: a press, drag or click
// on it never reaches the text behind it.
class SessionLabel : public QWidget {
    Q_OBJECT
public:
    explicit SessionLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // A symbol of the symbol table, drawn at the text's height; none when empty.
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // The symbol's size in pixels; by default the font's height.
    void setSymbolSize(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int symbolExtent() const;

    QString m_text;
    QString m_symbol;
    QColor m_color = Qt::white;
    int m_symbolSize = 0;
};

// A round control of the stage: a symbol or a short text centred in a
// fixed frame on a filled circle or rounded rectangle. It never takes the
// keyboard focus, so the session's keys keep working after a click.
class SessionRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    SessionRoundButton(QSize frame, QColor fill, QWidget* parent = nullptr);

    // The face: a symbol (drawn at symbolSize) or, when the symbol is empty,
    // the text in the button's font.
    void setFace(const QString& symbol, const QString& text = {});
    QString faceSymbol() const { return m_symbol; }
    QString faceText() const { return text(); }
    void setSymbolSize(int pixels);
    void setForeground(const QColor& color);
    // Corner radius of the rounded rectangle; a circle when unset.
    void setCornerRadius(std::optional<double> radius);

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_frame;
    QColor m_fill;
    QColor m_foreground = Qt::white;
    QString m_symbol;
    int m_symbolSize = 18;
    std::optional<double> m_cornerRadius;
};

// The stage's bordered button: its title (after its icon, when it has
// one) on a translucent light fill with rounded corners, at least 28
// high. It never takes the keyboard focus.
class SessionBorderedButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 28;

    explicit SessionBorderedButton(QWidget* parent = nullptr);

    // The title's and the icon's colour (white unless set): the
    // destructive button's is red.
    void setForeground(const QColor& color);
    QColor foreground() const { return m_foreground; }
    // The fill behind the title, as it is now (brighter while pressed).
    QColor fill() const;
    // The title as drawn at the button's width: elided when squeezed.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int iconPart() const;

    QColor m_foreground = Qt::white;
};

// A rounded, filled panel around a layout of its own. A press, drag or
// click on it (on its fill or on anything in it that takes none itself)
// never reaches the stage's text behind it.
class SessionPanel : public QWidget {
    Q_OBJECT
public:
    SessionPanel(QColor fill, double cornerRadius, QWidget* parent = nullptr);
    void setEdge(const QColor& edge);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_edge;
    double m_cornerRadius;
};

} // namespace lunavek
