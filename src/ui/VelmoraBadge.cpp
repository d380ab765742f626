/*
 * Draws a short text, with an optional symbol before it, on a capsule tinted in the badge's own
 * colour. The translated text is kept in m_text, so sizeHint() measures exactly what paintEvent()
 * draws. Both also lay out the symbol from iconSize() and kIconSpacing, and a change to one must
 * be made in the other or the text no longer fits.
 */
#include "ui/VelmoraBadge.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraSymbols.h"

#include <QPainter>

#include <QtWidgets/QWidget>

namespace lunavek {

namespace {
constexpr int kIconSpacing = 4;
}

VelmoraBadge::VelmoraBadge(QString titleKey, std::optional<QString> systemImage, VelmoraColor color, QWidget* parent)
    : VelmoraWidget(parent), m_titleKey(std::move(titleKey)), m_systemImage(std::move(systemImage)),
      m_color(std::move(color))
{
    setFont(velmoraFont(VelmoraTextStyle::caption2, QFont::DemiBold));
    // Fixed in both directions, so a layout keeps the badge at its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void VelmoraBadge::setTitle(QString titleKey)
{
    m_titleKey = std::move(titleKey);
    retranslate();
}

void VelmoraBadge::setSystemImage(std::optional<QString> systemImage)
{
    m_systemImage = std::move(systemImage);
    // Adding or removing the symbol changes the width, so the layout must ask again; a colour
    // change needs only a repaint.
    updateGeometry();
    update();
}

void VelmoraBadge::setColor(VelmoraColor color)
{
    m_color = std::move(color);
    update();
}

void VelmoraBadge::retranslate()
{
    m_text = appLocalizedString(m_titleKey);
    updateGeometry();
    update();
}

int VelmoraBadge::iconSize() const
{
    // Follows the font: a line height of 14 gives a 12-pixel symbol, and no symbol gives 0.
    return m_systemImage ? QFontMetrics(font()).height() - 2 : 0;
}

QSize VelmoraBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    int width = fm.horizontalAdvance(m_text) + 2 * horizontalPadding;
    // With that 12-pixel symbol the badge grows by 12 + 4 = 16, the same distance paintEvent()
    // moves the text along.
    if (m_systemImage)
        width += iconSize() + kIconSpacing;
    return { width, fm.height() + 2 * verticalPadding };
}

void VelmoraBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so no colour is stored that could go stale when the appearance
    // changes.
    const VelmoraAppearance appearance = appearanceFor(this);
    const QColor color = m_color.resolve(appearance);
    // The tint, at 0.11 opacity, goes down first so that the symbol and text stand on it in full
    // colour.
    paintShape(painter, capsulePath(rect()), m_color.resolve(appearance, 0.11));
    qreal x = horizontalPadding;
    if (m_systemImage) {
        const int size = iconSize();
        painter.drawPixmap(
            QPointF(x, (height() - size) / 2.0), symbolPixmap(*m_systemImage, size, color, devicePixelRatioF()));
        x += size + kIconSpacing;
    }
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace lunavek
