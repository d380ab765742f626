#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

QT_FORWARD_DECLARE_CLASS(QDBusConnection)

namespace lunavek::platform {

// One running copy of the application per desktop session and data: the
// first start owns a name on the session bus and answers
// org.freedesktop.Application.Activate on it; a later start with the same
// scope finds the name taken, asks the owner to come forward and goes no
// further. Without a session bus every start runs alone. Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    enum class Role {
        // This copy owns the name and goes on.
        primary,
        // Another copy owns it and was asked to come forward: end now.
        handedOver,
        // Another copy owns it but did not answer: end now all the same.
        ownerSilent,
        // No session bus (or it refused the name): run without a claim.
        alone,
    };

    // The bus name for applicationId (reverse-DNS) and scope: applicationId
    // followed by a digest of scope, so copies working on different data
    // (another data folder) never meet.
    static QString serviceName(const QString& applicationId, const QString& scope);
    // The object path the name serves: the name with its dots as slashes.
    static QString objectPath(const QString& service);

    // Claims the name on the session bus, or hands over to its owner.
    static std::unique_ptr<SingleInstance> claim(const QString& applicationId, const QString& scope);
    // The same on a chosen connection (tests).
    static std::unique_ptr<SingleInstance> claim(
        const QString& applicationId, const QString& scope, const QDBusConnection& connection);
    ~SingleInstance() override;

    Role role() const { return m_role; }
    const QString& service() const { return m_service; }

public slots:
    // org.freedesktop.Application.Activate: another start wants this copy
    // in front.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    // Another start of the application handed over to this one.
    void activationRequested();

private:
    SingleInstance(const QDBusConnection& connection, QString service);

    std::unique_ptr<QDBusConnection> m_connection;
    QString m_service;
    Role m_role = Role::alone;
};

} // namespace lunavek::platform
