#include "shell/PlaceholderPage.h"

#include "shell/Localization.h"
#include "shell/VelmoraDrawing.h"
#include "shell/VelmoraFonts.h"
#include "shell/VelmoraPageTitle.h"
#include "shell/VelmoraPalette.h"

#include <QPainter>

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

PlaceholderPage::PlaceholderPage(QString titleKey, QWidget* parent)
    : VelmoraWidget(parent), m_titleKey(std::move(titleKey)), m_title(new QLabel(this)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(velmoraPageMargins());
    m_layout->setSpacing(14);
    m_title->setFont(velmoraPageTitleFont());
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    m_layout->addWidget(m_title);
    m_layout->addStretch(1);
    refresh();
}

void PlaceholderPage::setTitleKey(QString titleKey)
{
    m_titleKey = std::move(titleKey);
    retranslate();
}

void PlaceholderPage::retranslate()
{
    const QString title = appLocalizedString(m_titleKey);
    m_title->setText(title);
    setWindowTitle(title);
}

void PlaceholderPage::applyColors()
{
    setTextColor(m_title, primaryForeground());
}

void PlaceholderPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VelmoraPalette::background().resolved());
}

} // namespace lunavek
