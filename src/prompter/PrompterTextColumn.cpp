/*
 * Lays out the script's lines as wrapped rows stacked from top to bottom, and draws and hit-tests
 * them by position. Setters only mark what has become stale; layout() then rebuilds those rows and
 * the tops that depend on them. Row measures and positions describe the last layout(), so it has
 * to run after changes and before they are relied on. m_rows and m_tops share the script's line
 * indices, and the searches by height depend on the tops being in ascending order.
 */
#include "prompter/PrompterTextColumn.h"

#include "ui/VelmoraFonts.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace lunavek {

// One laid-out line of the script. The layout object is held by pointer because QTextLayout cannot
// be copied or moved, while the vector needs rows it can move.
struct PrompterTextColumn::Row {
    std::unique_ptr<QTextLayout> text;
    // Includes the vertical inset above and below the text, but not the spacing to the next row.
    double height = 0;
};

PrompterTextColumn::PrompterTextColumn()
{
    // Wrapped lines start at the leading edge; a word longer than the column
    // breaks anywhere rather than run out of it. Chinese text breaks between
    // characters.
    m_option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_option.setTextDirection(Qt::LeftToRight);
    updateFonts();
}

// Defined here because destroying the rows needs the complete Row type.
PrompterTextColumn::~PrompterTextColumn() = default;

void PrompterTextColumn::updateFonts()
{
    m_font = velmoraSystemFont(m_fontSize, QFont::Medium);
    m_currentFont = velmoraSystemFont(m_fontSize, QFont::DemiBold);
}

void PrompterTextColumn::invalidateAll()
{
    // The separate list is redundant once every row is stale, and its indices may not fit the new
    // lines.
    m_allDirty = true;
    m_dirtyRows.clear();
}

void PrompterTextColumn::setLines(const QStringList& lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    invalidateAll();
}

void PrompterTextColumn::setFontSize(double points)
{
    if (points == m_fontSize)
        return;
    m_fontSize = points;
    updateFonts();
    invalidateAll();
}

void PrompterTextColumn::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    invalidateAll();
}

void PrompterTextColumn::setRecordMode(bool recordMode)
{
    if (recordMode == m_recordMode)
        return;
    m_recordMode = recordMode;
    invalidateAll();
}

// The current row has a heavier font and may wrap differently, so both the old and the new one
// need laying out. An index outside the rows, such as -1 for none, is kept but marks nothing.
void PrompterTextColumn::setCurrentLine(int index)
{
    if (index == m_current)
        return;
    if (!m_allDirty) {
        for (int row : { m_current, index })
            if (row >= 0 && row < int(m_rows.size()))
                m_dirtyRows.push_back(row);
    }
    m_current = index;
}

// Without a width the marks simply stay, and the work is done once a width is set.
bool PrompterTextColumn::needsLayout() const
{
    return hasWidth() && (m_allDirty || !m_dirtyRows.empty());
}

// Returns how many rows were laid out, 0 when nothing was stale or there is no width.
int PrompterTextColumn::layout()
{
    if (!needsLayout())
        return 0;
    int laidOut = 0;
    std::size_t firstChanged = 0;
    if (m_allDirty) {
        m_rows.clear();
        m_rows.resize(std::size_t(m_lines.size()));
        for (int i = 0; i < int(m_rows.size()); ++i)
            layoutRow(i);
        laidOut = int(m_rows.size());
        m_allDirty = false;
    } else {
        // Moving the current line from 3 to 4 and back before a layout leaves 3, 4, 4, 3 here.
        // Sorting and removing repeats lays each out once and puts the lowest index in front,
        // where firstChanged takes it from.
        std::ranges::sort(m_dirtyRows);
        const auto [end, last] = std::ranges::unique(m_dirtyRows);
        m_dirtyRows.erase(end, last);
        for (int row : m_dirtyRows)
            layoutRow(row);
        laidOut = int(m_dirtyRows.size());
        firstChanged = std::size_t(m_dirtyRows.front());
    }
    m_dirtyRows.clear();

    // Tops from the first row whose height may have changed on.
    m_tops.resize(m_rows.size());
    // Tops above the first changed row stay valid. Heights of 40 and 60 give tops of 0, 40 +
    // rowSpacing and 100 + 2 * rowSpacing.
    for (std::size_t i = firstChanged; i < m_rows.size(); ++i)
        m_tops[i] = i == 0 ? 0 : m_tops[i - 1] + m_rows[i - 1].height + rowSpacing;
    return laidOut;
}

void PrompterTextColumn::layoutRow(int index)
{
    Row& row = m_rows[std::size_t(index)];
    const bool current = index == m_current;
    row.text = std::make_unique<QTextLayout>(m_lines[index], current ? m_currentFont : m_font);
    row.text->setTextOption(m_option);
    row.text->setCacheEnabled(true);
    // Kept at 1 or more, since a very narrow column would otherwise give a negative line width.
    const double textWidth = std::max(1.0, m_width - 2 * (listInset + rowHorizontalInset));
    const double lineSpacing = m_fontSize * lineSpacingFactor;
    double y = 0;
    int lines = 0;
    row.text->beginLayout();
    for (QTextLine line = row.text->createLine(); line.isValid(); line = row.text->createLine()) {
        line.setLineWidth(textWidth);
        line.setPosition(QPointF(0, y));
        y += line.height() + lineSpacing;
        ++lines;
    }
    row.text->endLayout();
    // The loop adds spacing after the last line too, which is taken off here: two lines of 30 with
    // spacing 10 reach y 80, so the text is 70 high.
    const double textHeight = lines > 0 ? y - lineSpacing : 0;
    row.height = textHeight + 2 * rowVerticalInset();
}

// The index is not checked; it must name a row of the last layout.
double PrompterTextColumn::rowHeight(int index) const
{
    return m_rows[std::size_t(index)].height;
}

double PrompterTextColumn::contentHeight() const
{
    if (m_tops.empty())
        return 0;
    return m_tops.back() + m_rows.back().height;
}

QRectF PrompterTextColumn::rowRect(int index) const
{
    return QRectF(listInset, rowTop(index), std::max(0.0, m_width - 2 * listInset), rowHeight(index));
}

// Returns a half-open range of the rows touching the band from top to bottom, found by binary
// search.
std::pair<int, int> PrompterTextColumn::rowsBetween(double top, double bottom) const
{
    const int count = int(m_tops.size());
    if (count == 0 || bottom <= top)
        return { 0, 0 };
    // The first row whose bottom lies below `top`: rows are in order and do
    // not overlap, so the last row starting at or above `top` is it unless
    // it ends before `top`.
    auto startIt = std::upper_bound(m_tops.begin(), m_tops.end(), top);
    // Take tops 0, 50, 110 and heights 40, 50, 50. For a band from 45 to 120 the search gives row
    // 0, which ends at 40, so first moves on to 1; last is 3, and rows 1 and 2 are returned.
    int first = int(startIt - m_tops.begin()) - 1;
    if (first < 0)
        first = 0;
    else if (m_tops[std::size_t(first)] + m_rows[std::size_t(first)].height <= top)
        ++first;
    auto endIt = std::lower_bound(m_tops.begin(), m_tops.end(), bottom);
    const int last = int(endIt - m_tops.begin());
    // A band lying wholly in a gap yields an empty range.
    return { first, std::max(first, last) };
}

int PrompterTextColumn::rowAt(QPointF point) const
{
    // An empty band matches no row, so the point is given a tiny height. The rectangle test below
    // then rejects points in the side insets.
    const auto [first, last] = rowsBetween(point.y(), point.y() + 1e-6);
    for (int i = first; i < last; ++i)
        if (rowRect(i).contains(point))
            return i;
    return -1;
}

void PrompterTextColumn::paint(
    QPainter& painter, const QRectF& visible, double left, double originY, bool mirrored) const
{
    // The visible area is moved into column coordinates, so only rows that show are drawn.
    const auto [first, last] = rowsBetween(visible.top() - originY, visible.bottom() - originY);
    if (first >= last)
        return;
    painter.save();
    if (mirrored) {
        // Flips about the column's centre: with left 0 and width 600, x 100 is drawn at 500.
        const double centre = left + m_width / 2;
        painter.translate(centre, 0);
        painter.scale(-1, 1);
        painter.translate(-centre, 0);
    }
    const double inset = rowVerticalInset();
    for (int i = first; i < last; ++i) {
        const Row& row = m_rows[std::size_t(i)];
        if (!row.text)
            continue;
        const QRectF rect = rowRect(i).translated(left, originY);
        // The colours follow the current line at once, while its heavier font appears only after
        // the next layout().
        const bool current = i == m_current;
        if (current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_colors.currentFill);
            painter.drawRoundedRect(rect, rowCornerRadius, rowCornerRadius);
        }
        // Has to follow the fill, which leaves the painter without a pen, because the text is
        // drawn in the pen's colour.
        painter.setPen(current ? m_colors.text : m_colors.otherText);
        row.text->draw(&painter, QPointF(rect.left() + rowHorizontalInset, rect.top() + inset));
    }
    painter.restore();
}

} // namespace lunavek
