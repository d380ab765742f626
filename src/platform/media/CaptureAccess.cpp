/*
 * Judges access to a kind of capture by test-opening the discovery's default device; other devices
 * of that kind are not tried.
 */
#include "platform/media/CaptureAccess.h"

namespace lunavek::platform {

CaptureDeviceAccess::CaptureDeviceAccess(std::shared_ptr<CaptureDeviceDiscovery> discovery)
    : m_discovery(std::move(discovery))
{
}

bool CaptureDeviceAccess::requestAccess(CaptureMediaType mediaType)
{
    const CaptureDevicePtr device = m_discovery->defaultDevice(mediaType);
    // The null test comes first because the device is dereferenced after it.
    return !device || canOpenCaptureDevice(*device);
}

} // namespace lunavek::platform
