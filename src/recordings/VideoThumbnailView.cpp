#include "recordings/VideoThumbnailView.h"

#include "recordings/RecordingSymbols.h"
#include "recordings/ThumbnailCache.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShowEvent>

#include <QtWidgets/QWidget>

namespace lunavek {

namespace {
// The dark backdrop of video thumbnails.
const QColor kInk(15, 25, 22);
} // namespace

VideoThumbnailView::VideoThumbnailView(QUrl url, QWidget* parent) : QWidget(parent)
{
    m_request.url = std::move(url);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

VideoThumbnailView::~VideoThumbnailView()
{
    m_token.cancel();
}

void VideoThumbnailView::setUrl(const QUrl& url)
{
    setRequest({ url, m_request.revision });
}

void VideoThumbnailView::setRevision(int revision)
{
    setRequest({ m_request.url, revision });
}

void VideoThumbnailView::setRequest(VideoThumbnailRequest request)
{
    if (m_request == request)
        return;
    m_request = std::move(request);
    if (m_shown) {
        // The placeholder shows at once; the picture is generated again as
        // soon as the view is painted on screen.
        cancelLoadTask();
        setThumbnail(QImage());
        m_needsLoad = true;
    }
    update();
}

void VideoThumbnailView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void VideoThumbnailView::startLoadTask()
{
    cancelLoadTask();
    m_needsLoad = false;
    m_token = platform::CancelToken();
    loadThumbnail(m_request, m_token);
}

void VideoThumbnailView::cancelLoadTask()
{
    m_token.cancel();
}

platform::Task<> VideoThumbnailView::loadThumbnail(VideoThumbnailRequest request, platform::CancelToken token)
{
    // The placeholder shows from here on, also on every restart.
    setThumbnail(QImage());
    if (!QFileInfo::exists(request.url.toLocalFile()))
        co_return;
    auto& cache = ThumbnailCache::shared();
    if (auto ready = cache.cached(request.url, request.revision)) {
        setThumbnail(*ready);
        co_return;
    }
    QPointer<VideoThumbnailView> self(this);
    platform::Task<QImage> generating = cache.thumbnail(request.url, request.revision);
    QImage image = co_await std::move(generating);
    // A late picture never lands in a view whose task was cancelled.
    if (!self || token.isCancelled())
        co_return;
    setThumbnail(std::move(image));
}

void VideoThumbnailView::setThumbnail(QImage image)
{
    if (image.isNull() && m_thumbnail.isNull())
        return;
    m_thumbnail = std::move(image);
    update();
    emit thumbnailChanged();
}

void VideoThumbnailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    // The picture is generated at the first paint: a row scrolled out of
    // sight in a long list is shown but never painted, and decodes nothing
    // until it comes into view.
    m_shown = true;
    m_needsLoad = true;
    update();
}

void VideoThumbnailView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_shown = false;
    m_needsLoad = false;
    cancelLoadTask();
}

void VideoThumbnailView::paintEvent(QPaintEvent*)
{
    if (m_shown && m_needsLoad)
        startLoadTask();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
        p.setClipPath(clip);
    }
    p.fillRect(bounds, kInk);
    if (!m_thumbnail.isNull()) {
        // Fill the view, keep the aspect ratio, cut off what overflows.
        const QSizeF scaled = QSizeF(m_thumbnail.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(0, 0), scaled);
        target.moveCenter(bounds.center());
        p.drawImage(target, m_thumbnail);
        return;
    }
    // Checked at every paint: the file may come or go at any time.
    const bool exists = QFileInfo::exists(m_request.url.toLocalFile());
    const int size = 22;
    const QPixmap symbol = recordingSymbolPixmap(
        exists ? QStringLiteral("play.rectangle.fill") : QStringLiteral("exclamationmark.triangle"), size,
        QColor(255, 255, 255, int(0.72 * 255)), devicePixelRatioF());
    if (!symbol.isNull()) {
        QRectF target(QPointF(0, 0), QSizeF(size, size));
        target.moveCenter(bounds.center());
        p.drawPixmap(target, symbol, symbol.rect());
    }
}

} // namespace lunavek
