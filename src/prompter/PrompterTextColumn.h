#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QTextOption>

#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QTextLayout;

namespace lunavek {

// The prompter's rows as one painted column: every line laid out once with
// its own QTextLayout and kept until something it depends on changes (the
// column's width, the font size, the lines, the mode's row insets; for a
// change of the current line only the two rows whose weight changes). Row
// tops are prefix sums of the heights and the spacing, so finding the rows in
// a band is a binary search and painting touches only the rows on screen.
//
// Coordinates are those of the list of rows: x from the text area's left
// edge, y from the top of the first row. Mirroring flips the painted rows
// about the column's centre and leaves positions as they are.
class PrompterTextColumn {
public:
    static constexpr double rowSpacing = 10;
    static constexpr double listInset = 14;
    static constexpr double rowHorizontalInset = 12;
    static constexpr double promptOnlyRowVerticalInset = 7;
    static constexpr double rowCornerRadius = 14;
    static constexpr double lineSpacingFactor = 0.33;

    struct Colors {
        QColor text;
        QColor otherText;
        QColor currentFill;
    };

    PrompterTextColumn();
    ~PrompterTextColumn();
    PrompterTextColumn(const PrompterTextColumn&) = delete;
    PrompterTextColumn& operator=(const PrompterTextColumn&) = delete;

    void setLines(const QStringList& lines);
    void setFontSize(double points);
    // The width of the text area the column fills.
    void setWidth(double width);
    void setRecordMode(bool recordMode);
    void setCurrentLine(int index);
    void setColors(const Colors& colors) { m_colors = colors; }

    const QStringList& lines() const { return m_lines; }
    double fontSize() const { return m_fontSize; }
    double width() const { return m_width; }
    bool recordMode() const { return m_recordMode; }
    int currentLine() const { return m_current; }
    // The font of the current row and of every other row.
    QFont rowFont(bool current) const { return current ? m_currentFont : m_font; }

    // Whether the rows can be laid out at all: a column of width 0 lays out
    // nothing and has no positions.
    bool hasWidth() const { return m_width > 0; }
    bool needsLayout() const;
    // Lays out what changed since the last layout and answers how many rows
    // it laid out (0 when nothing changed or the column has no width).
    int layout();

    int rowCount() const { return int(m_lines.size()); }
    // Positions and sizes of the last layout; empty before the first one.
    const std::vector<double>& rowTops() const { return m_tops; }
    double rowTop(int index) const { return m_tops[std::size_t(index)]; }
    double rowHeight(int index) const;
    double contentHeight() const;
    // A row's rectangle with its insets, as it reacts to a tap.
    QRectF rowRect(int index) const;
    // The rows that overlap the band [top, bottom): first and one past the last.
    std::pair<int, int> rowsBetween(double top, double bottom) const;
    // The row whose rectangle holds the point, or -1 (between rows, beside
    // them, or before the first layout).
    int rowAt(QPointF point) const;

    // Paints the rows that fall inside `visible` (in the painter's
    // coordinates), the first row's top drawn at `originY` and the column's
    // left edge at `left`. Nothing is laid out here; rows the last layout
    // did not reach are left out.
    void paint(QPainter& painter, const QRectF& visible, double left, double originY, bool mirrored) const;

private:
    struct Row;
    void invalidateAll();
    void layoutRow(int index);
    double rowVerticalInset() const { return m_recordMode ? 0 : promptOnlyRowVerticalInset; }
    void updateFonts();

    QStringList m_lines;
    double m_fontSize = 44;
    double m_width = 0;
    bool m_recordMode = false;
    int m_current = 0;
    QFont m_font;
    QFont m_currentFont;
    QTextOption m_option;
    Colors m_colors;

    std::vector<Row> m_rows;
    std::vector<double> m_tops;
    bool m_allDirty = true;
    std::vector<int> m_dirtyRows;
};

} // namespace lunavek
