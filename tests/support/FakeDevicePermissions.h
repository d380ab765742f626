#pragma once

#include "platform/desktop/DevicePermissions.h"

namespace lunavek::test {

class FakeDevicePermissions final : public platform::DevicePermissions {
public:
    platform::DeviceAuthorization authorization(platform::CaptureDevice device) const override
    {
        return device == platform::CaptureDevice::camera ? camera : microphone;
    }

    platform::DeviceAuthorization camera = platform::DeviceAuthorization::notDetermined;
    platform::DeviceAuthorization microphone = platform::DeviceAuthorization::notDetermined;
};

} // namespace lunavek::test
