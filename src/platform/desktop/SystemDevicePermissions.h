#pragma once

#include "platform/desktop/DevicePermissions.h"

#include <QStringList>

namespace lunavek::platform {

// The real probe.
// Camera: the video device nodes (/dev/video*): none → not determined; one
// this user may open for reading and writing → authorized; else denied.
// Microphone: the audio server (PulseAudio or PipeWire's Pulse service)
// answers a recording source → authorized; the server is there but refuses →
// denied; no server: the ALSA capture nodes decide, like the camera's.
class SystemDevicePermissions final : public DevicePermissions {
public:
    // deviceRoot: where the device nodes are ("/dev" normally).
    explicit SystemDevicePermissions(QString deviceRoot = QStringLiteral("/dev"));

    DeviceAuthorization authorization(CaptureDevice device) const override;

    static SystemDevicePermissions& shared();

    // The rule for a set of device nodes: none → not determined, one usable
    // → authorized, all refused → denied.
    static DeviceAuthorization nodeAuthorization(const QStringList& nodes);

private:
    DeviceAuthorization camera() const;
    DeviceAuthorization microphone() const;

    QString m_deviceRoot;
};

} // namespace lunavek::platform
