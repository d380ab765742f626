/*
 * Lays out a title and an optional action button in one row, with the button drawn by a local flat
 * class. setAction() stores the title key and callback together, and updateAction() derives the
 * button's visibility and text from them; retranslate() runs it again so a new language reaches
 * both labels. The header keeps the callback and looks it up at the moment of the click.
 */
#include "ui/VelmoraSectionHeader.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QFocusEvent>
#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace lunavek {

namespace {

constexpr int kActionPadding = 8;
constexpr qreal kActionRadius = 7;

// The header's action: its title in the accent colour, with no bevel or
// frame of the desktop's push buttons. The pointer over it lays a faint
// accent ground behind the title, a press a stronger one; keyboard focus
// rings it.
class SectionActionButton : public QPushButton {
public:
    explicit SectionActionButton(QWidget* parent) : QPushButton(parent)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // A 40 by 15 pixel title asks for 56 by 23.
        return {fm.horizontalAdvance(text()) + 2 * kActionPadding, fm.height() + 8};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // Only Tab and Backtab count as keyboard focus; focus from a click or from the window
        // becoming active leaves the ring off.
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QPushButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        m_keyboardFocus = false;
        QPushButton::focusOutEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One appearance, asked for this widget, serves ground, ring and title so that they match.
        const VelmoraAppearance appearance = appearanceFor(this);
        const QColor accent = VelmoraPalette::accent().resolve(appearance);
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The ground goes down first so that ring and title stay on top; a disabled button gets
        // none.
        if (isEnabled() && (isDown() || underMouse()))
            paintShape(painter, roundedRectPath(body, kActionRadius),
                       VelmoraPalette::accent().resolve(appearance, isDown() ? 0.18 : 0.10));
        if (hasFocus() && m_keyboardFocus) {
            QColor ring = accent;
            ring.setAlphaF(0.55f);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            // The two insets add up to one pixel, so the outer edge of the two-pixel pen meets the
            // widget's edge.
            painter.drawPath(roundedRectPath(body.adjusted(0.5, 0.5, -0.5, -0.5), kActionRadius));
        }
        QColor title = accent;
        if (!isEnabled())
            title.setAlphaF(0.45f);
        painter.setPen(title);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    bool m_keyboardFocus = false;
};

} // namespace

VelmoraSectionHeader::VelmoraSectionHeader(
    QString titleKey, std::optional<QString> actionTitleKey, std::function<void()> action, QWidget* parent)
    : VelmoraWidget(parent), m_titleKey(std::move(titleKey)), m_title(new QLabel(this)), m_button(new SectionActionButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::Bold));
    m_button->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::DemiBold));
    // Connected once and reading m_action when clicked, so setAction() can swap the callback
    // without reconnecting.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    setAction(std::move(actionTitleKey), std::move(action));
    refresh();
}

void VelmoraSectionHeader::setAction(std::optional<QString> actionTitleKey, std::function<void()> action)
{
    m_actionTitleKey = std::move(actionTitleKey);
    m_action = std::move(action);
    updateAction();
}

QPushButton* VelmoraSectionHeader::actionButton() const
{
    // isVisibleTo() answers relative to the header, so the button is found even before the window
    // is on screen.
    return m_button->isVisibleTo(this) ? m_button : nullptr;
}

void VelmoraSectionHeader::updateAction()
{
    // Both a title key and a non-empty callback are needed; either one missing hides the button.
    m_button->setVisible(m_actionTitleKey && m_action);
    if (m_actionTitleKey)
        m_button->setText(appLocalizedString(*m_actionTitleKey));
}

void VelmoraSectionHeader::retranslate()
{
    m_title->setText(appLocalizedString(m_titleKey));
    updateAction();
}

} // namespace lunavek
