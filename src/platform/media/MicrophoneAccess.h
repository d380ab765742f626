#pragma once

#include "platform/async/Coro.h"

namespace lunavek::platform {

// Whether this program may record from the microphone.
class MicrophoneAccess {
public:
    virtual ~MicrophoneAccess() = default;
    // Asks for access and completes with the answer (true: granted).
    virtual Task<bool> requestAccess() = 0;
};

// Linux desktops have no per-application microphone permission: access is
// granted here, and an audio server that refuses the source says so when the
// microphone starts (MicrophoneSource::start fails with ErrorKind::permission).
class SystemMicrophoneAccess final : public MicrophoneAccess {
public:
    Task<bool> requestAccess() override;
    static SystemMicrophoneAccess& shared();
};

} // namespace lunavek::platform
