/*
 * Replaces capture hardware with samples built in memory: grey NV12 frames and silent 16-bit
 * audio, pushed into the outputs of the last accepted configuration. A session is configured and
 * started, then the test delivers samples, and a delivery returns once the output has none
 * pending. Calls are noted in a shared record that can be read after the session is gone. The
 * configuration is guarded by a mutex and the running flag is atomic, so control calls and
 * deliveries may come from different threads.
 */
#include "support/FakeCaptureSession.h"

#include "platform/async/ErrorKind.h"
#include "platform/async/SerialQueue.h"

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <cstring>
#include <thread>

namespace lunavek::test {

using namespace platform;

namespace {
// Spins until the output has nothing pending. Calling it on the thread that has to run the
// delegate would wait forever.
void waitForDelegate(const CaptureDataOutput& output)
{
    while (output.pendingDeliveries() > 0)
        std::this_thread::yield();
}

GstClockTime toClock(double seconds)
{
    // The cast truncates, so adding 0.5 rounds to the nearest nanosecond: 2.0 / 30 becomes
    // 66666667, not 66666666. The time must not be negative, as GstClockTime is unsigned.
    return GstClockTime(seconds * GST_SECOND + 0.5);
}
} // namespace

CaptureSampleBuffer makeVideoSample(double pts, int width, int height, double duration)
{
    ensureGStreamer();
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_NV12, width, height);
    // Set after the format call, which resets the info, and before the caps are made from it. The
    // caps say 30 fps whatever duration is passed.
    GST_VIDEO_INFO_FPS_N(&info) = 30;
    GST_VIDEO_INFO_FPS_D(&info) = 1;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    // Mid grey with neutral colour.
    std::memset(map.data, 128, map.size);
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = toClock(pts);
    GST_BUFFER_DURATION(buffer) = toClock(duration);
    GstCaps* caps = gst_video_info_to_caps(&info);
    // The sample takes its own references to buffer and caps, so the local ones are dropped below.
    // The sample's own reference is handed to adopt() and not released here.
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    gst_buffer_unref(buffer);
    return CaptureSampleBuffer::adopt(sample);
}

CaptureSampleBuffer makeAudioSample(double pts, int rate, int channels, int frames)
{
    ensureGStreamer();
    GstAudioInfo info;
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16LE, rate, channels, nullptr);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(frames) * channels * 2, nullptr);
    gst_buffer_memset(buffer, 0, 0, gst_buffer_get_size(buffer));
    GST_BUFFER_PTS(buffer) = toClock(pts);
    // 960 frames at 48000 Hz give 20000000 ns. The scaling helper avoids overflow in the
    // intermediate product.
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(frames, GST_SECOND, rate);
    GstCaps* caps = gst_audio_info_to_caps(&info);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    gst_buffer_unref(buffer);
    return CaptureSampleBuffer::adopt(sample);
}

FakeCaptureSession::~FakeCaptureSession()
{
    m_record->destroyed = true;
}

void FakeCaptureSession::noteThread()
{
    // The flag is never set back to true, so a single call on the main thread is remembered.
    if (isMainThread())
        m_record->offMainThread = false;
}

Expected<void> FakeCaptureSession::configure(const CaptureSessionConfiguration& configuration)
{
    noteThread();
    ++m_record->configureCalls;
    // A refused call is still counted and leaves the previous configuration in place. The error
    // stays set until the test clears it.
    if (configureError)
        return std::unexpected(*configureError);
    std::lock_guard lock(m_mutex);
    m_configuration = configuration;
    return {};
}

void FakeCaptureSession::startRunning()
{
    noteThread();
    ++m_record->startCalls;
    std::lock_guard lock(m_mutex);
    // Without a camera, or when told to fail, the start reports nothing; callers find out through
    // isRunning().
    if (startSucceeds && m_configuration.camera)
        m_running = true;
}

void FakeCaptureSession::stopRunning()
{
    noteThread();
    ++m_record->stopCalls;
    // configuration() takes the mutex itself, so it must not be held here: std::mutex is not
    // recursive.
    const auto config = configuration();
    m_record->stoppedWhileDelivering = config.videoOutput && config.videoOutput->hasSampleBufferDelegate();
    m_running = false;
}

CaptureSessionConfiguration FakeCaptureSession::configuration() const
{
    std::lock_guard lock(m_mutex);
    return m_configuration;
}

void FakeCaptureSession::deliverVideo(double pts, int width, int height)
{
    if (!m_running)
        return;
    deliver(configuration().videoOutput, makeVideoSample(pts, width, height));
}

void FakeCaptureSession::deliverAudio(double pts)
{
    if (!m_running)
        return;
    deliver(configuration().audioOutput, makeAudioSample(pts));
}

void FakeCaptureSession::deliverVideoInFlight(double pts)
{
    // Skips the running check on purpose, so the frame arrives even after a stop.
    deliver(configuration().videoOutput, makeVideoSample(pts));
}

void FakeCaptureSession::deliver(const std::shared_ptr<CaptureDataOutput>& output, CaptureSampleBuffer sample)
{
    if (!output)
        return;
    output->deliver(std::move(sample));
    waitForDelegate(*output);
}

void FakeCaptureSession::interrupt(const QString& message)
{
    // The exchange lets one caller see true, so a second interruption, or one after a stop,
    // reports nothing.
    if (m_running.exchange(false))
        reportInterruption(Error { ErrorKind::unavailable, message });
}

FakeCaptureSystem::FakeCaptureSystem() : m_devices({ camera(), microphone() }) { }

std::unique_ptr<CaptureSession> FakeCaptureSystem::makeSession()
{
    auto session = std::make_unique<FakeCaptureSession>();
    // Not cleared when the owner destroys the session; the record's destroyed flag tells whether
    // this pointer may still be used.
    m_session = session.get();
    m_record = session->record();
    return session;
}

CaptureDevicePtr FakeCaptureSystem::camera(const QString& id)
{
    return CaptureDevice::fromDescription(
        CaptureMediaType::video, id, QStringLiteral("Fake camera"), QStringLiteral("videotestsrc is-live=true"));
}

CaptureDevicePtr FakeCaptureSystem::microphone(const QString& id)
{
    return CaptureDevice::fromDescription(
        CaptureMediaType::audio, id, QStringLiteral("Fake microphone"), QStringLiteral("audiotestsrc is-live=true"));
}

} // namespace lunavek::test
