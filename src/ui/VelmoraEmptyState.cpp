/*
 * Builds a centred column of symbol tile, title, message and button once, in the constructor.
 * Later changes of language or colour only rewrite the two labels through retranslate() and
 * applyColors(); the tile and the button are not touched there. A click on the button runs the
 * stored action.
 */
#include "ui/VelmoraEmptyState.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

VelmoraEmptyState::VelmoraEmptyState(QString titleKey, QString messageKey, QString systemImage, QString actionTitleKey,
    std::function<void()> action, QWidget* parent)
    : VelmoraWidget(parent), m_titleKey(std::move(titleKey)), m_messageKey(std::move(messageKey)),
      m_action(std::move(action))
{
    auto* column = new QWidget(this);
    column->setMaximumWidth(maximumContentWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);

    auto* tile = new VelmoraSymbolTile(std::move(systemImage), 64, 30, 18, 0.1, column);
    m_title = new QLabel(column);
    m_title->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::Bold));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_message = new QLabel(column);
    m_message->setFont(velmoraFont(VelmoraTextStyle::subheadline));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_button = new VelmoraPrimaryButton(std::move(actionTitleKey), {}, column);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // An empty std::function would throw when called, so a screen may pass none.
        if (m_action)
            m_action();
    });
    stack->addWidget(tile, 0, Qt::AlignHCenter);
    stack->addWidget(m_title);
    stack->addWidget(m_message);
    stack->addWidget(m_button, 0, Qt::AlignHCenter);

    // The column takes the width offered up to its maximum, so the wrapped
    // message reads in long lines rather than in the title's width.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(28, 28, 28, 28);
    // The large factor gives the column nearly all the width until its maximum stops it; the
    // stretches then share the rest. With 1000 pixels inside the margins the column gets 420 and
    // each side about 290.
    outer->addStretch(1);
    outer->addWidget(column, 1000);
    outer->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    refresh();
}

// Writes to both labels unchecked, so it must not run before the constructor has made them.
void VelmoraEmptyState::retranslate()
{
    m_title->setText(appLocalizedString(m_titleKey));
    m_message->setText(appLocalizedString(m_messageKey));
}

void VelmoraEmptyState::applyColors()
{
    setTextColor(m_title, primaryForeground());
    setTextColor(m_message, secondaryForeground());
}

} // namespace lunavek
