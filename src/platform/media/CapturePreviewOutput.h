#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <functional>
#include <mutex>

namespace lunavek::platform {

// The live picture of a capture session, for the views that show it. The
// session puts its newest frame here from a capture thread (already turned
// level, mirrored when asked and scaled to cover the viewport); views read it
// on the main thread when frameChanged() tells them a new one is there.
// Notifications are coalesced: however many frames arrive before the main
// thread gets to it, a view repaints once.
class CapturePreviewOutput final : public QObject {
    Q_OBJECT
public:
    explicit CapturePreviewOutput(QObject* parent = nullptr);

    // Any thread.
    QImage latestFrame() const;
    quint64 frameCount() const { return m_frameCount; }

    // Main thread. The settings take effect on the running session at once.
    bool supportsVideoMirroring() const { return true; }
    void setVideoMirrored(bool mirrored);
    bool isVideoMirrored() const { return m_mirrored; }
    // The size, in device pixels, that frames should cover; they keep the
    // camera's aspect ratio. An empty size gives the camera's own size.
    void setViewportSize(QSize size);
    QSize viewportSize() const;
    // Frames are made only while at least one view shows them.
    void addViewer();
    void removeViewer();
    int viewerCount() const { return m_viewers; }

    // The smallest size with the aspect ratio of source that covers
    // viewport, in even numbers of pixels; source itself for an empty
    // viewport.
    static QSize coveringFrameSize(QSize source, QSize viewport);

    // Session side. The handler runs on the main thread after any setting
    // above changed.
    void setSettingsChangedHandler(std::function<void()> handler);
    // Any thread.
    void submitFrame(QImage frame);

signals:
    void frameChanged();

private:
    void settingsChanged();

    mutable std::mutex m_mutex; // guards the frame and the viewport size
    QImage m_frame;
    QSize m_viewportSize;
    std::atomic<bool> m_mirrored { false };
    std::atomic<int> m_viewers { 0 };
    std::atomic<bool> m_notifyPending { false };
    std::atomic<quint64> m_frameCount { 0 };
    std::function<void()> m_settingsChanged;
};

} // namespace lunavek::platform
