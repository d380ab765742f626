/*
 * Wraps one widget in a padded column and paints the card behind it. The constructor creates the
 * layout before it calls setPadding, which writes into that layout, and gives the shadow the same
 * radius that paintEvent uses for the outline, so the two shapes match.
 */
#include "ui/VelmoraCardModifier.h"

#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraShadow.h"

#include <QPainter>

#include <QtWidgets/QVBoxLayout>

namespace lunavek {

VelmoraCardModifier::VelmoraCardModifier(QWidget* content, qreal padding, QWidget* parent)
    : VelmoraWidget(parent), m_content(content), m_layout(new QVBoxLayout(this)), m_padding(padding)
{
    // Full width, natural height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_layout->setSpacing(0);
    setPadding(padding);
    if (m_content) {
        m_content->setSizePolicy(QSizePolicy::Expanding, m_content->sizePolicy().verticalPolicy());
        m_layout->addWidget(m_content);
    }
    VelmoraShadow::attach(this, { 0.025, 4, 0, 2, cornerRadius });
}

void VelmoraCardModifier::setPadding(qreal padding)
{
    m_padding = padding;
    // Layout margins are whole pixels: 12.5 gives margins of 13, while padding() still returns
    // 12.5.
    const int p = qRound(padding);
    m_layout->setContentsMargins(p, p, p, p);
}

void VelmoraCardModifier::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The half-pixel inset keeps the 1-pixel edge stroke inside the widget, where it would
    // otherwise be cut in half.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const VelmoraAppearance appearance = appearanceFor(this);
    paintShape(painter, roundedRectPath(r, cornerRadius), VelmoraPalette::surface().resolve(appearance),
        VelmoraPalette::hairline().resolve(appearance));
}

} // namespace lunavek
