#pragma once

#include "platform/async/Coro.h"
#include "platform/media/CaptureSampleBuffer.h"

namespace lunavek::platform {

// Whether the system lets this program use a capture device. Linux asks no
// per-program question: access is allowed unless the device nodes refuse
// this user or the device cannot be opened (camera), or the audio server
// refuses to record (microphone).
enum class DeviceAuthorization {
    notDetermined, // nothing to decide yet (no such device found)
    restricted,
    denied,
    authorized,
};

// Use of the camera (CaptureMediaType::video) and the microphone
// (CaptureMediaType::audio). Any other media type names no capture device:
// its status is notDetermined and a request for it is refused.
class DevicePermissions {
public:
    virtual ~DevicePermissions() = default;

    // The status as it is now, read anew on every call; nothing is cached.
    // Quick enough for the main thread, and no device records while it is
    // read.
    virtual DeviceAuthorization authorization(CaptureMediaType mediaType) const = 0;

    // Asks for use of the device and completes on the main thread with the
    // answer (true: granted). Having no device at all is not a refusal;
    // choosing a device reports that. The probe may block, so it runs off
    // the main thread. Call on the main thread.
    virtual Task<bool> requestAccess(CaptureMediaType mediaType) = 0;
};

} // namespace lunavek::platform
