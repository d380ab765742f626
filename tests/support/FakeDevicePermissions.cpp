/*
 * Answers permission queries from two status fields the test sets, and notes each request. A held
 * request suspends its coroutine on a completion until answer() releases it.
 */
#include "support/FakeDevicePermissions.h"

namespace lunavek::test {

using platform::CaptureMediaType;
using platform::DeviceAuthorization;

DeviceAuthorization FakeDevicePermissions::authorization(CaptureMediaType mediaType) const
{
    switch (mediaType) {
    case CaptureMediaType::video:
        return camera;
    case CaptureMediaType::audio:
        return microphone;
    case CaptureMediaType::none:
    case CaptureMediaType::other:
        break;
    }
    return DeviceAuthorization::notDetermined;
}

platform::Task<bool> FakeDevicePermissions::requestAccess(CaptureMediaType mediaType)
{
    m_requests.push_back(mediaType);
    if (m_hold) {
        platform::SharedCompletion gate;
        m_pending.push_back(gate);
        co_await gate;
    }
    // Other kinds are refused, though they have been noted and held like the rest.
    if (mediaType != CaptureMediaType::video && mediaType != CaptureMediaType::audio)
        co_return false;
    const DeviceAuthorization status = authorization(mediaType);
    co_return status != DeviceAuthorization::denied&& status != DeviceAuthorization::restricted;
}

void FakeDevicePermissions::answer()
{
    // The list is emptied before the first completion, so a request made by resumed code joins a
    // new list instead of changing the one being walked.
    for (auto& gate : std::exchange(m_pending, {}))
        gate.complete();
}

} // namespace lunavek::test
