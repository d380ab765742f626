/*
 * Stacks a player, a failure panel and a loading badge on a black widget and shows at most one of
 * them, chosen from the controller's state. Showing the view starts a load, hiding it cancels the
 * load and empties the player, and a changed request restarts it while the view is shown. The
 * controller's signals all lead to updateContent, which reads the state afresh, so their order
 * does not matter. The layers have no common layout; resizeEvent places them by hand.
 */
#include "recordings/RecordingPlaybackView.h"

#include "platform/i18n/Localization.h"
#include "recordings/RecordingPlaybackController.h"
#include "recordings/RecordingPlayerContainer.h"
#include "recordings/RecordingSymbols.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTimer>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// A small spinning arc, white on the badge.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(18, 18);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 50 ms each make one turn in 600 ms.
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs only between show and hide, so a hidden spinner causes no repaints.
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is 2.2 wide and half of it falls outside the outline, so the inset of 2 keeps
        // the ring from being cut off at the edge.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(255, 255, 255, 60), 2.2));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counterclockwise. The negated angle
        // therefore turns the arc clockwise: at 30 degrees it starts at -480 and spans 1600, which
        // is 100 degrees.
        p.drawArc(r, -m_angle * 16, 100 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// The translucent rounded badge that says the movie is loading. It lets
// clicks through to what lies under it.
class LoadingBadge : public QWidget {
public:
    explicit LoadingBadge(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(10);
        row->addWidget(new Spinner(this));
        label = new QLabel(this);
        label->setStyleSheet(QStringLiteral("color: white;"));
        row->addWidget(label);
    }
    QLabel* label = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, QColor(0, 0, 0, int(0.7 * 255)));
    }
};

} // namespace

RecordingPlaybackView::RecordingPlaybackView(QUrl url, QWidget* parent) : QWidget(parent)
{
    m_request.url = std::move(url);
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_controller = new RecordingPlaybackController(this);
    m_player = new RecordingPlayerContainer(this);
    // The view borrows the controller's player for good; later movies change only the player's
    // source.
    m_player->playerView()->setPlayer(&m_controller->player());

    m_failurePanel = new QWidget(this);
    m_failurePanel->setObjectName(QStringLiteral("playbackFailure"));
    m_failurePanel->setAttribute(Qt::WA_StyledBackground, true);
    // The rules are tied to the object name so that they reach the panel and its children but no
    // other widget.
    m_failurePanel->setStyleSheet(
        QStringLiteral("#playbackFailure { background: rgba(0,0,0,0.9); }"
                       "#playbackFailure QLabel { color: white; }"
                       "#playbackFailure QPushButton { color: white; background: rgba(255,255,255,0.14);"
                       " border: 1px solid rgba(255,255,255,0.35); border-radius: 6px; padding: 5px 14px; }"
                       "#playbackFailure QPushButton:hover { background: rgba(255,255,255,0.22); }"
                       "#playbackFailure QPushButton:pressed { background: rgba(255,255,255,0.30); }"));
    auto* column = new QVBoxLayout(m_failurePanel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    // This stretch and its equal at the end keep icon, texts and button centred vertically.
    column->addStretch(1);
    m_failureIcon = new QLabel(m_failurePanel);
    m_failureIcon->setAlignment(Qt::AlignCenter);
    m_failureIcon->setPixmap(
        recordingSymbolPixmap(QStringLiteral("exclamationmark.triangle"), 28, Qt::white, devicePixelRatioF()));
    column->addWidget(m_failureIcon);
    m_failureTitle = new QLabel(m_failurePanel);
    m_failureTitle->setAlignment(Qt::AlignCenter);
    QFont headline = font();
    headline.setWeight(QFont::DemiBold);
    headline.setPointSizeF(headline.pointSizeF() * 1.1);
    m_failureTitle->setFont(headline);
    column->addWidget(m_failureTitle);
    m_failureMessage = new QLabel(m_failurePanel);
    m_failureMessage->setAlignment(Qt::AlignCenter);
    m_failureMessage->setWordWrap(true);
    // The player's own error text, shown as it stands.
    m_failureMessage->setTextFormat(Qt::PlainText);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_failureMessage->setFont(caption);
    column->addWidget(m_failureMessage);
    m_retry = new QPushButton(m_failurePanel);
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &RecordingPlaybackView::retryLoad);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto* badge = new LoadingBadge(this);
    m_loadingBadge = badge;
    // The label is kept separately because m_loadingBadge is a plain QWidget pointer, and
    // retranslate needs to set the text.
    m_loadingText = badge->label;

    connect(m_controller, &RecordingPlaybackController::isLoadingChanged, this, &RecordingPlaybackView::updateContent);
    connect(m_controller, &RecordingPlaybackController::failureChanged, this, &RecordingPlaybackView::updateContent);
    connect(
        m_controller, &RecordingPlaybackController::currentItemChanged, this, &RecordingPlaybackView::updateContent);

    // Has to follow the creation of all labels and the retry button, since it fills in their
    // texts.
    retranslate();
    updateContent();
}

RecordingPlaybackView::~RecordingPlaybackView()
{
    m_loadToken.cancel();
}

void RecordingPlaybackView::setUrl(const QUrl& url)
{
    setRequest({ url, m_request.revision });
}

void RecordingPlaybackView::setRevision(int revision)
{
    setRequest({ m_request.url, revision });
}

void RecordingPlaybackView::setRequest(PlaybackRequest request)
{
    if (m_request == request)
        return;
    m_request = std::move(request);
    // A hidden view only remembers the request; the next showEvent loads it.
    if (m_taskRunning)
        startLoadTask();
}

void RecordingPlaybackView::startLoadTask()
{
    cancelLoadTask();
    // Stays true after the load has finished, until the view is hidden. It is what lets a later
    // request restart the load.
    m_taskRunning = true;
    // A cancelled token stays cancelled, so each load task gets a new one.
    m_loadToken = platform::CancelToken();
    // The task runs on by itself; the token and the controller's generation
    // make a superseded one harmless.
    m_controller->load(m_request.url, false, m_loadToken);
}

void RecordingPlaybackView::cancelLoadTask()
{
    m_loadToken.cancel();
    m_taskRunning = false;
}

void RecordingPlaybackView::retryLoad()
{
    // Forced, so that the file is opened again even if it counts as open. It shares the token of
    // the running task, so hiding the view cancels a retry as well.
    m_controller->load(m_request.url, true, m_loadToken);
}

bool RecordingPlaybackView::isShowingPlayer() const
{
    // The test is isHidden and not isVisible, so the answer reflects what updateContent chose even
    // while the window itself is not on screen.
    return !m_player->isHidden();
}

bool RecordingPlaybackView::isShowingFailure() const
{
    return !m_failurePanel->isHidden();
}

bool RecordingPlaybackView::isShowingLoadingBadge() const
{
    return !m_loadingBadge->isHidden();
}

// Failure wins over loading, and loading over the player. With no failure, no load and no item all
// three are hidden and the black stage remains.
void RecordingPlaybackView::updateContent()
{
    const bool failed = m_controller->failure().has_value();
    const bool loading = m_controller->isLoading();
    // The native video surface can't be covered, so it is hidden whenever
    // anything else is shown.
    m_player->setVisible(!loading && !failed && m_controller->hasCurrentItem());
    m_failurePanel->setVisible(failed);
    m_loadingBadge->setVisible(!failed && loading);
    if (failed)
        m_failureMessage->setText(localizedMessage(*m_controller->failure()));
    if (m_loadingBadge->isVisible())
        m_loadingBadge->raise();
}

void RecordingPlaybackView::retranslate()
{
    m_failureTitle->setText(appLocalizedString("无法播放视频"));
    m_retry->setText(appLocalizedString("重试播放"));
    m_loadingText->setText(appLocalizedString("正在加载视频…"));
    m_loadingBadge->adjustSize();
    // Sets the failure message again, so that a panel already on show changes language too.
    updateContent();
    // The new text may change the badge's size, so it is centred again. The null event asks for
    // the placement alone and skips the base handler.
    if (isVisible())
        resizeEvent(nullptr);
}

void RecordingPlaybackView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. They leave the load alone, here and in hideEvent.
    if (!event->spontaneous() && !m_taskRunning)
        startLoadTask();
}

void RecordingPlaybackView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    cancelLoadTask();
    // Comes after the cancel, so a load still waiting finds both its token and its generation out
    // of date. The next show opens the file from the start.
    m_controller->reset();
}

void RecordingPlaybackView::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_player->setGeometry(rect());
    m_failurePanel->setGeometry(rect());
    m_loadingBadge->adjustSize();
    // Centred with whole pixels: in a view of 640 by 360, a badge of 160 by 50 lands at 240, 155.
    QRect badge(QPoint(0, 0), m_loadingBadge->sizeHint());
    badge.moveCenter(rect().center());
    m_loadingBadge->setGeometry(badge);
}

void RecordingPlaybackView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base handler still gets every change event, language changes included.
    QWidget::changeEvent(event);
}

} // namespace lunavek
