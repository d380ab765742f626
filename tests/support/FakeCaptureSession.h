#pragma once

#include "platform/desktop/CaptureSystem.h"
#include "platform/media/CaptureSession.h"
#include "support/FakeDevicePermissions.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace lunavek::test {

// Raw media in the formats a capture session delivers: an NV12 frame and a
// buffer of signed 16-bit interleaved audio, stamped with pts (seconds).
platform::CaptureSampleBuffer makeVideoSample(
    double pts, int width = 320, int height = 240, double duration = 1.0 / 30);
platform::CaptureSampleBuffer makeAudioSample(double pts, int rate = 48000, int channels = 1, int frames = 960);

// A capture session without devices: the test decides whether configuring
// and starting succeed, delivers samples itself and can make the session
// stop as a vanished device would. Records which thread every call came on.
class FakeCaptureSession final : public platform::CaptureSession {
public:
    // What the next configure and start do.
    std::optional<platform::Error> configureError;
    bool startSucceeds = true;

    platform::Expected<void> configure(const platform::CaptureSessionConfiguration& configuration) override;
    void startRunning() override;
    void stopRunning() override;
    bool isRunning() const override { return m_running; }
    platform::CapturePreviewOutput& previewOutput() override { return m_preview; }

    // Hands a sample to the configured output, as a capture thread would,
    // and waits until its delegate has taken it (so no frame is dropped as
    // late); nothing while not running.
    void deliverVideo(double pts, int width = 320, int height = 240);
    void deliverAudio(double pts);
    // A frame that was already on its way when the session stopped.
    void deliverVideoInFlight(double pts);
    // The device went away: the session stops and reports it.
    void interrupt(const QString& message = QStringLiteral("the camera was unplugged"));

    platform::CaptureSessionConfiguration configuration() const;
    // What happened to the session; outlives it.
    struct Record {
        std::atomic<int> configureCalls { 0 };
        std::atomic<int> startCalls { 0 };
        std::atomic<int> stopCalls { 0 };
        // Every configure, start and stop ran off the main thread.
        std::atomic<bool> offMainThread { true };
        // The last stop came while the outputs still delivered to their
        // delegates (the receiver was still there).
        std::atomic<bool> stoppedWhileDelivering { false };
        std::atomic<bool> destroyed { false };
    };
    ~FakeCaptureSession() override;
    const std::shared_ptr<Record>& record() const { return m_record; }
    int configureCalls() const { return m_record->configureCalls; }
    int startCalls() const { return m_record->startCalls; }
    int stopCalls() const { return m_record->stopCalls; }
    bool calledOffMainThread() const { return m_record->offMainThread; }

private:
    void noteThread();
    void deliver(const std::shared_ptr<platform::CaptureDataOutput>& output, platform::CaptureSampleBuffer sample);

    mutable std::mutex m_mutex;
    platform::CaptureSessionConfiguration m_configuration;
    std::atomic<bool> m_running { false };
    std::shared_ptr<Record> m_record = std::make_shared<Record>();
    platform::CapturePreviewOutput m_preview;
};

// A capture system of fakes: devices from a list the test changes,
// permissions the test grants or refuses (and that note what was asked), and
// FakeCaptureSessions (the last one made is kept for the test to drive).
class FakeCaptureSystem final : public platform::CaptureSystem {
public:
    FakeCaptureSystem();

    platform::CaptureDeviceDiscovery& devices() override { return m_devices; }
    FakeDevicePermissions& permissions() override { return m_permissions; }
    std::unique_ptr<platform::CaptureSession> makeSession() override;

    platform::CaptureDeviceList& deviceList() { return m_devices; }
    // The session made last (owned by whoever asked for it) and its record.
    FakeCaptureSession* session() const { return m_session; }
    std::shared_ptr<FakeCaptureSession::Record> sessionRecord() const { return m_record; }

    static platform::CaptureDevicePtr camera(const QString& id = QStringLiteral("fake-camera"));
    static platform::CaptureDevicePtr microphone(const QString& id = QStringLiteral("fake-microphone"));

private:
    platform::CaptureDeviceList m_devices;
    FakeDevicePermissions m_permissions;
    FakeCaptureSession* m_session = nullptr;
    std::shared_ptr<FakeCaptureSession::Record> m_record;
};

} // namespace lunavek::test
