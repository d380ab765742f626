/*
 * Builds a card with an icon and heading row, a message and a button that opens the privacy
 * settings. The constructor arranges the widgets; retranslate() fills in the heading and message,
 * and applyColors() sets the text colours and the icon. The message is kept as a key, not as text,
 * so each retranslate() looks it up afresh.
 */
#include "ui/PermissionRecoveryCard.h"

#include "platform/desktop/SystemServices.h"
#include "platform/i18n/Localization.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

PermissionRecoveryCard::PermissionRecoveryCard(QString messageKey, QWidget* parent)
    : VelmoraWidget(parent), m_messageKey(std::move(messageKey))
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(7);
    m_icon = new QLabel(content);
    m_heading = new QLabel(content);
    m_heading->setFont(velmoraFont(VelmoraTextStyle::headline));
    headingRow->addWidget(m_icon);
    headingRow->addWidget(m_heading, 1);
    stack->addLayout(headingRow);

    m_message = new QLabel(content);
    m_message->setFont(velmoraFont(VelmoraTextStyle::subheadline));
    m_message->setWordWrap(true);
    stack->addWidget(m_message);

    m_button = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("打开系统设置")), QStringLiteral("gear"), content);
    m_button->setMinimumBodyHeight(44);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_button, &QPushButton::clicked, this, [] { openPrivacySettings(); });
    stack->addWidget(m_button);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VelmoraCardModifier(content, 18, this));
    // Maximum stops the card at its hinted height, so spare room in a column goes elsewhere.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Stays last: retranslate() and applyColors() use the labels unchecked, and those pointers
    // have no value before this constructor sets them.
    refresh();
}

void PermissionRecoveryCard::retranslate()
{
    m_heading->setText(appLocalizedString(QStringLiteral("需要系统权限")));
    m_message->setText(appLocalizedString(m_messageKey));
}

void PermissionRecoveryCard::applyColors()
{
    setTextColor(m_heading, primaryForeground());
    setTextColor(m_message, secondaryForeground());
    // Sized from the heading's font, so the icon keeps in step with the text beside it.
    const int size = QFontMetrics(m_heading->font()).height();
    m_icon->setPixmap(symbolPixmap(
        QStringLiteral("lock.trianglebadge.exclamationmark"), size, primaryForeground(), devicePixelRatioF()));
}

} // namespace lunavek
