#pragma once

#include "platform/async/Coro.h"

#include <QImage>
#include <QMediaPlayer>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <QtWidgets/QWidget>

class QSlider;
class QLabel;
class QStackedLayout;
class QToolButton;
class QVideoWidget;

namespace lunavek {

// The movie player of a take: the picture on top and its inline controls
// underneath (play and pause, position, time, full screen). The controls sit
// below the picture, never over it, because the video surface is a native
// window that nothing can be drawn on. Until playback first starts, the
// movie's first frame stands in for the surface, which shows nothing before
// the first play.
class RecordingPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit RecordingPlayerView(QWidget* parent = nullptr);
    ~RecordingPlayerView() override;

    // Attaches the player; the same player is never attached twice, so the
    // surface keeps its state across updates. nullptr detaches.
    void setPlayer(QMediaPlayer* player);
    QMediaPlayer* player() const { return m_player; }

    QVideoWidget* videoWidget() const { return m_video; }
    // Whether the first-frame picture is shown in place of the surface.
    bool isShowingPoster() const;
    const QImage& poster() const { return m_posterImage; }

signals:
    void posterChanged();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateControls();
    void updateTime();
    void togglePlay();
    void toggleFullScreen();
    void retranslate();
    void sourceChanged();
    void leavePoster();
    platform::Task<> loadPoster(QUrl source);

    QPointer<QMediaPlayer> m_player;
    QStackedLayout* m_stage = nullptr;
    QVideoWidget* m_video = nullptr;
    QWidget* m_poster = nullptr;
    QImage m_posterImage;
    QWidget* m_bar = nullptr;
    QToolButton* m_play = nullptr;
    QSlider* m_position = nullptr;
    QLabel* m_time = nullptr;
    QToolButton* m_fullScreen = nullptr;
    bool m_scrubbing = false;
};

// Holds the player view at the container's size but never smaller than
// 320 × 180: a smaller container shows part of it, clipped at its edges.
class RecordingPlayerContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumPlayerSize { 320, 180 };

    explicit RecordingPlayerContainer(QWidget* parent = nullptr);

    RecordingPlayerView* playerView() const { return m_playerView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPlayer();

    RecordingPlayerView* m_playerView = nullptr;
};

} // namespace lunavek
