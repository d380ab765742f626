#pragma once

#include "platform/desktop/DevicePermissions.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "platform/media/CaptureSession.h"

#include <memory>

namespace lunavek::platform {

// Everything capture needs of the machine: which devices there are, whether
// they may be used, and sessions to capture from them. The application uses
// the machine's own; tests and benchmarks choose the synthetic one (a moving
// test pattern and a tone, always allowed) or fakes of their own.
class CaptureSystem {
public:
    virtual ~CaptureSystem() = default;

    virtual CaptureDeviceDiscovery& devices() = 0;
    virtual DevicePermissions& permissions() = 0;
    virtual std::unique_ptr<CaptureSession> makeSession() = 0;

    // The cameras and microphones of this machine.
    static std::shared_ptr<CaptureSystem> machine();
    // GStreamer's test pattern (1280 × 720, 30 frames a second, live) and a
    // 440 Hz tone (48 kHz mono, live), captured by the real pipeline.
    static std::shared_ptr<CaptureSystem> synthetic();

    static CaptureDevicePtr syntheticCamera();
    static CaptureDevicePtr syntheticMicrophone();
};

} // namespace lunavek::platform
