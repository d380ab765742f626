#pragma once

#include "platform/media/CaptureDeviceDiscovery.h"

namespace lunavek::platform {

// The machine's cameras and microphones, as GStreamer's device monitor sees
// them (video and audio sources; sound-server monitors of outputs are left
// out). Each lookup probes afresh, so a device that was unplugged is gone
// from the next list.
class CaptureDeviceMonitor final : public CaptureDeviceDiscovery {
public:
    std::vector<CaptureDevicePtr> devices(CaptureMediaType mediaType) override;
};

} // namespace lunavek::platform
