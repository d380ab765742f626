#pragma once

#include <QString>

namespace lunavek::platform {

enum class CaptureDevice { camera, microphone };

// Whether the system lets this program use a capture device. Linux asks no
// per-program question: access is allowed unless the device nodes refuse
// this user (camera) or the audio server refuses to record (microphone).
enum class DeviceAuthorization {
    notDetermined, // nothing to decide yet (no such device found)
    restricted,
    denied,
    authorized,
};

class DevicePermissions {
public:
    virtual ~DevicePermissions() = default;
    // Read anew on every call.
    virtual DeviceAuthorization authorization(CaptureDevice device) const = 0;
};

} // namespace lunavek::platform
