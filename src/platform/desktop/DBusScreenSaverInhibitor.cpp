/*
 * Asks the desktop's screen saver service to hold off and later lifts that request. inhibit()
 * sends an asynchronous call and passes the resulting cookie, or nothing on failure, to the reply
 * function. The cookie is not kept here, so the caller must store it and hand it to uninhibit().
 */
#include "platform/desktop/DBusScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace lunavek::platform {

DBusScreenSaverInhibitor::DBusScreenSaverInhibitor(QObject* parent)
    : DBusScreenSaverInhibitor(QDBusConnection::sessionBus(), parent)
{
}

DBusScreenSaverInhibitor::DBusScreenSaverInhibitor(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
}

DBusScreenSaverInhibitor& DBusScreenSaverInhibitor::shared()
{
    // Parented to the application object, so the first call should come after that exists, and the
    // reference must not be used once it is gone.
    static DBusScreenSaverInhibitor* inhibitor = new DBusScreenSaverInhibitor(QCoreApplication::instance());
    return *inhibitor;
}

void DBusScreenSaverInhibitor::inhibit(const QString& applicationName, const QString& reason, Reply reply)
{
    if (!m_connection.isConnected()) {
        // Here the reply runs before inhibit() returns, so callers must have their own state ready
        // beforehand.
        reply(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QStringLiteral("Inhibit"));
    call << applicationName << reason;
    // The watcher is a child of this object, so if the inhibitor is destroyed first, the reply is
    // never called.
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [reply = std::move(reply)](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<uint> answer = *finished;
            finished->deleteLater();
            // A reply whose argument is not a uint counts as an error too, as does a missing
            // service.
            if (answer.isError())
                reply(std::nullopt);
            else
                reply(Cookie(answer.value()));
        });
}

void DBusScreenSaverInhibitor::uninhibit(Cookie cookie)
{
    if (!m_connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QStringLiteral("UnInhibit"));
    call << uint(cookie);
    // Nobody waits for the answer; the request is lifted either way.
    m_connection.send(call);
}

} // namespace lunavek::platform
