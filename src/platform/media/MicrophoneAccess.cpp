/*
 * Answers every request with true and keeps one shared instance, built on first use.
 */
#include "platform/media/MicrophoneAccess.h"

namespace lunavek::platform {

Task<bool> SystemMicrophoneAccess::requestAccess()
{
    co_return true;
}

SystemMicrophoneAccess& SystemMicrophoneAccess::shared()
{
    static SystemMicrophoneAccess access;
    return access;
}

} // namespace lunavek::platform
