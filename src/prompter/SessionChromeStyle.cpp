/*
 * Supplies the colours, the equal-width digit font and the hand-painted widgets for the controls
 * drawn over the prompter's stage. The widgets share one pattern: a setter stores its value and
 * asks for a repaint, and also calls updateGeometry() where the preferred size depends on that
 * value. Painting then works from the stored values, the current font and the button's state. Size
 * hints and painting repeat the same sums for gaps and padding, so a change to one has to reach
 * the other.
 */
#include "prompter/SessionChromeStyle.h"

#include "prompter/StageColors.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace lunavek {

namespace chromeColors {

QColor mint()
{
    return stageColors::systemMint();
}

QColor yellow()
{
    return QColor(255, 214, 10);
}

QColor orange()
{
    return QColor(255, 159, 10);
}

QColor white(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

QColor black(double opacity)
{
    return stageColors::black(opacity);
}

QColor barFill()
{
    return QColor(24, 26, 30, 204);
}

QColor barEdge()
{
    return white(0.1);
}

QColor focusRing()
{
    return VelmoraPalette::accent().resolve(VelmoraAppearance::dark);
}

} // namespace chromeColors

namespace {

// Measures the digits 1 to 9 against the width of 0 in exactly the font given, so size and weight
// count too. The comparison is fuzzy because the advances are floating-point values.
bool hasTabularDigits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero))
            return false;
    }
    return true;
}

} // namespace

// The font comes back unchanged in two cases: its digits are already equal in width, or no
// installed candidate makes them so.
QFont monospacedDigitFont(const QFont& font)
{
    if (hasTabularDigits(font))
        return font;
    // Sans-serif families whose digits all share one advance.
    static const std::array<const char*, 5> candidates { "DejaVu Sans", "Noto Sans", "Liberation Sans",
        "Noto Sans Mono", "DejaVu Sans Mono" };
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : candidates) {
        const QString family = QString::fromLatin1(candidate);
        if (!installed.contains(family))
            continue;
        // The copy keeps the size, weight and other attributes. The font's own families follow the
        // candidate and still serve the characters it lacks.
        QFont tabular = font;
        QStringList families { family };
        families += font.families().isEmpty() ? QStringList { font.family() } : font.families();
        tabular.setFamilies(families);
        // Measured again with the candidate in front, because being on the list is no proof that
        // the digits come out equal at this size and weight.
        if (hasTabularDigits(tabular))
            return tabular;
    }
    return font;
}

void keepPointer(QWidget* content)
{
    content->setAttribute(Qt::WA_NoMousePropagation);
}

// --- SessionLabel ---

SessionLabel::SessionLabel(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    keepPointer(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SessionLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The text is painted by hand, so the accessible name is what gives assistive technology the
    // words.
    setAccessibleName(text);
    updateGeometry();
    update();
}

void SessionLabel::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void SessionLabel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SessionLabel::setSymbolSize(int pixels)
{
    m_symbolSize = pixels;
    updateGeometry();
    update();
}

// The side of the symbol's square, or 0 without a symbol. A size that was never set stays 0 and
// falls back to the font's height, so the symbol then follows font changes.
int SessionLabel::symbolExtent() const
{
    if (m_symbol.isEmpty())
        return 0;
    return m_symbolSize > 0 ? m_symbolSize : QFontMetrics(font()).height();
}

// With a font 20 pixels high, a symbol of default size and a title 50 wide, the hint is 20 + 6 +
// 51 = 77 by 20. The gap exists only between a symbol and a title, and the extra pixel leaves room
// for rounding, so that the title is not elided at its own hint.
QSize SessionLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int symbol = symbolExtent();
    const int gap = symbol > 0 && !m_text.isEmpty() ? qRound(metrics.height() * 0.3) : 0;
    const int width = symbol + gap + (m_text.isEmpty() ? 0 : metrics.horizontalAdvance(m_text) + 1);
    return { width, qMax(metrics.height(), symbol) };
}

QSize SessionLabel::minimumSizeHint() const
{
    return sizeHint();
}

void SessionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const QSize content = sizeHint();
    // Centres the content while there is room. In a narrower widget it starts at the left edge, so
    // the symbol stays in view and the title is shortened at its end.
    int x = qMax(0, (width() - content.width()) / 2);
    const int symbol = symbolExtent();
    if (symbol > 0) {
        const QPixmap pixmap = symbolPixmap(m_symbol, symbol, m_color, devicePixelRatioF());
        painter.drawPixmap(QPoint(x, (height() - symbol) / 2), pixmap);
        x += symbol + (m_text.isEmpty() ? 0 : qRound(metrics.height() * 0.3));
    }
    if (m_text.isEmpty())
        return;
    painter.setPen(m_color);
    painter.setFont(font());
    const QRect textRect(x, 0, width() - x, height());
    // Plain text: a "%1" or "<b>" in it is drawn as it stands.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(m_text, Qt::ElideRight, textRect.width()));
}

// The text width, the gap and the symbol's default size all come from the font, so a new font
// needs a new layout and not just a repaint.
void SessionLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

// --- SessionRoundButton ---

SessionRoundButton::SessionRoundButton(QSize frame, QColor fill, QWidget* parent)
    : QAbstractButton(parent), m_frame(frame), m_fill(fill)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(frame);
}

void SessionRoundButton::setFace(const QString& symbol, const QString& text)
{
    if (symbol == m_symbol && text == this->text())
        return;
    m_symbol = symbol;
    setText(text);
    update();
}

void SessionRoundButton::setSymbolSize(int pixels)
{
    m_symbolSize = pixels;
    update();
}

void SessionRoundButton::setForeground(const QColor& color)
{
    m_foreground = color;
    update();
}

void SessionRoundButton::setCornerRadius(std::optional<double> radius)
{
    m_cornerRadius = radius;
    update();
}

// Fills the shape, lays the pressed veil over it, then draws either the symbol or the text. A fill
// of lightness above 160 takes the black veil: white, at 255, darkens when pressed, while a fill
// like barFill(), at 27, takes the white veil and lightens.
void SessionRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (m_cornerRadius)
        shape.addRoundedRect(body, *m_cornerRadius, *m_cornerRadius);
    else
        shape.addEllipse(body);
    painter.fillPath(shape, m_fill);
    // Pressed: a light fill brightens, a dark one darkens less visibly, so
    // both take a veil of the opposite tone.
    if (isDown())
        painter.fillPath(shape, m_fill.lightness() > 160 ? chromeColors::black(0.15) : chromeColors::white(0.14));
    if (!m_symbol.isEmpty()) {
        const QPixmap pixmap = symbolPixmap(m_symbol, m_symbolSize, m_foreground, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - m_symbolSize) / 2.0, (height() - m_symbolSize) / 2.0), pixmap);
        return;
    }
    painter.setPen(m_foreground);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- SessionBorderedButton ---

namespace {
constexpr int borderedPaddingX = 12;
constexpr int borderedPaddingY = 5;
constexpr int borderedIconGap = 6;
constexpr double borderedRadius = 7;
} // namespace

SessionBorderedButton::SessionBorderedButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Requests a repaint when the pointer enters or leaves, which fill() needs because it reads
    // underMouse().
    setAttribute(Qt::WA_Hover);
    setIconSize(QSize(16, 16));
}

void SessionBorderedButton::setForeground(const QColor& color)
{
    m_foreground = color;
    update();
}

// The states are tested in order of precedence: disabled hides pressed, and pressed hides hover.
QColor SessionBorderedButton::fill() const
{
    if (!isEnabled())
        return chromeColors::white(0.08);
    if (isDown())
        return chromeColors::white(0.30);
    return chromeColors::white(underMouse() ? 0.22 : 0.16);
}

// The width the icon takes: 16 + 6 = 22 at the default icon size beside a title, 16 for the icon
// alone, 0 without one. sizeHint(), shownTitle() and paintEvent() all use it, so they agree on the
// title's place.
int SessionBorderedButton::iconPart() const
{
    if (icon().isNull())
        return 0;
    return iconSize().width() + (text().isEmpty() ? 0 : borderedIconGap);
}

QSize SessionBorderedButton::sizeHint() const
{
    // Rounded up: a title a fraction wider than its whole pixels would
    // otherwise be elided.
    const QFontMetricsF metrics(font());
    const int title = int(std::ceil(metrics.horizontalAdvance(text())));
    int height = int(std::ceil(metrics.height()));
    if (!icon().isNull())
        height = qMax(height, iconSize().height());
    return { title + iconPart() + 2 * borderedPaddingX, qMax(minimumHeight, height + 2 * borderedPaddingY) };
}

QSize SessionBorderedButton::minimumSizeHint() const
{
    return sizeHint();
}

QString SessionBorderedButton::shownTitle() const
{
    // At a width of 100 with an icon, 100 - 24 - 22 leaves 54 for the title.
    const int room = qMax(0, width() - 2 * borderedPaddingX - iconPart());
    return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, room);
}

void SessionBorderedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), borderedRadius, borderedRadius);
    painter.fillPath(shape, fill());
    // Dims only the title; the icon's disabled look comes from the QIcon mode chosen below.
    // Multiplying keeps a translucent foreground in proportion.
    QColor ink = m_foreground;
    if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.4f);

    // The icon and the title, centred together.
    const QString title = shownTitle();
    // Measures the title as elided, so that a shortened one is centred by what is really drawn.
    const int content = iconPart() + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(title)));
    int x = qMax(borderedPaddingX, (width() - content) / 2);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QPixmap pixmap = icon().pixmap(size, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(QRect(QPoint(x, (height() - size.height()) / 2), size), pixmap);
        x += iconPart();
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    if (hasFocus()) {
        painter.setPen(QPen(chromeColors::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), borderedRadius - 0.5, borderedRadius - 0.5);
    }
}

// --- SessionPanel ---

SessionPanel::SessionPanel(QColor fill, double cornerRadius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_cornerRadius(cornerRadius)
{
    setFocusPolicy(Qt::NoFocus);
    keepPointer(this);
}

void SessionPanel::setEdge(const QColor& edge)
{
    m_edge = edge;
    update();
}

void SessionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A default-constructed QColor is invalid, so a panel whose edge was never set is drawn
    // without an outline.
    painter.setPen(m_edge.isValid() ? QPen(m_edge, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
}

} // namespace lunavek
