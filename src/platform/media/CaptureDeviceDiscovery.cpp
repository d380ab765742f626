/*
 * Picks a default device from whatever list a discovery returns, and implements the fixed list.
 * devices() copies the matching entries out under the lock, so a caller's list stays intact when
 * setDevices() replaces the stored one.
 */
#include "platform/media/CaptureDeviceDiscovery.h"

namespace lunavek::platform {

CaptureDevicePtr CaptureDeviceDiscovery::defaultDevice(CaptureMediaType mediaType)
{
    const auto all = devices(mediaType);
    for (const auto& device : all) {
        if (device->isDefault())
            return device;
    }
    // With no device marked, the order of the list decides.
    return all.empty() ? nullptr : all.front();
}

CaptureDeviceList::CaptureDeviceList(std::vector<CaptureDevicePtr> devices) : m_devices(std::move(devices)) { }

std::vector<CaptureDevicePtr> CaptureDeviceList::devices(CaptureMediaType mediaType)
{
    std::lock_guard lock(m_mutex);
    std::vector<CaptureDevicePtr> result;
    for (const auto& device : m_devices) {
        if (device->mediaType() == mediaType)
            result.push_back(device);
    }
    return result;
}

void CaptureDeviceList::setDevices(std::vector<CaptureDevicePtr> devices)
{
    std::lock_guard lock(m_mutex);
    m_devices = std::move(devices);
}

} // namespace lunavek::platform
