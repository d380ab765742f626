#pragma once

#include "platform/desktop/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QObject>

namespace lunavek::platform {

// org.freedesktop.ScreenSaver over D-Bus (Inhibit, UnInhibit), without
// blocking: the reply arrives through the event loop. Without a session bus
// every request answers nothing at once.
class DBusScreenSaverInhibitor final : public QObject, public ScreenSaverInhibitor {
    Q_OBJECT
public:
    explicit DBusScreenSaverInhibitor(QObject* parent = nullptr);
    // On a chosen connection (tests use a private bus).
    explicit DBusScreenSaverInhibitor(const QDBusConnection& connection, QObject* parent = nullptr);

    void inhibit(const QString& applicationName, const QString& reason, Reply reply) override;
    void uninhibit(Cookie cookie) override;

    static DBusScreenSaverInhibitor& shared();

    static constexpr const char* service = "org.freedesktop.ScreenSaver";
    static constexpr const char* path = "/org/freedesktop/ScreenSaver";
    static constexpr const char* interface = "org.freedesktop.ScreenSaver";

private:
    QDBusConnection m_connection;
};

} // namespace lunavek::platform
