#pragma once

#include "platform/media/CaptureDevice.h"

#include <mutex>
#include <vector>

namespace lunavek::platform {

// Lists the cameras and microphones. Lookups may block (the device monitor
// asks the kernel and the sound server), so callers run them off the main
// thread. Thread-safe.
class CaptureDeviceDiscovery {
public:
    virtual ~CaptureDeviceDiscovery() = default;

    virtual std::vector<CaptureDevicePtr> devices(CaptureMediaType mediaType) = 0;
    // The device marked as the default of its kind, else the first one, else
    // none.
    CaptureDevicePtr defaultDevice(CaptureMediaType mediaType);
};

// A fixed list, replaceable at any time: the synthetic devices, and tests
// that add or remove devices.
class CaptureDeviceList final : public CaptureDeviceDiscovery {
public:
    explicit CaptureDeviceList(std::vector<CaptureDevicePtr> devices = {});

    std::vector<CaptureDevicePtr> devices(CaptureMediaType mediaType) override;
    void setDevices(std::vector<CaptureDevicePtr> devices);

private:
    std::mutex m_mutex;
    std::vector<CaptureDevicePtr> m_devices;
};

} // namespace lunavek::platform
