/*
 * Shows a number over its title beside a symbol tile, all inside a card. The number and the title
 * are refreshed separately: the number is formatted by valueText() when the value or the number
 * locale changes, the title is looked up in retranslate(). The tile is a widget of its own that
 * paints itself and holds no text.
 */
#include "ui/VelmoraMetric.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

VelmoraSymbolTile::VelmoraSymbolTile(
    QString symbol, int tileSize, int symbolSize, qreal radius, qreal fillOpacity, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_symbolSize(symbolSize), m_radius(radius),
      m_fillOpacity(fillOpacity)
{
    setFixedSize(tileSize, tileSize);
}

void VelmoraSymbolTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint rather than stored, so a repaint is enough to pick up a changed
    // accent.
    const VelmoraColor& accent = VelmoraPalette::accent();
    paintShape(painter, roundedRectPath(rect(), m_radius), accent.resolved(m_fillOpacity));
    const QPixmap icon = symbolPixmap(m_symbol, m_symbolSize, accent.resolved(), devicePixelRatioF());
    // Centred by the size asked for: a 17-pixel symbol in a 38-pixel tile starts at 10.5.
    painter.drawPixmap(QPointF((width() - m_symbolSize) / 2.0, (height() - m_symbolSize) / 2.0), icon);
}

VelmoraMetric::VelmoraMetric(QString titleKey, qint64 value, QString symbol, QWidget* parent)
    : VelmoraWidget(parent), m_titleKey(std::move(titleKey)), m_value(value), m_symbol(std::move(symbol))
{
    // Made without a parent; the card's layout adopts it below.
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    // The symbol is as high as a title3 line, so it follows the user's font size, measured once
    // here; the tile stays at 38.
    const int symbolSize = QFontMetrics(velmoraFont(VelmoraTextStyle::title3)).height();
    m_tile = new VelmoraSymbolTile(m_symbol, 38, symbolSize, 9, 0.08, row);
    rowLayout->addWidget(m_tile, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->setContentsMargins(0, 0, 0, 0);
    m_valueLabel = new QLabel(row);
    m_valueLabel->setFont(velmoraFont(VelmoraTextStyle::title2, QFont::DemiBold));
    m_titleLabel = new QLabel(row);
    m_titleLabel->setFont(velmoraFont(VelmoraTextStyle::caption));
    texts->addWidget(m_valueLabel);
    texts->addWidget(m_titleLabel);
    rowLayout->addLayout(texts);
    rowLayout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VelmoraCardModifier(row, 16, this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set here because retranslate() fills in only the title.
    m_valueLabel->setText(valueText());
    refresh();
}

void VelmoraMetric::setValue(qint64 value)
{
    // An unchanged value leaves the label alone, so callers may set it as often as they like.
    if (value == m_value)
        return;
    m_value = value;
    m_valueLabel->setText(valueText());
}

QString VelmoraMetric::valueText() const
{
    // Groups digits as the locale does: 1234567 reads 1,234,567 in US English.
    return m_locale.toString(m_value);
}

void VelmoraMetric::setNumberLocale(const QLocale& locale)
{
    m_locale = locale;
    m_valueLabel->setText(valueText());
}

// The number follows m_locale, not the interface language, so it is left as it is.
void VelmoraMetric::retranslate()
{
    m_titleLabel->setText(appLocalizedString(m_titleKey));
}

void VelmoraMetric::applyColors()
{
    setTextColor(m_valueLabel, primaryForeground());
    setTextColor(m_titleLabel, secondaryForeground());
}

} // namespace lunavek
