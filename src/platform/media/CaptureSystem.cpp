/*
 * Supplies capture devices, access answers and sessions in two variants, one backed by the
 * machine's device monitor and one by generated test sources. Both build the same kind of pipeline
 * session, so only the devices and the access answer differ. Each makeSession call returns a new
 * session that the caller owns.
 */
#include "platform/media/CaptureSystem.h"

#include "platform/media/CaptureDeviceMonitor.h"
#include "platform/media/CapturePipelineSession.h"

namespace lunavek::platform {

namespace {

class MachineCaptureSystem final : public CaptureSystem {
public:
    // m_access is built from m_devices, so m_devices must stay declared first: members initialise
    // in declaration order.
    MachineCaptureSystem() : m_devices(std::make_shared<CaptureDeviceMonitor>()), m_access(m_devices) {}

    CaptureDeviceDiscovery& devices() override { return *m_devices; }
    CaptureAccess& access() override { return m_access; }
    std::unique_ptr<CaptureSession> makeSession() override { return std::make_unique<CapturePipelineSession>(); }

private:
    std::shared_ptr<CaptureDeviceMonitor> m_devices;
    CaptureDeviceAccess m_access;
};

class AlwaysAllowed final : public CaptureAccess {
public:
    // Grants every media type at once, as the synthetic sources open no hardware.
    bool requestAccess(CaptureMediaType) override { return true; }
};

class SyntheticCaptureSystem final : public CaptureSystem {
public:
    SyntheticCaptureSystem() : m_devices({syntheticCamera(), syntheticMicrophone()}) {}

    CaptureDeviceDiscovery& devices() override { return m_devices; }
    CaptureAccess& access() override { return m_access; }
    std::unique_ptr<CaptureSession> makeSession() override { return std::make_unique<CapturePipelineSession>(); }

private:
    CaptureDeviceList m_devices;
    AlwaysAllowed m_access;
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
    // is-live paces frames by the clock, as a camera does, rather than as fast as they are
    // consumed.
    return CaptureDevice::fromDescription(
        CaptureMediaType::video, QStringLiteral("synthetic-camera"), QStringLiteral("Test pattern"),
        QStringLiteral("videotestsrc is-live=true pattern=smpte ! capsfilter caps=\"video/x-raw,width=1280,height=720,framerate=30/1\""));
}

CaptureDevicePtr CaptureSystem::syntheticMicrophone()
{
    // 960 samples at 48000 Hz make each buffer 20 ms long.
    return CaptureDevice::fromDescription(
        CaptureMediaType::audio, QStringLiteral("synthetic-microphone"), QStringLiteral("Test tone"),
        QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 volume=0.2 samplesperbuffer=960 ! "
                       "capsfilter caps=\"audio/x-raw,rate=48000,channels=1\""));
}

} // namespace lunavek::platform
