#include "platform/desktop/CaptureSystem.h"

#include "platform/desktop/SystemDevicePermissions.h"
#include "platform/media/CaptureDeviceMonitor.h"
#include "platform/media/CapturePipelineSession.h"

namespace lunavek::platform {

namespace {

class MachineCaptureSystem final : public CaptureSystem {
public:
    MachineCaptureSystem() : m_devices(std::make_shared<CaptureDeviceMonitor>()) { }

    CaptureDeviceDiscovery& devices() override { return *m_devices; }
    DevicePermissions& permissions() override { return SystemDevicePermissions::shared(); }
    std::unique_ptr<CaptureSession> makeSession() override { return std::make_unique<CapturePipelineSession>(); }

private:
    std::shared_ptr<CaptureDeviceMonitor> m_devices;
};

// The synthetic sources are no devices of the machine: nothing to refuse.
class AlwaysAllowed final : public DevicePermissions {
public:
    DeviceAuthorization authorization(CaptureMediaType) const override { return DeviceAuthorization::authorized; }
    Task<bool> requestAccess(CaptureMediaType) override { co_return true; }
};

class SyntheticCaptureSystem final : public CaptureSystem {
public:
    SyntheticCaptureSystem() : m_devices({ syntheticCamera(), syntheticMicrophone() }) { }

    CaptureDeviceDiscovery& devices() override { return m_devices; }
    DevicePermissions& permissions() override { return m_permissions; }
    std::unique_ptr<CaptureSession> makeSession() override { return std::make_unique<CapturePipelineSession>(); }

private:
    CaptureDeviceList m_devices;
    AlwaysAllowed m_permissions;
};

} // namespace

std::shared_ptr<CaptureSystem> CaptureSystem::machine()
{
    return std::make_shared<MachineCaptureSystem>();
}

std::shared_ptr<CaptureSystem> CaptureSystem::synthetic()
{
    return std::make_shared<SyntheticCaptureSystem>();
}

CaptureDevicePtr CaptureSystem::syntheticCamera()
{
    return CaptureDevice::fromDescription(CaptureMediaType::video, QStringLiteral("synthetic-camera"),
        QStringLiteral("Test pattern"),
        QStringLiteral("videotestsrc is-live=true pattern=smpte ! capsfilter "
                       "caps=\"video/x-raw,width=1280,height=720,framerate=30/1\""));
}

CaptureDevicePtr CaptureSystem::syntheticMicrophone()
{
    return CaptureDevice::fromDescription(CaptureMediaType::audio, QStringLiteral("synthetic-microphone"),
        QStringLiteral("Test tone"),
        QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 volume=0.2 samplesperbuffer=960 ! "
                       "capsfilter caps=\"audio/x-raw,rate=48000,channels=1\""));
}

} // namespace lunavek::platform
