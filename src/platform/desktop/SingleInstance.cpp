/*
 * Lets the first start for a scope own a bus name and lets later starts wake that owner. claim
 * tries to take the name and, when it is held already, calls Activate on the holder and waits; in
 * the holder that call comes out as activationRequested. The returned object must be kept alive,
 * as destroying it gives the name up.
 */
#include "platform/desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace lunavek::platform {

namespace {

// How long a second start waits for the running copy to answer, ms.
constexpr int kActivateTimeout = 10000;

} // namespace

// Scopes are compared as text: /data and /data/ give different names. Of the 64 hex digits 16 are
// kept, which is 64 bits.
QString SingleInstance::serviceName(const QString& applicationId, const QString& scope)
{
    const QByteArray digest = QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // A bus name element may not begin with a digit.
    return applicationId + QStringLiteral(".data_") + QString::fromLatin1(digest);
}

QString SingleInstance::objectPath(const QString& service)
{
    // org.example.App becomes /org/example/App.
    QString path = QLatin1Char('/') + service;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    return path;
}

SingleInstance::SingleInstance(const QDBusConnection& connection, QString service)
    : m_connection(std::make_unique<QDBusConnection>(connection)), m_service(std::move(service))
{
}

SingleInstance::~SingleInstance()
{
    // In the other roles claim left nothing registered. The name goes before the object, the
    // reverse of claim, so callers do not find a name with nothing behind it.
    if (m_role != Role::primary)
        return;
    m_connection->unregisterService(m_service);
    m_connection->unregisterObject(objectPath(m_service));
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& applicationId, const QString& scope)
{
    return claim(applicationId, scope, QDBusConnection::sessionBus());
}

std::unique_ptr<SingleInstance> SingleInstance::claim(
    const QString& applicationId, const QString& scope, const QDBusConnection& connection)
{
    const QString service = serviceName(applicationId, scope);
    std::unique_ptr<SingleInstance> instance(new SingleInstance(connection, service));
    QDBusConnectionInterface* bus = connection.isConnected() ? connection.interface() : nullptr;
    if (!bus)
        return instance;
    // The object answers before the name is public, so a start that finds
    // the name can always reach it.
    const QString path = objectPath(service);
    // Exports only slots marked scriptable, here Activate. On failure, such as a path already in
    // use on this connection, the role stays alone.
    if (!instance->m_connection->registerObject(path, instance.get(), QDBusConnection::ExportScriptableSlots))
        return instance;
    // Without queueing, a later start is turned down at once instead of waiting in line to inherit
    // the name.
    const auto reply = bus->registerService(
        service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        instance->m_role = Role::primary;
        return instance;
    }
    instance->m_connection->unregisterObject(path);
    if (!reply.isValid()) // the bus refused to answer: run alone as without one
        return instance;
    QDBusMessage activate = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap();
    // Blocks without running the event loop. An error reply or a timeout both count as
    // ownerSilent.
    const QDBusMessage answer = instance->m_connection->call(activate, QDBus::Block, kActivateTimeout);
    instance->m_role = answer.type() == QDBusMessage::ReplyMessage ? Role::handedOver : Role::ownerSilent;
    return instance;
}

void SingleInstance::Activate(const QVariantMap&)
{
    // The reply is sent after this slot returns, so directly connected listeners use up the
    // caller's waiting time.
    emit activationRequested();
}

} // namespace lunavek::platform
