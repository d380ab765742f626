#pragma once

#include "platform/async/Error.h"
#include "platform/media/CaptureDataOutput.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CapturePreviewOutput.h"

#include <functional>
#include <memory>

namespace lunavek::platform {

// What a session films and records, and where the samples go.
struct CaptureSessionConfiguration {
    CaptureDevicePtr camera;
    CaptureDevicePtr microphone;
    std::shared_ptr<CaptureDataOutput> videoOutput;
    std::shared_ptr<CaptureDataOutput> audioOutput;
};

// One camera and one microphone captured together on one clock: frames and
// audio go to the two data outputs, the live picture to the preview output.
// configure, startRunning and stopRunning block and belong on the owner's
// session queue; isRunning and the preview output may be used from any
// thread.
class CaptureSession {
public:
    virtual ~CaptureSession() = default;

    // Replaces any earlier configuration; fails (keeping nothing) when a
    // device's source cannot be made or opened or the outputs cannot be
    // attached. Only while stopped.
    virtual Expected<void> configure(const CaptureSessionConfiguration& configuration) = 0;
    // Starts capture when configured and not running; afterwards isRunning
    // tells whether it runs.
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    virtual bool isRunning() const = 0;

    virtual CapturePreviewOutput& previewOutput() = 0;

    // Called on a capture thread when a running session stops by itself (a
    // device vanished or failed); isRunning is already false. The session
    // still needs stopRunning to release what it holds.
    void setInterruptionHandler(std::function<void(const Error&)> handler) { m_interrupted = std::move(handler); }

protected:
    void reportInterruption(const Error& error) const
    {
        if (m_interrupted)
            m_interrupted(error);
    }

private:
    std::function<void(const Error&)> m_interrupted;
};

} // namespace lunavek::platform
