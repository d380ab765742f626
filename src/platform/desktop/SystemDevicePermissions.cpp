#include "platform/desktop/SystemDevicePermissions.h"

#include <QDir>
#include <QFileInfo>

#include <gst/gst.h>

#include <mutex>
#include <unistd.h>

namespace lunavek::platform {

namespace {

QStringList nodesIn(const QString& folder, const QStringList& patterns)
{
    QStringList nodes;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        nodes << dir.filePath(name);
    return nodes;
}

// Where the Pulse protocol server listens (PipeWire serves it too), or an
// empty string when it names no local socket.
QString pulseSocketPath()
{
    const QString server = qEnvironmentVariable("PULSE_SERVER");
    if (!server.isEmpty()) {
        if (server.startsWith(QLatin1String("unix:")))
            return server.mid(5);
        if (server.startsWith(QLatin1Char('/')))
            return server;
        return {};
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/pulse/native");
}

// Connects a recording source to the audio server without starting a
// stream, so no microphone is opened. Empty when GStreamer has no such source.
std::optional<bool> audioServerAcceptsRecording()
{
    static std::once_flag once;
    static bool initialised = false;
    std::call_once(once, [] { initialised = gst_init_check(nullptr, nullptr, nullptr); });
    if (!initialised)
        return std::nullopt;
    GstElement* source = gst_element_factory_make("pulsesrc", nullptr);
    if (!source)
        return std::nullopt;
    const bool accepted = gst_element_set_state(source, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(source, GST_STATE_NULL);
    gst_object_unref(source);
    return accepted;
}

} // namespace

SystemDevicePermissions::SystemDevicePermissions(QString deviceRoot) : m_deviceRoot(std::move(deviceRoot)) { }

SystemDevicePermissions& SystemDevicePermissions::shared()
{
    static SystemDevicePermissions permissions;
    return permissions;
}

DeviceAuthorization SystemDevicePermissions::nodeAuthorization(const QStringList& nodes)
{
    if (nodes.isEmpty())
        return DeviceAuthorization::notDetermined;
    for (const QString& node : nodes) {
        if (::access(QFile::encodeName(node).constData(), R_OK | W_OK) == 0)
            return DeviceAuthorization::authorized;
    }
    return DeviceAuthorization::denied;
}

DeviceAuthorization SystemDevicePermissions::authorization(CaptureDevice device) const
{
    return device == CaptureDevice::camera ? camera() : microphone();
}

DeviceAuthorization SystemDevicePermissions::camera() const
{
    return nodeAuthorization(nodesIn(m_deviceRoot, { QStringLiteral("video*") }));
}

DeviceAuthorization SystemDevicePermissions::microphone() const
{
    const QString socket = pulseSocketPath();
    if (!socket.isEmpty() && QFileInfo::exists(socket)) {
        if (const auto accepted = audioServerAcceptsRecording())
            return *accepted ? DeviceAuthorization::authorized : DeviceAuthorization::denied;
    }
    return nodeAuthorization(nodesIn(m_deviceRoot + QStringLiteral("/snd"), { QStringLiteral("pcmC*D*c") }));
}

} // namespace lunavek::platform
