/*
 * Paints a check box as a sliding switch and leaves toggling, its signals and accessibility to
 * QCheckBox. trackRect() gives the geometry that the track, the knob and the focus ring share, and
 * an empty text() means that the switch stands alone. The text is derived from the label key by
 * retranslate(), which runs at construction, for a new key and on a language change. m_focusRing
 * is set by the focus and key handlers and read when painting.
 */
#include "ui/SwitchToggle.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <QtWidgets/QStyle>

namespace lunavek {

namespace {
constexpr int kLabelSpacing = 12;
constexpr int kKnobInset = 2;
} // namespace

SwitchToggle::SwitchToggle(QWidget* parent) : SwitchToggle(QString(), parent) { }

SwitchToggle::SwitchToggle(QString labelKey, QWidget* parent) : QCheckBox(parent), m_labelKey(std::move(labelKey))
{
    setCursor(Qt::PointingHandCursor);
    setFont(velmoraFont(VelmoraTextStyle::body));
    setAttribute(Qt::WA_Hover);
    retranslate();
}

void SwitchToggle::setLabelKey(QString labelKey)
{
    m_labelKey = std::move(labelKey);
    retranslate();
}

void SwitchToggle::retranslate()
{
    setText(m_labelKey.isEmpty() ? QString() : appLocalizedString(m_labelKey));
    updateGeometry();
    update();
}

QSize SwitchToggle::sizeHint() const
{
    const QFontMetrics fm(font());
    const int labelWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text()) + kLabelSpacing;
    // A label 100 wide gives 100 + 12 + 40 + 2 = 154; the last 2 are the pixel left free on either
    // side of the row.
    return { labelWidth + trackSize.width() + 2, qMax(fm.height(), trackSize.height()) + 4 };
}

QSize SwitchToggle::minimumSizeHint() const
{
    return sizeHint();
}

QRect SwitchToggle::trackRect() const
{
    // Alone, the switch stands at the leading edge; labelled, at the trailing one.
    const int x = text().isEmpty() ? 1 : width() - trackSize.width() - 1;
    // In a widget too narrow for the track, qMax keeps its left edge in view. The rectangle is
    // laid out left to right and then mirrored for right-to-left layouts.
    QRect track(QPoint(qMax(1, x), (height() - trackSize.height()) / 2), trackSize);
    return QStyle::visualRect(layoutDirection(), rect(), track);
}

bool SwitchToggle::hitButton(const QPoint& pos) const
{
    // Makes the gap between label and switch clickable too, instead of only the areas where the
    // style would place a check box and its text.
    return rect().contains(pos);
}

void SwitchToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool on = isChecked();
    const QRect track = trackRect();

    if (!text().isEmpty()) {
        // The widget's own text colour: a forced-dark sheet has white text
        // whatever the desktop's appearance.
        QColor ink = palette().color(QPalette::Active, QPalette::WindowText);
        if (!enabled)
            ink.setAlphaF(0.35f);
        painter.setPen(ink);
        painter.setFont(font());
        // Reserves the track and the spacing: at a width of 200 the label gets 148, and longer
        // text is elided rather than drawn under the switch.
        QRect label = QStyle::visualRect(
            layoutDirection(), rect(), QRect(0, 0, width() - trackSize.width() - kLabelSpacing, height()));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, label.width());
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
    }

    const VelmoraAppearance appearance = appearanceFor(this);
    QColor fill = on ? VelmoraPalette::accent().resolve(appearance) : VelmoraPalette::hairline().resolve(appearance);
    if (!on) {
        // The hairline alone is too faint for an off track; double it.
        fill.setAlphaF(qMin(1.0f, fill.alphaF() * 2.5f));
    }
    if (isDown())
        fill = fill.darker(110);
    // Scales the alpha instead of setting it, so a disabled track that is off stays fainter than
    // it was when enabled.
    if (!enabled)
        fill.setAlphaF(fill.alphaF() * 0.45f);
    paintShape(painter, capsulePath(QRectF(track)), fill);

    const int knobSize = track.height() - 2 * kKnobInset;
    // The comparison acts as an exclusive or: on is at the right in left-to-right layouts and at
    // the left in right-to-left ones.
    const bool knobRight = on != (layoutDirection() == Qt::RightToLeft);
    // QRect::right() is left + width - 1, hence the + 1. A track at x = 1 has right() = 40, so the
    // knob of 20 starts at 19 and ends 2 short of the track's edge at 41.
    const int knobX = knobRight ? track.right() + 1 - kKnobInset - knobSize : track.left() + kKnobInset;
    const QRectF knob(knobX, track.top() + kKnobInset, knobSize, knobSize);
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(enabled ? QColor(Qt::white) : QColor(255, 255, 255, 150));
    painter.drawEllipse(knob);

    if (hasFocus() && m_focusRing) {
        QColor ring = VelmoraPalette::accent().resolve(appearance);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsulePath(QRectF(track).adjusted(-1, -1, 1, 1)));
    }
}

void SwitchToggle::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    QCheckBox::changeEvent(event);
}

void SwitchToggle::focusInEvent(QFocusEvent* event)
{
    // Focus gained in any way but a mouse click shows the ring, including when the window becomes
    // active again.
    m_focusRing = event->reason() != Qt::MouseFocusReason;
    QCheckBox::focusInEvent(event);
    update();
}

void SwitchToggle::focusOutEvent(QFocusEvent* event)
{
    m_focusRing = false;
    QCheckBox::focusOutEvent(event);
    update();
}

void SwitchToggle::keyPressEvent(QKeyEvent* event)
{
    // Set ahead of the base handler, so that a switch focused by a click shows the ring as soon as
    // a key is used on it.
    m_focusRing = true;
    update();
    QCheckBox::keyPressEvent(event);
}

} // namespace lunavek
