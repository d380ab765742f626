/*
 * Draws a flat text button by hand, from the widget's state at the time of painting. The hover
 * attribute makes Qt repaint when the pointer enters or leaves, and the focus handlers record how
 * focus arrived so that paintEvent() can decide about the ring.
 */
#include "ui/VelmoraTextButton.h"

#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraPalette.h"

#include <QFocusEvent>
#include <QPainter>

namespace lunavek {

namespace {

constexpr int kPadding = 8;
constexpr qreal kRadius = 7;

} // namespace

VelmoraTextButton::VelmoraTextButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

QSize VelmoraTextButton::sizeHint() const
{
    // The height leaves 4 pixels above and below the text. The minimum is the same size, so a
    // layout does not squeeze the title.
    const QFontMetrics fm(font());
    return { fm.horizontalAdvance(text()) + 2 * kPadding, fm.height() + 8 };
}

QSize VelmoraTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void VelmoraTextButton::focusInEvent(QFocusEvent* event)
{
    // Focus gained by a click or from code leaves this false, so the ring appears just for Tab and
    // Shift+Tab.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void VelmoraTextButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QPushButton::focusOutEvent(event);
}

void VelmoraTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VelmoraAppearance appearance = appearanceFor(this);
    const QColor accent = VelmoraPalette::accent().resolve(appearance);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (isDown() || underMouse()))
        paintShape(painter, roundedRectPath(body, kRadius),
            VelmoraPalette::accent().resolve(appearance, isDown() ? 0.18 : 0.10));
    if (hasFocus() && m_keyboardFocus) {
        QColor ring = accent;
        ring.setAlphaF(0.55f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The path runs 1 pixel inside the widget, so the 2-pixel pen covers pixels 0 to 2 and is
        // not clipped.
        painter.drawPath(roundedRectPath(body.adjusted(0.5, 0.5, -0.5, -0.5), kRadius));
    }
    QColor title = accent;
    if (!isEnabled())
        title.setAlphaF(0.45f);
    painter.setPen(title);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace lunavek
