#pragma once

#include "platform/media/CaptureDeviceDiscovery.h"

#include <memory>

namespace lunavek::platform {

// Use of the camera and the microphone. Linux asks no question of the user:
// access is refused when the device exists but cannot be opened (no
// permission on the device node, the sound server turning the client away,
// a sandbox). Requests may block, so callers run them off the main thread.
class CaptureAccess {
public:
    virtual ~CaptureAccess() = default;
    // True when capture of this kind may go ahead. Having no device at all is
    // not a refusal; choosing a device reports that.
    virtual bool requestAccess(CaptureMediaType mediaType) = 0;
};

// Opens the default device of the kind briefly and closes it again.
class CaptureDeviceAccess final : public CaptureAccess {
public:
    explicit CaptureDeviceAccess(std::shared_ptr<CaptureDeviceDiscovery> discovery);
    bool requestAccess(CaptureMediaType mediaType) override;

private:
    std::shared_ptr<CaptureDeviceDiscovery> m_discovery;
};

} // namespace lunavek::platform
