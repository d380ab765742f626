#pragma once

#include "platform/media/CaptureSampleBuffer.h"

namespace lunavek::platform {

// Where a capture audio relay hands the camera's audio: the speech engine's
// sink in the application, a recorder of buffers in tests. setEnabled() and
// finish() come from the main thread, appendSampleBuffer() from the one
// feeding thread.
class CaptureAudioSink {
public:
    virtual ~CaptureAudioSink() = default;

    virtual void setEnabled(bool enabled) = 0;
    virtual void finish() = 0;
    virtual void appendSampleBuffer(const CaptureSampleBuffer& sample) = 0;
};

} // namespace lunavek::platform
