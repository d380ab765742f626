#include "platform/desktop/SystemDevicePermissions.h"

#include "platform/async/SerialQueue.h"
#include "platform/media/CaptureDeviceMonitor.h"

#include <QDir>
#include <QFile>

#include <gst/gst.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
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
// empty string when the environment names no local socket.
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

// Whether a server accepts connections on the local socket. A socket file
// left behind by a server that has gone (or anything else at the path) is
// no server: recording then goes to the sound devices directly.
bool serverListens(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

// Connects a recording source to the audio server without starting a
// stream, so no microphone records. server: the socket to ask, or empty for
// the one the sound library picks itself (as capture's source does). Empty
// when GStreamer has no such source.
std::optional<bool> audioServerAcceptsRecording(const QString& server)
{
    ensureGStreamer();
    GstElement* source = gst_element_factory_make("pulsesrc", nullptr);
    if (!source)
        return std::nullopt;
    gst_object_ref_sink(source);
    if (!server.isEmpty())
        g_object_set(source, "server", (QStringLiteral("unix:") + server).toUtf8().constData(), nullptr);
    const bool accepted = gst_element_set_state(source, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(source, GST_STATE_NULL);
    gst_object_unref(source);
    return accepted;
}

bool refuses(DeviceAuthorization status)
{
    return status == DeviceAuthorization::denied || status == DeviceAuthorization::restricted;
}

} // namespace

SystemDevicePermissions::SystemDevicePermissions(
    QString deviceRoot, std::shared_ptr<CaptureDeviceDiscovery> cameras, std::optional<QString> audioServerSocket)
    : m_deviceRoot(std::move(deviceRoot)),
      m_cameras(cameras ? std::move(cameras) : std::make_shared<CaptureDeviceMonitor>()),
      m_audioServerSocket(std::move(audioServerSocket)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("lunavek.permissions")))
{
}

SystemDevicePermissions::~SystemDevicePermissions() = default;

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

DeviceAuthorization SystemDevicePermissions::authorization(CaptureMediaType mediaType) const
{
    switch (mediaType) {
    case CaptureMediaType::video:
        return camera();
    case CaptureMediaType::audio:
        return microphone();
    case CaptureMediaType::none:
    case CaptureMediaType::other:
        break;
    }
    return DeviceAuthorization::notDetermined;
}

DeviceAuthorization SystemDevicePermissions::camera() const
{
    return nodeAuthorization(nodesIn(m_deviceRoot, { QStringLiteral("video*") }));
}

DeviceAuthorization SystemDevicePermissions::microphone() const
{
    const QString socket = m_audioServerSocket.value_or(pulseSocketPath());
    if (serverListens(socket)) {
        if (const auto accepted = audioServerAcceptsRecording(m_audioServerSocket.value_or(QString())))
            return *accepted ? DeviceAuthorization::authorized : DeviceAuthorization::denied;
    }
    return nodeAuthorization(nodesIn(m_deviceRoot + QStringLiteral("/snd"), { QStringLiteral("pcmC*D*c") }));
}

bool SystemDevicePermissions::decideRequest(CaptureMediaType mediaType) const
{
    switch (mediaType) {
    case CaptureMediaType::video: {
        if (refuses(camera()))
            return false;
        // A camera that is there but cannot be opened (not a camera after
        // all, a broken driver, a sandbox) is refused as well.
        const CaptureDevicePtr device = m_cameras->defaultDevice(CaptureMediaType::video);
        return !device || canOpenCaptureDevice(*device);
    }
    case CaptureMediaType::audio:
        // Opening the sound device itself is left to capture: a device in
        // use by another program is busy, not refused.
        return !refuses(microphone());
    case CaptureMediaType::none:
    case CaptureMediaType::other:
        break;
    }
    return false;
}

Task<bool> SystemDevicePermissions::requestAccess(CaptureMediaType mediaType)
{
    SharedCompletion answered;
    auto granted = std::make_shared<bool>(false);
    // The queue only passes the completion on: it is completed (and let go
    // of) on the main thread.
    m_queue->post([this, mediaType, done = answered, granted]() mutable {
        const bool answer = decideRequest(mediaType);
        postToMain(nullptr, [done = std::move(done), granted = std::move(granted), answer]() mutable {
            *granted = answer;
            done.complete();
        });
    });
    co_await answered;
    co_return *granted;
}

} // namespace lunavek::platform
