#pragma once

#include "capture/CaptureMovieWriterSample.h"
#include "capture/FinalizingMovieWriter.h"
#include "platform/async/Error.h"
#include "platform/async/SerialQueue.h"
#include "platform/media/CaptureAudioSampleRelay.h"
#include "platform/media/CaptureSampleBuffer.h"
#include "platform/media/MovieAssetWriter.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lunavek {

// Writes the camera's takes, one at a time, into QuickTime movies (H.264
// and AAC) and cuts paused stretches out of their timeline: every sample
// written after a resume is moved back by the length of the pause, less one
// frame period, so the finished movie plays on without a gap.
//
// It is the delegate of the camera's video and audio outputs and lends
// every ready audio buffer to voice following through the capture audio
// relay, whether a take is being written or not.
//
// Everything runs on its serial queue "lunavek.capture.writer": the capture
// callbacks, and the operations below, which post there and return at once.
// The writer starts at the first video frame of a take, at that frame's
// source time. Samples are dropped, never waited for, when the writer is
// not ready for them. A finished take is either discarded or completed by
// a FinalizingMovieWriter, measured, kept only when complete and not empty,
// and reported once through the finish callback.
class CaptureMovieWriterCoordinator {
public:
    using AssetWriterFactory
        = std::function<platform::Expected<std::unique_ptr<platform::MovieAssetWriter>>(const QString& path)>;

    static constexpr platform::MediaTime framePeriod { 1, 30 };
    static constexpr int fallbackWidth = 1920;
    static constexpr int fallbackHeight = 1080;
    static constexpr int fallbackSampleRate = 48000;
    static constexpr int fallbackChannels = 1;
    static constexpr int audioBitRate = 128000;
    // Reported as the movie of a take whose writer failed to start before
    // the take had a file.
    static inline const QString placeholderPath = QStringLiteral("/dev/null");

    // makeAssetWriter creates the writer of a take; FFmpeg's by default.
    explicit CaptureMovieWriterCoordinator(
        std::shared_ptr<platform::CaptureAudioSampleRelay> audioRelay, AssetWriterFactory makeAssetWriter = {});
    // A take still in progress is discarded.
    ~CaptureMovieWriterCoordinator();
    CaptureMovieWriterCoordinator(const CaptureMovieWriterCoordinator&) = delete;
    CaptureMovieWriterCoordinator& operator=(const CaptureMovieWriterCoordinator&) = delete;

    platform::SerialQueue& queue() { return m_queue; }

    // Set once by the owner, before any capture runs. onDidStartRecording
    // runs on the queue when a take's writer has started;
    // onDidFinishRecording on the queue, or on the writer's thread when the
    // writer completes the take.
    void setOnDidStartRecording(std::function<void()> callback) { m_onDidStartRecording = std::move(callback); }
    void setOnDidFinishRecording(MovieWriterFinishReport callback) { m_onDidFinishRecording = std::move(callback); }

    // Post onto the queue and return at once; run in call order.
    // The outputs are held weakly and only identify where a buffer came from.
    void attachOutputs(std::weak_ptr<const void> videoOutput, std::weak_ptr<const void> audioOutput);
    void beginRecording(const QString& moviePath);
    void performOnQueue(std::function<void(CaptureMovieWriterCoordinator&)> work);
    void finishRecording(bool discard);

    // On the queue (through performOnQueue).
    void pauseOnQueue();
    void resumeOnQueue();

    // The delegate callback of both outputs, on the queue: a buffer from the
    // video output is a camera frame, one from the audio output is camera
    // audio (relayed, then written); anything else is ignored.
    void captureOutput(const void* output, const platform::CaptureSampleBuffer& sample);

    // The same for a buffer already read: one camera frame, one audio buffer
    // (written, not relayed).
    void handleVideoSample(const CaptureVideoSample& sample);
    void handleAudioSample(const CaptureAudioSample& sample);

private:
    void resetState();
    void appendVideo(const CaptureVideoSample& sample);
    void appendAudio(const CaptureAudioSample& sample);
    // False when the writer cannot be started; whyNot then holds the
    // writer's own error, if it gave one.
    bool startWriter(const QString& path, const platform::MovieVideoSettings& format, platform::MediaTime start,
        std::optional<platform::Error>& whyNot);
    void addAudioInput(platform::MovieAssetWriter& writer, const CaptureAudioFormatDescription& format);
    platform::MediaTime retimed(platform::MediaTime time) const;
    void failToStart(std::optional<platform::Error> error);
    void finishOnQueue(bool discard);

    const std::shared_ptr<platform::CaptureAudioSampleRelay> m_audioRelay;
    AssetWriterFactory m_makeAssetWriter;
    std::function<void()> m_onDidStartRecording;
    MovieWriterFinishReport m_onDidFinishRecording;

    // Queue only.
    std::weak_ptr<const void> m_videoOutput;
    std::weak_ptr<const void> m_audioOutput;
    std::unique_ptr<platform::MovieAssetWriter> m_writer;
    std::shared_ptr<platform::MovieAssetWriterInput> m_videoWriterInput;
    std::shared_ptr<platform::MovieAssetWriterInput> m_audioWriterInput;
    std::optional<QString> m_outputPath;
    // Why the take cannot be written at its path, found when it began.
    std::optional<platform::Error> m_outputRefusal;
    std::optional<QLocale> m_locale;
    bool m_isRecordingRequested = false;
    bool m_hasStartedSession = false;
    bool m_isPaused = false;
    bool m_needsOffsetUpdateAfterPause = false;
    platform::MediaTime m_timeOffset = platform::MediaTime::zero();
    platform::MediaTime m_lastVideoPTS;
    platform::MediaTime m_firstWrittenPTS;
    platform::MediaTime m_lastWrittenPTS;
    std::optional<CaptureAudioFormatDescription> m_latestAudioFormatDescription;

    // Last member: its destructor runs what is queued while the rest lives.
    platform::SerialQueue m_queue { QStringLiteral("lunavek.capture.writer") };
};

} // namespace lunavek
