#include "ui/VelmoraOperationError.h"

#include "platform/i18n/Localization.h"

#include <QEvent>

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace lunavek {

VelmoraOperationError::VelmoraOperationError(QWidget* screen) : QObject(screen), m_screen(screen) { }

VelmoraOperationError::~VelmoraOperationError()
{
    if (m_alert)
        delete m_alert.data();
}

void VelmoraOperationError::setMessage(std::optional<QString> message)
{
    if (message == m_message)
        return;
    m_message = std::move(message);
    if (m_message)
        showAlert();
    else if (m_alert)
        m_alert->close();
    emit messageChanged(m_message);
}

void VelmoraOperationError::showAlert()
{
    if (!m_alert) {
        auto* alert = new QMessageBox(m_screen ? m_screen->window() : nullptr);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setIcon(QMessageBox::Warning);
        alert->setWindowModality(Qt::WindowModal);
        // The message is shown as it stands, never read as markup.
        alert->setTextFormat(Qt::PlainText);
        auto* ok = alert->addButton(QString(), QMessageBox::RejectRole);
        alert->setEscapeButton(ok);
        alert->setDefaultButton(ok);
        alert->installEventFilter(this);
        // Any way the alert goes away (the button, Escape, closing the window)
        // clears the message.
        connect(alert, &QMessageBox::finished, this, [this] { setMessage(std::nullopt); });
        m_alert = alert;
        retranslate();
        alert->open();
    }
    m_alert->setInformativeText(m_message.value_or(QString()));
    // QMessageBox guesses the format of its informative text; an error text
    // holding "<" must still read as it stands.
    if (auto* body = m_alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        body->setTextFormat(Qt::PlainText);
}

void VelmoraOperationError::retranslate()
{
    if (!m_alert)
        return;
    m_alert->setWindowTitle(appLocalizedString(QStringLiteral("操作失败")));
    m_alert->setText(appLocalizedString(QStringLiteral("操作失败")));
    if (!m_alert->buttons().isEmpty())
        m_alert->buttons().first()->setText(appLocalizedString(QStringLiteral("好")));
}

bool VelmoraOperationError::eventFilter(QObject* watched, QEvent* event)
{
    // The type check comes first: the filter also sees the events the watched
    // object gets while it is being destroyed, and reading the guarded pointer
    // as its own type then is undefined.
    if (event->type() == QEvent::LanguageChange && watched == m_alert)
        retranslate();
    return QObject::eventFilter(watched, event);
}

} // namespace lunavek
