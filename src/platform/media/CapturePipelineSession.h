#pragma once

#include "platform/media/CaptureSession.h"

#include <atomic>
#include <memory>
#include <mutex>

typedef struct _GstMessage GstMessage;

namespace lunavek::platform {

// The capture session on GStreamer. Camera and microphone sources sit in one
// pipeline, so both are stamped by the pipeline's clock. The camera feeds a
// tee: one branch converts to NV12 (mirrored when the video output asks) for
// the video output, the other turns the picture level, mirrors it when the
// preview asks, scales it to cover the preview's viewport and hands BGRx
// frames to the preview output (only while a view watches). The microphone
// is converted to signed 16-bit interleaved audio for the audio output.
// Samples leave on GStreamer's streaming threads.
class CapturePipelineSession final : public CaptureSession {
public:
    CapturePipelineSession();
    // Stops capture first, so no streaming thread outlives the session.
    ~CapturePipelineSession() override;

    Expected<void> configure(const CaptureSessionConfiguration& configuration) override;
    void startRunning() override;
    void stopRunning() override;
    bool isRunning() const override { return m_phase.load() == Phase::running; }
    CapturePreviewOutput& previewOutput() override { return m_preview; }

    // How long startRunning waits for the devices to deliver.
    static constexpr int startTimeoutMs = 8000;

    // How many pipelines built by any session are not yet finalised. A
    // session's pipeline goes when it is replaced or the session goes.
    static int livePipelineCount();

private:
    enum class Phase { stopped, starting, running };
    struct Pipeline;

    void applyPreviewSettings();
    void releasePipeline();
    void onBusMessage(GstMessage* message);

    CapturePreviewOutput m_preview;
    std::unique_ptr<Pipeline> m_pipeline;
    std::mutex m_previewMutex; // guards the preview elements while the pipeline is replaced
    std::atomic<Phase> m_phase { Phase::stopped };
    std::mutex m_errorMutex;
    QString m_lastError;
    std::atomic<bool> m_failedWhileStarting { false };
};

} // namespace lunavek::platform
