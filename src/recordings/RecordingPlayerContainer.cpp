/*
 * Shows a movie from a borrowed QMediaPlayer above a control bar, with a still first frame in its
 * place until playback, scrubbing or full screen calls for the video. Signals from the player
 * refresh the button, slider and time; clicks, drags and keys go back to the player. A new source
 * clears the still and starts a coroutine that fetches the next one. The container around it gives
 * the view its size and keeps it from shrinking below a minimum.
 */
#include "recordings/RecordingPlayerContainer.h"

#include "platform/i18n/Localization.h"
#include "platform/media/FrameGrabber.h"
#include "recordings/RecordingDuration.h"
#include "recordings/RecordingSymbols.h"
#include "ui/FocusedWheel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QResizeEvent>
#include <QVideoWidget>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

constexpr int kBarHeight = 36;
const QColor kBarColor(0x1c, 0x1c, 0x1e);

QToolButton* makeBarButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(30, 28);
    // The buttons can be reached with Tab, but a click does not take the keyboard focus away from
    // the picture.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The first frame, fitted on black.
class PosterView : public QWidget {
public:
    explicit PosterView(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_image.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaled to fit and then centred: a 1920 by 1080 image in a widget of 800 by 600 becomes
        // 800 by 450 and starts 75 down, with black above and below.
        QRectF target(QPointF(0, 0), QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(QRectF(rect()).center());
        p.drawImage(target, m_image);
    }

private:
    // Refers to the owner's image and holds no copy. The owner replaces that image and calls
    // update() to show the new one; it must stay alive as long as this widget paints.
    const QImage& m_image;
};

// Large enough for a full-width detail sheet without visible softness.
constexpr QSize kPosterSize(1920, 1080);

} // namespace

RecordingPlayerView::RecordingPlayerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    // Qt style sheets write the namespace separator as two dashes. Naming the class keeps the
    // black background off the child widgets.
    setStyleSheet(QStringLiteral("lunavek--RecordingPlayerView { background: black; }"));

    m_video = new QVideoWidget(this);
    m_video->setAspectRatioMode(Qt::KeepAspectRatio);
    // Clicks and keys arrive at the video or the poster, not at this widget, so both are watched
    // through eventFilter.
    m_video->installEventFilter(this);
    m_poster = new PosterView(m_posterImage, this);
    m_poster->installEventFilter(this);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("playerBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setStyleSheet(QStringLiteral("#playerBar { background: %1; }"
                                        "#playerBar QLabel { color: white; }"
                                        "#playerBar QToolButton { border: none; border-radius: 6px; }"
                                        "#playerBar QToolButton:hover { background: rgba(255,255,255,0.12); }"
                                        "#playerBar QSlider::groove:horizontal { height: 4px; border-radius: 2px;"
                                        " background: rgba(255,255,255,0.25); }"
                                        "#playerBar QSlider::sub-page:horizontal { border-radius: 2px;"
                                        " background: rgba(255,255,255,0.9); }"
                                        "#playerBar QSlider::handle:horizontal { width: 12px; margin: -4px 0;"
                                        " border-radius: 6px; background: white; }")
                             .arg(kBarColor.name()));

    m_play = makeBarButton(m_bar);
    connect(m_play, &QToolButton::clicked, this, &RecordingPlayerView::togglePlay);
    m_position = new QSlider(Qt::Horizontal, m_bar);
    m_position->setRange(0, 0);
    m_position->setFocusPolicy(Qt::TabFocus);
    // The player stands on a sheet that scrolls.
    takeWheelOnlyWhileFocused(m_position);
    connect(m_position, &QSlider::sliderPressed, this, [this] {
        // While this is set, updateTime leaves the handle alone; otherwise position reports from
        // the player would pull it away from the pointer.
        m_scrubbing = true;
        // The poster would hide the frames that the drag is seeking to.
        leavePoster();
    });
    connect(m_position, &QSlider::sliderReleased, this, [this] {
        m_scrubbing = false;
        if (m_player)
            m_player->setPosition(m_position->value());
    });
    // Sent only while the user drags, so the setValue in updateTime does not come back as a seek.
    connect(m_position, &QSlider::sliderMoved, this, [this](int value) {
        if (m_player)
            m_player->setPosition(value);
    });
    m_time = new QLabel(m_bar);
    QFont mono = m_time->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamilies({ QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace") });
    mono.setPointSizeF(mono.pointSizeF() * 0.85);
    m_time->setFont(mono);
    m_fullScreen = makeBarButton(m_bar);
    m_fullScreen->setIcon(recordingSymbolIcon(QStringLiteral("arrow.up.left.and.arrow.down.right"), Qt::white));
    connect(m_fullScreen, &QToolButton::clicked, this, &RecordingPlayerView::toggleFullScreen);

    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setSpacing(8);
    bar->addWidget(m_play);
    bar->addWidget(m_position, 1);
    bar->addWidget(m_time);
    bar->addWidget(m_fullScreen);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* stage = new QWidget(this);
    m_stage = new QStackedLayout(stage);
    m_stage->addWidget(m_poster);
    m_stage->addWidget(m_video);
    column->addWidget(stage, 1);
    column->addWidget(m_bar);

    retranslate();
    updateControls();
}

RecordingPlayerView::~RecordingPlayerView()
{
    // Detaches the player, which may live on, from the video widget that is about to go.
    setPlayer(nullptr);
}

void RecordingPlayerView::setPlayer(QMediaPlayer* player)
{
    if (m_player == player)
        return;
    if (m_player) {
        m_player->disconnect(this);
        // The output is taken back only if it is still this widget; one set by someone else since
        // then is left in place.
        if (m_player->videoOutput() == m_video)
            m_player->setVideoOutput(nullptr);
    }
    m_player = player;
    if (m_player) {
        m_player->setVideoOutput(m_video);
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, &RecordingPlayerView::updateControls);
        connect(m_player, &QMediaPlayer::durationChanged, this, &RecordingPlayerView::updateControls);
        connect(m_player, &QMediaPlayer::seekableChanged, this, &RecordingPlayerView::updateControls);
        connect(m_player, &QMediaPlayer::sourceChanged, this, &RecordingPlayerView::sourceChanged);
        connect(m_player, &QMediaPlayer::positionChanged, this, &RecordingPlayerView::updateTime);
    }
    // The new player may already have a source, for which no signal will come, so the change is
    // handled by hand. With no player this clears the poster and disables the controls.
    sourceChanged();
}

bool RecordingPlayerView::isShowingPoster() const
{
    return m_stage->currentWidget() == m_poster;
}

void RecordingPlayerView::sourceChanged()
{
    // Cleared at once, so the still of the previous movie is not seen while the next is fetched.
    // Until then, or if there is no local file, the stage is plain black.
    m_posterImage = QImage();
    m_stage->setCurrentWidget(m_poster);
    m_poster->update();
    if (m_player && m_player->source().isLocalFile())
        loadPoster(m_player->source());
    updateControls();
}

void RecordingPlayerView::leavePoster()
{
    m_stage->setCurrentWidget(m_video);
}

platform::Task<> RecordingPlayerView::loadPoster(QUrl source)
{
    QPointer<RecordingPlayerView> self(this);
    const QString path = source.toLocalFile();
    platform::Task<platform::Expected<QImage>> grabbing = platform::FrameGrabber::firstFrame(path, kPosterSize);
    platform::Expected<QImage> image = co_await std::move(grabbing);
    // The view may be gone, or may have moved on to another movie, by the time the frame arrives.
    // A late frame is then dropped, and a failed grab simply leaves the stage black.
    if (!self || !m_player || m_player->source() != source || !image)
        co_return;
    m_posterImage = std::move(*image);
    m_poster->update();
    emit posterChanged();
}

void RecordingPlayerView::togglePlay()
{
    if (!m_player)
        return;
    if (m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_player->pause();
    } else {
        leavePoster();
        // A movie that has run to its end is rewound first, so the button plays it again from the
        // beginning.
        if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
            m_player->setPosition(0);
        m_player->play();
    }
}

void RecordingPlayerView::toggleFullScreen()
{
    // The video widget alone goes full screen, and the stack keeps it hidden while the poster is
    // current.
    leavePoster();
    m_video->setFullScreen(!m_video->isFullScreen());
}

bool RecordingPlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_video || watched == m_poster) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            toggleFullScreen();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space) {
                togglePlay();
                return true;
            }
            // Escape is taken only in full screen; otherwise it passes on, so that a surrounding
            // window can still react to it.
            if (key == Qt::Key_Escape && m_video->isFullScreen()) {
                m_video->setFullScreen(false);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingPlayerView::updateControls()
{
    const bool playing = m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
    // Covers playback started directly on the player, without togglePlay.
    if (playing)
        leavePoster();
    m_play->setIcon(
        recordingSymbolIcon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), Qt::white));
    m_play->setToolTip(playing ? appLocalizedString("暂停") : appLocalizedString("播放"));
    const bool hasMovie = m_player && !m_player->source().isEmpty();
    m_play->setEnabled(hasMovie);
    m_position->setEnabled(hasMovie && m_player->isSeekable());
    // The slider counts milliseconds in an int, so longer durations are capped at INT_MAX, about
    // 24.8 days. Without a movie the range is 0 to 0.
    m_position->setRange(0, hasMovie ? int(std::min<qint64>(m_player->duration(), INT_MAX)) : 0);
    // Follows setRange, which may have clipped the slider's value, and puts the handle back at the
    // player's position.
    updateTime();
}

void RecordingPlayerView::updateTime()
{
    const qint64 position = m_player ? m_player->position() : 0;
    const qint64 duration = m_player ? m_player->duration() : 0;
    // During a drag only the text follows the player.
    if (!m_scrubbing) {
        const QSignalBlocker block(m_position);
        m_position->setValue(int(std::min<qint64>(position, INT_MAX)));
    }
    // The player gives milliseconds and the formatter gets seconds, so 90500 is passed as 90.5.
    m_time->setText(formatRecordingDuration(position / 1000.0) + QStringLiteral(" / ")
        + formatRecordingDuration(duration / 1000.0));
}

void RecordingPlayerView::retranslate()
{
    m_fullScreen->setToolTip(appLocalizedString("全屏播放"));
    // The play button's tooltip depends on the playback state, so it is renewed there.
    updateControls();
}

void RecordingPlayerView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

RecordingPlayerContainer::RecordingPlayerContainer(QWidget* parent) : QWidget(parent)
{
    m_playerView = new RecordingPlayerView(this);
    // A starting size, used until the first resize event brings the real one.
    m_playerView->setGeometry(QRect(QPoint(0, 0), QSize(640, 360)));
}

void RecordingPlayerContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPlayer();
}

void RecordingPlayerContainer::layoutPlayer()
{
    // Width and height are raised to the minimum separately. The corner stays at 0, 0, so a
    // container that is too small cuts the view off at the right or bottom instead of squeezing
    // it.
    const QRect target(QPoint(0, 0), size().expandedTo(kMinimumPlayerSize));
    if (m_playerView->geometry() != target)
        m_playerView->setGeometry(target);
}

} // namespace lunavek
