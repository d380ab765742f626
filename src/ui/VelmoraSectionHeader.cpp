#include "ui/VelmoraSectionHeader.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraTextButton.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace lunavek {

VelmoraSectionHeader::VelmoraSectionHeader(
    QString titleKey, std::optional<QString> actionTitleKey, std::function<void()> action, QWidget* parent)
    : VelmoraWidget(parent), m_titleKey(std::move(titleKey)), m_title(new QLabel(this)),
      m_button(new VelmoraTextButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::Bold));
    m_button->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::DemiBold));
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
    return m_button->isVisibleTo(this) ? m_button : nullptr;
}

void VelmoraSectionHeader::updateAction()
{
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
