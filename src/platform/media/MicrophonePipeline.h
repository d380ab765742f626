#pragma once

#include "platform/async/Scheduler.h"
#include "platform/media/MicrophoneSource.h"

#include <QObject>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

namespace lunavek::platform {

// Microphone audio through GStreamer: the system's default input
// (autoaudiosrc, normally PulseAudio or PipeWire) or a WAV file played at
// its own pace as if it were a live input. Either way the audio passes
// audioconvert (only to reach 32-bit float or 16/32-bit integer samples,
// interleaved; rate and channels stay the source's own) into an appsink,
// and is cut into buffers of MicrophoneSource::bufferFrames frames on
// GStreamer's streaming thread.
class MicrophonePipeline final : public MicrophoneSource {
public:
    // Seconds a start waits for the pipeline to play before giving up.
    static constexpr double startTimeoutSeconds = 5.0;

    // The system's default audio input.
    static std::unique_ptr<MicrophonePipeline> systemDefault(Scheduler& scheduler = QtScheduler::shared());
    // A WAV file played in real time; after its end no more audio arrives,
    // like a microphone that went quiet (the last buffer may be shorter).
    static std::unique_ptr<MicrophonePipeline> wavFile(
        const QString& path, Scheduler& scheduler = QtScheduler::shared());

    ~MicrophonePipeline() override;

    Task<Expected<void>> start(BufferHandler handler) override;
    void stop() override;
    bool isRunning() const override { return m_running; }

private:
    enum class Kind { system, wavFile };
    struct Run;
    struct PendingStart;

    MicrophonePipeline(Kind kind, QString path, Scheduler& scheduler);

    Expected<void> build(BufferHandler handler);
    Expected<void> checkRealInput();
    void finishStart(std::shared_ptr<PendingStart> pending, Expected<void> result);
    void handleBusError(quint64 runId);
    void handlePlaying(quint64 runId);
    void teardown();

    const Kind m_kind;
    const QString m_path;
    Scheduler& m_scheduler;
    // Context of the callbacks posted from GStreamer's threads; they are
    // dropped once this object is gone.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<Run> m_run;
    std::shared_ptr<PendingStart> m_pending;
    quint64 m_runId = 0;
    bool m_running = false;
};

} // namespace lunavek::platform
