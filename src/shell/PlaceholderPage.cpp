/*
 * Puts a title label above an elastic spacer and stores the title's key rather than its text, so
 * that retranslate() can look it up again. A subclass inserts its widgets between the two through
 * contentLayout().
 */
#include "shell/PlaceholderPage.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPageTitle.h"
#include "ui/VelmoraPalette.h"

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
    // While this constructor runs, virtual calls reach only this class's overrides, so a subclass
    // with its own has to call refresh() again at its end.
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
