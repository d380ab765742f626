/*
 * Centres a title and a leave button on a dark page and tells PrompterActivity whether this
 * session wants the display awake. Showing the page, or changing the setting while it is visible,
 * reports the current setting; hiding or destroying it reports false, under the same session id.
 * Leaving only calls the dismiss callback, so whoever supplied it has to take the page down.
 */
#include "shell/PrompterSessionPlaceholder.h"

#include "platform/desktop/PrompterActivity.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QKeyEvent>
#include <QPainter>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

PrompterSessionPlaceholder::PrompterSessionPlaceholder(
    std::shared_ptr<ScriptItem> script, std::function<void()> onDismiss, QWidget* parent)
    : VelmoraWidget(parent), m_script(std::move(script)), m_onDismiss(std::move(onDismiss)), m_title(new QLabel(this)),
      m_dismiss(new QPushButton(this))
{
    // The page has to be able to take keyboard focus itself for keyPressEvent() to receive Escape.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(20);
    m_title->setFont(velmoraFont(VelmoraTextStyle::title, QFont::Bold));
    setTextColor(m_title, VelmoraPalette::mint().resolved());
    layout->addStretch(1);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_dismiss, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_dismiss, &QPushButton::clicked, this, &PrompterSessionPlaceholder::dismiss);
    connect(&platform::Preferences::shared(), &platform::Preferences::changed, this, [this](const QString& key) {
        // A hidden page must not claim the display. A change skipped here is not lost, since
        // showEvent() reads the setting again.
        if (key == QLatin1String(platform::Preferences::keepScreenAwakeKey) && isVisible())
            updateKeepAwake();
    });
    refresh();
}

PrompterSessionPlaceholder::~PrompterSessionPlaceholder()
{
    // Once this destructor has run, the QWidget base can no longer reach this class's hideEvent(),
    // so the claim is withdrawn here.
    PrompterActivity::setSessionActive(false, m_sessionId);
}

void PrompterSessionPlaceholder::updateKeepAwake()
{
    // Passes false as well as true, so switching the setting off during a session withdraws the
    // claim.
    PrompterActivity::setSessionActive(platform::Preferences::shared().keepScreenAwake(), m_sessionId);
}

void PrompterSessionPlaceholder::showEvent(QShowEvent* event)
{
    VelmoraWidget::showEvent(event);
    updateKeepAwake();
}

void PrompterSessionPlaceholder::hideEvent(QHideEvent* event)
{
    VelmoraWidget::hideEvent(event);
    PrompterActivity::setSessionActive(false, m_sessionId);
}

void PrompterSessionPlaceholder::dismiss()
{
    if (m_onDismiss)
        m_onDismiss();
}

void PrompterSessionPlaceholder::retranslate()
{
    m_title->setText(appLocalizedString(QStringLiteral("提词")));
    m_dismiss->setText(appLocalizedString(QStringLiteral("结束")));
}

void PrompterSessionPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VelmoraPalette::ink().resolved());
}

void PrompterSessionPlaceholder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Returning without the base call leaves the event accepted, so Escape does not travel on
        // to the parent widget.
        dismiss();
        return;
    }
    VelmoraWidget::keyPressEvent(event);
}

} // namespace lunavek
