#pragma once

#include "platform/desktop/DevicePermissions.h"
#include "platform/media/CaptureDeviceDiscovery.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace lunavek::platform {

class SerialQueue;

// The real probe.
// Camera status: the video device nodes (/dev/video*): none → not
// determined; one this user may open for reading and writing → authorized;
// else denied. A camera request is refused when the nodes refuse this user,
// or when the default camera exists but its source cannot be opened (as
// capture would open it); with no camera at all it is granted.
// Microphone status: an audio server (PulseAudio or PipeWire's Pulse
// service) listening → it decides, through a recording source connected
// without starting a stream: accepted → authorized, refused → denied. No
// server: the ALSA capture nodes decide, like the camera's. A microphone
// request is granted unless the status is denied.
// Requests probe on the queue "lunavek.permissions" and answer on the main
// thread.
class SystemDevicePermissions final : public DevicePermissions {
public:
    // deviceRoot: where the device nodes are ("/dev" normally). cameras: the
    // cameras a request may open (the machine's, as GStreamer's device
    // monitor lists them, when none are given). audioServerSocket: where the
    // audio server listens; read from the environment on every call when not
    // given (PULSE_SERVER, else $XDG_RUNTIME_DIR/pulse/native); empty: none.
    explicit SystemDevicePermissions(QString deviceRoot = QStringLiteral("/dev"),
        std::shared_ptr<CaptureDeviceDiscovery> cameras = nullptr,
        std::optional<QString> audioServerSocket = std::nullopt);
    ~SystemDevicePermissions() override;

    DeviceAuthorization authorization(CaptureMediaType mediaType) const override;
    Task<bool> requestAccess(CaptureMediaType mediaType) override;

    static SystemDevicePermissions& shared();

    // The rule for a set of device nodes: none → not determined, one usable
    // → authorized, all refused → denied.
    static DeviceAuthorization nodeAuthorization(const QStringList& nodes);

private:
    DeviceAuthorization camera() const;
    DeviceAuthorization microphone() const;
    // Blocking; on the queue.
    bool decideRequest(CaptureMediaType mediaType) const;

    QString m_deviceRoot;
    std::shared_ptr<CaptureDeviceDiscovery> m_cameras;
    std::optional<QString> m_audioServerSocket;
    // Last, so that it finishes its work before the rest goes.
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace lunavek::platform
