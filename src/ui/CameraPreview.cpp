/*
 * Paints the latest frame of a capture session's preview output and tells that output how large
 * the view is in device pixels. Show, hide and configure all go through setWatching, which keeps
 * this view registered as a viewer at most once. A new frame only schedules a repaint; the frame
 * itself is fetched while painting.
 */
#include "ui/CameraPreview.h"

#include "platform/media/CapturePreviewOutput.h"
#include "platform/media/CaptureSession.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtWidgets/QWidget>

#include <cmath>

namespace lunavek {

using platform::CapturePreviewOutput;

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted, by the picture or by black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

CameraPreview::~CameraPreview()
{
    setWatching(false);
}

void CameraPreview::configure(platform::CaptureSession* session, platform::CaptureDevicePtr device)
{
    CapturePreviewOutput* output = session ? &session->previewOutput() : nullptr;
    if (output != m_output.data()) {
        // Must come before m_output changes, so that the viewer is removed from the output it was
        // added to.
        setWatching(false);
        QObject::disconnect(m_frameConnection);
        m_output = output;
        if (output)
            m_frameConnection
                = connect(output, &CapturePreviewOutput::frameChanged, this, qOverload<>(&QWidget::update));
        // A view already on screen gets no further show event, so it has to register with the new
        // output here.
        setWatching(isVisible());
        update();
    }
    // The session keeps the picture level from the camera's own orientation,
    // so a new device needs nothing beyond being remembered.
    m_device = std::move(device);
    applyConnectionSettings();
}

void CameraPreview::applyConnectionSettings()
{
    if (!m_output)
        return;
    if (m_output->supportsVideoMirroring())
        m_output->setVideoMirrored(true);
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a frame of this size leaves no uncovered edge: 301 wide at ratio 1.25 is
    // 376.25, sent as 377.
    m_output->setViewportSize(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
}

void CameraPreview::setWatching(bool watching)
{
    // m_output turns null by itself when the output is destroyed; the flag then drops to false and
    // there is no viewer left to remove.
    watching = watching && m_output;
    if (watching == m_watching)
        return;
    m_watching = watching;
    if (!m_output)
        return;
    if (watching)
        m_output->addViewer();
    else
        m_output->removeViewer();
}

void CameraPreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage frame = m_output ? m_output->latestFrame() : QImage();
    if (frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSizeF view = QSizeF(size()) * ratio;
    const QSizeF picture = frame.size();
    // The larger ratio covers the view and crops the other direction: a 640×360 picture in an
    // 800×600 view gives max(1.25, 1.67), so it becomes about 1067 wide and loses some 133 at each
    // side.
    const qreal scale = std::max(view.width() / picture.width(), view.height() / picture.height());
    // The tolerance absorbs the rounding up of the viewport, as 376.25 / 377 is about 0.998.
    if (std::abs(scale - 1.0) < 0.01) {
        // Already the covering size: copy the middle, unscaled.
        QImage shown = frame;
        // With the ratio set, one picture pixel lands on one device pixel. The painter works in
        // logical units, hence the division by ratio in the origin, which is negative where the
        // picture overhangs.
        shown.setDevicePixelRatio(ratio);
        const QPointF origin(
            (view.width() - picture.width()) / 2 / ratio, (view.height() - picture.height()) / 2 / ratio);
        painter.drawImage(origin, shown);
        return;
    }
    // A frame from before the last resize: scale it until the next one comes.
    const QSizeF covered = picture * scale / ratio;
    const QRectF target(QPointF((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
    painter.drawImage(target, frame);
}

void CameraPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyConnectionSettings();
}

void CameraPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setWatching(true);
}

void CameraPreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setWatching(false);
}

} // namespace lunavek
