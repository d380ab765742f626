#pragma once

#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/media/PcmBuffer.h"

#include <cstdint>
#include <functional>

namespace lunavek::platform {

// A running source of microphone audio. Once started it hands every buffer
// of bufferFrames frames, in the device's own rate and channel layout, to the
// handler on its own audio thread, until stop().
//
// start(), stop() and isRunning() belong to the main thread. The handler must
// be quick and must never wait for the main thread: stop() waits for a
// handler call in progress to return.
class MicrophoneSource {
public:
    static constexpr std::uint32_t bufferFrames = 1024;

    // Called on the audio thread; the buffer is only valid during the call.
    using BufferHandler = std::function<void(const PcmBuffer& buffer)>;

    virtual ~MicrophoneSource() = default;

    // Opens the input and starts delivering. Completes when audio flows, or
    // with an error: ErrorKind::permission when the audio server refused the
    // source, ErrorKind::unavailable when there is no input device or it
    // could not start, ErrorKind::cancelled when stop() came first. A failed
    // or cancelled start leaves nothing open.
    virtual Task<Expected<void>> start(BufferHandler handler) = 0;

    // Stops delivering and closes the input. No handler call runs once it
    // returns. Safe at any time, also while a start is under way.
    virtual void stop() = 0;

    // Started and not stopped since.
    virtual bool isRunning() const = 0;
};

} // namespace lunavek::platform
