#pragma once

#include "platform/desktop/DevicePermissions.h"

#include <vector>

namespace lunavek::test {

// Device permissions whose status and answers the test decides. A request
// is granted unless the status of its kind is denied or restricted (as on
// Linux), read when the request is answered. Main thread only.
class FakeDevicePermissions final : public platform::DevicePermissions {
public:
    platform::DeviceAuthorization authorization(platform::CaptureMediaType mediaType) const override;
    platform::Task<bool> requestAccess(platform::CaptureMediaType mediaType) override;

    platform::DeviceAuthorization camera = platform::DeviceAuthorization::notDetermined;
    platform::DeviceAuthorization microphone = platform::DeviceAuthorization::notDetermined;

    // Requests wait until answer(), which answers all of them in order.
    void holdAnswers(bool hold) { m_hold = hold; }
    void answer();
    int waitingCount() const { return int(m_pending.size()); }
    // The kinds asked for, in order.
    const std::vector<platform::CaptureMediaType>& requests() const { return m_requests; }

private:
    bool m_hold = false;
    std::vector<platform::SharedCompletion> m_pending;
    std::vector<platform::CaptureMediaType> m_requests;
};

} // namespace lunavek::test
