#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"

#include <QImage>
#include <QUrl>

#include <QtWidgets/QWidget>

namespace lunavek {

// What a thumbnail is generated for: the movie and the recordings folder's
// revision. A change of either generates the picture again.
struct VideoThumbnailRequest {
    QUrl url;
    int revision = 0;
    friend bool operator==(const VideoThumbnailRequest&, const VideoThumbnailRequest&) = default;
};

// A take's first frame, filling the view (cropped, aspect kept) on the dark
// ink backdrop, clipped to rounded corners. Until the picture is there it
// shows a play symbol, or a warning symbol when the movie file is missing.
// The picture is generated once the shown view is painted on screen (so a
// long list decodes only the rows in sight) and again at every new revision
// of the recordings folder.
class VideoThumbnailView : public QWidget {
    Q_OBJECT
public:
    explicit VideoThumbnailView(QUrl url, QWidget* parent = nullptr);
    ~VideoThumbnailView() override;

    VideoThumbnailRequest request() const { return m_request; }
    void setUrl(const QUrl& url);
    void setRevision(int revision);

    void setCornerRadius(qreal radius);
    // The generated picture; null while there is none.
    const QImage& thumbnail() const { return m_thumbnail; }

signals:
    void thumbnailChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setRequest(VideoThumbnailRequest request);
    void startLoadTask();
    void cancelLoadTask();
    platform::Task<> loadThumbnail(VideoThumbnailRequest request, platform::CancelToken token);
    void setThumbnail(QImage image);

    VideoThumbnailRequest m_request;
    QImage m_thumbnail;
    qreal m_cornerRadius = 0;
    platform::CancelToken m_token;
    // Shown (between a show and a hide of the view itself or a parent).
    bool m_shown = false;
    // The current request still waits for its generation, which starts at
    // the next paint.
    bool m_needsLoad = false;
};

} // namespace lunavek
