/*
 * Passes the newest camera picture from a capture thread to the views, and view settings back to
 * the session. A setter calls the session's handler only on a real change, after releasing any
 * lock it took.
 */
#include "platform/media/CapturePreviewOutput.h"

#include "platform/async/SerialQueue.h"

#include <algorithm>
#include <cmath>

namespace lunavek::platform {

CapturePreviewOutput::CapturePreviewOutput(QObject* parent) : QObject(parent) { }

QImage CapturePreviewOutput::latestFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void CapturePreviewOutput::setVideoMirrored(bool mirrored)
{
    if (m_mirrored.exchange(mirrored) != mirrored)
        settingsChanged();
}

void CapturePreviewOutput::setViewportSize(QSize size)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_viewportSize == size)
            return;
        m_viewportSize = size;
    }
    // Runs with the mutex released, because a handler that calls viewportSize() would otherwise
    // deadlock on it.
    settingsChanged();
}

QSize CapturePreviewOutput::viewportSize() const
{
    std::lock_guard lock(m_mutex);
    return m_viewportSize;
}

void CapturePreviewOutput::addViewer()
{
    if (m_viewers++ == 0)
        settingsChanged();
}

void CapturePreviewOutput::removeViewer()
{
    if (m_viewers.load() > 0 && --m_viewers == 0)
        settingsChanged();
}

// Takes the larger of the two ratios so both sides cover: 1280x720 for a 500x500 viewport scales
// by 0.694 to 888.9x500 and gives 890x500.
QSize CapturePreviewOutput::coveringFrameSize(QSize source, QSize viewport)
{
    if (source.isEmpty() || viewport.isEmpty())
        return source;
    const double scale
        = std::max(double(viewport.width()) / source.width(), double(viewport.height()) / source.height());
    auto even = [](double v) {
        // The small subtraction absorbs floating-point error, so 500.0000000001 stays 500 instead
        // of becoming 502.
        const int n = int(std::ceil(v - 1e-6));
        return std::max(2, n + (n & 1));
    };
    // Past a 4K picture nothing more is seen; keep the cost bounded.
    constexpr int limit = 4096;
    return { std::min(limit, even(source.width() * scale)), std::min(limit, even(source.height() * scale)) };
}

void CapturePreviewOutput::setSettingsChangedHandler(std::function<void()> handler)
{
    m_settingsChanged = std::move(handler);
}

void CapturePreviewOutput::settingsChanged()
{
    if (m_settingsChanged)
        m_settingsChanged();
}

void CapturePreviewOutput::submitFrame(QImage frame)
{
    {
        std::lock_guard lock(m_mutex);
        m_frame = std::move(frame);
    }
    ++m_frameCount;
    if (!m_notifyPending.exchange(true)) {
        postToMain(this, [this] {
            // Cleared before the signal, so a frame that arrives while views are reading posts a
            // new notification.
            m_notifyPending = false;
            emit frameChanged();
        });
    }
}

} // namespace lunavek::platform
