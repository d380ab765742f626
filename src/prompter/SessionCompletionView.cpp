/*
 * Builds the screen shown once a session is completed, and puts it up and takes it down as the
 * session's phase changes. A presenter owned by the session view follows the model's phase and
 * creates or retires the screen. The screen stacks its parts in one scrolling column; the player
 * and its two buttons form a section that exists only while the camera reports a saved movie, and
 * that is rebuilt when the movie changes. The buttons for another take and for returning merely
 * call the model; the screen comes down when the presenter sees the phase leave completed.
 */
#include "prompter/SessionCompletionView.h"

#include "platform/desktop/FileReveal.h"
#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionChromeStyle.h"
#include "prompter/SessionSheetStyle.h"
#include "prompter/StageColors.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingPlaybackView.h"
#include "ui/ReadableWidth.h"
#include "ui/RecordingFileActions.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace lunavek {

namespace {

using sessionSheetStyle::rgba;

constexpr int kHorizontalPadding = 20;
constexpr int kVerticalPadding = 28;
constexpr int kSpacing = 22;
constexpr int kCheckmarkSize = 64;
constexpr qreal kPlayerCornerRadius = 18;

// The player at 16:9 inside a band of fixed height, as large as fits and
// centred, its corners rounded.
class PlayerBand : public QWidget {
public:
    PlayerBand(QWidget* player, QWidget* parent) : QWidget(parent), m_player(player)
    {
        // Makes the band the player's owner: deleting the band, or a widget that contains it,
        // deletes the player too.
        player->setParent(this);
        setFixedHeight(SessionCompletionView::playerHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { playerWidth(), SessionCompletionView::playerHeight }; }
    QSize minimumSizeHint() const override { return { 160, SessionCompletionView::playerHeight }; }

    static int playerWidth() { return SessionCompletionView::playerHeight * 16 / 9; }

protected:
    // Compares the proportions by cross-multiplying. If the band were 180 high, a width of 400
    // gives 3600 against 2880, so the height decides and the player is 320 by 180, 40 from the
    // left. A width of 240 gives 2160, so the width decides and the player is 240 by 135.
    void resizeEvent(QResizeEvent*) override
    {
        // Fit: the largest 16:9 rectangle inside the band.
        int w = width();
        int h = height();
        if (w * 9 >= h * 16)
            w = qRound(h * 16.0 / 9);
        else
            h = qRound(w * 9.0 / 16);
        const QRect frame((width() - w) / 2, (height() - h) / 2, w, h);
        m_player->setGeometry(frame);
        // A mask is in the player's own coordinates, hence the path at 0, 0 and not at the frame's
        // position. It clips the player together with its child widgets, and has to be made anew
        // for each size.
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, w, h), kPlayerCornerRadius, kPlayerCornerRadius);
        m_player->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    QWidget* m_player;
};

// A filled circle in the system mint with the check cut out of it, the
// colour of the screen showing through.
class FilledCheckmark : public QWidget {
public:
    explicit FilledCheckmark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kCheckmarkSize, kCheckmarkSize);
        setAccessibleName(QStringLiteral("checkmark.circle.fill"));
    }

protected:
    // The check is stroked in the palette's window colour, so it looks cut out only while that
    // colour equals the background behind it, which is why the screen sets both through one
    // palette. The circle is 60 wide, which makes the stroke 5.7 thick.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stageColors::systemMint());
        painter.drawEllipse(circle);
        const qreal d = circle.width();
        QPainterPath check;
        check.moveTo(circle.left() + d * 0.28, circle.top() + d * 0.52);
        check.lineTo(circle.left() + d * 0.44, circle.top() + d * 0.67);
        check.lineTo(circle.left() + d * 0.73, circle.top() + d * 0.36);
        painter.setPen(QPen(palette().color(QPalette::Window), d * 0.095, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    }
};

// The ring a button shows while it has the keyboard focus.
QString focusRingStyle()
{
    return QStringLiteral("QPushButton:focus { border: 2px solid %1; outline: none; }")
        .arg(rgba(chromeColors::focusRing()));
}

QString borderedButtonStyle()
{
    return QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,0.08);"
                          " border: 1px solid rgba(255,255,255,0.22); border-radius: 8px; padding: 0 14px;"
                          " font-weight: 600; }"
                          "QPushButton:hover { background: rgba(255,255,255,0.13); }"
                          "QPushButton:pressed { background: rgba(255,255,255,0.20); }")
        + focusRingStyle();
}

// The transparent border is as thick as the focus ring, 2 pixels, so gaining the focus colours the
// border without moving the title.
QString anotherTakeStyle()
{
    return QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,0.10);"
                          " border: 2px solid transparent;"
                          " border-radius: 16px; padding: 0 16px; }"
                          "QPushButton:hover { background: rgba(255,255,255,0.15); }"
                          "QPushButton:pressed { background: rgba(255,255,255,0.21); }")
        + focusRingStyle();
}

QString plainTextButtonStyle()
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 2px solid transparent;"
                          " border-radius: 6px;"
                          " padding: 6px 10px; }"
                          "QPushButton:hover { color: white; }")
               .arg(rgba(QColor(255, 255, 255, 150)))
        + focusRingStyle();
}

} // namespace

SessionCompletionView::SessionCompletionView(PrompterSessionModel& model, Services services, QWidget* parent)
    : QWidget(parent), m_model(&model), m_services(services)
{
    // From here on fileReveal is set, and the click handlers dereference it unchecked.
    // recordingFiles has no such default and is tested before use.
    if (!m_services.fileReveal)
        m_services.fileReveal = &platform::FileReveal::shared();
    forceDarkAppearance(this);
    // The stage colour, to the window's edges.
    QPalette ink = palette();
    ink.setColor(QPalette::Window, VelmoraPalette::ink().resolve(VelmoraAppearance::dark));
    setPalette(ink);
    setAutoFillBackground(true);

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("completionColumn"));
    auto* outer = new QVBoxLayout(m_column);
    outer->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    outer->setSpacing(0);
    // Centred vertically while shorter than the window.
    outer->addStretch(1);
    m_stack = new QVBoxLayout;
    m_stack->setSpacing(kSpacing);
    m_stack->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_stack);
    outer->addStretch(1);

    m_checkmark = new FilledCheckmark(m_column);
    m_stack->addWidget(m_checkmark, 0, Qt::AlignHCenter);

    m_title = new QLabel(m_column);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    // The factor 26.0 / 13 doubles the body size, so the title scales with the body font: a body
    // of 13 pixels gives 26, one of 15 gives 30.
    m_title->setFont(velmoraSystemFont(velmoraFont(VelmoraTextStyle::body).pixelSize() * 26.0 / 13, QFont::Bold));
    setTextColor(m_title, Qt::white);
    m_stack->addWidget(m_title);

    if (model.recordMode()) {
        m_badge = new VelmoraBadge(QStringLiteral(LUNAVEK_KEY("已保存到 Lunavek 视频库")),
            QStringLiteral("checkmark.circle.fill"), VelmoraPalette::accentBright(), m_column);
        m_stack->addWidget(m_badge, 0, Qt::AlignHCenter);
    }

    // Needs the title and the badge in the stack already, since it looks up their index to find
    // its own place.
    buildSavedMovie();

    m_anotherTake = new QPushButton(m_column);
    m_anotherTake->setObjectName(QStringLiteral("anotherTake"));
    m_anotherTake->setFont(velmoraFont(VelmoraTextStyle::headline));
    m_anotherTake->setMinimumHeight(50);
    m_anotherTake->setCursor(Qt::PointingHandCursor);
    m_anotherTake->setStyleSheet(anotherTakeStyle());
    m_anotherTake->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Return takes another take.
    m_anotherTake->setDefault(true);
    connect(m_anotherTake, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->startAnotherTake();
    });
    auto* anotherRow = new QHBoxLayout;
    anotherRow->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    anotherRow->addWidget(m_anotherTake);
    m_stack->addLayout(anotherRow);

    m_return = new QPushButton(m_column);
    m_return->setObjectName(QStringLiteral("returnToScript"));
    m_return->setCursor(Qt::PointingHandCursor);
    m_return->setStyleSheet(plainTextButtonStyle());
    connect(m_return, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->returnToScript();
    });
    m_stack->addWidget(m_return, 0, Qt::AlignHCenter);

    auto* page = velmoraReadableWidth(m_column, columnMaxWidth + 2 * kHorizontalPadding);
    page->setAutoFillBackground(false);
    m_page = page;
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width and may grow past its height. In a tall window the two
    // stretches share the spare height; in a short one the vertical bar appears.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(page);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scroll);

    connect(&model.camera(), &SessionCamera::savedMovieChanged, this, &SessionCompletionView::updateSavedMovie);
    if (m_services.recordingFiles) {
        // Looks up m_player at each signal instead of capturing it, because updateSavedMovie() can
        // delete the player or put another in its place.
        connect(m_services.recordingFiles, &RecordingFileMonitor::revisionChanged, this, [this](int revision) {
            if (m_player)
                m_player->setRevision(revision);
        });
    }
    // Has to come after the widgets are made: it writes to the title and to both lower buttons
    // without checking them.
    retranslate();
}

SessionCompletionView::~SessionCompletionView() = default;

void SessionCompletionView::buildSavedMovie()
{
    m_shownMovie = m_model ? m_model->camera().savedMovie() : std::nullopt;
    if (!m_shownMovie)
        return;
    // The click handlers below capture this copy, so the buttons keep acting on the movie they
    // were built for.
    const QUrl movie = *m_shownMovie;
    // The checkmark is at 0, the title at 1 and the badge, if present, at 2, so the player goes to
    // 3 with a badge and to 2 without, and the actions right after it. Inserting by index works in
    // the constructor, before the lower buttons exist, and on a rebuild, when they move down.
    const int at = m_stack->indexOf(m_badge ? static_cast<QWidget*>(m_badge) : m_title) + 1;

    m_player = new RecordingPlaybackView(movie);
    // The signal only tells of later changes, so a new player is given the current revision here.
    if (m_services.recordingFiles)
        m_player->setRevision(m_services.recordingFiles->revision());
    m_playerFrame = new QWidget(m_column);
    auto* frameRow = new QHBoxLayout(m_playerFrame);
    frameRow->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    frameRow->addWidget(new PlayerBand(m_player, m_playerFrame));
    m_stack->insertWidget(at, m_playerFrame);

    m_actions = new QWidget(m_column);
    m_actions->setObjectName(QStringLiteral("savedVideoActions"));
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    row->setSpacing(12);
    m_share = new VelmoraPrimaryButton(
        QStringLiteral(LUNAVEK_KEY("分享视频")), QStringLiteral("square.and.arrow.up"), m_actions);
    m_share->setColor(VelmoraPalette::accentSolid());
    m_share->setMinimumBodyHeight(44);
    m_share->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(m_share, &QPushButton::clicked, this,
        [this, movie] { popUpRecordingShareMenu(m_share, *m_services.fileReveal, movie); });
    m_reveal = new QPushButton(m_actions);
    m_reveal->setObjectName(QStringLiteral("revealInFileManager"));
    m_reveal->setMinimumHeight(44);
    m_reveal->setCursor(Qt::PointingHandCursor);
    m_reveal->setStyleSheet(borderedButtonStyle());
    m_reveal->setIcon(sessionSheetStyle::buttonSymbol(QStringLiteral("folder"), 16, Qt::white, devicePixelRatioF()));
    m_reveal->setIconSize(sessionSheetStyle::buttonSymbolSize(16));
    m_reveal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(m_reveal, &QPushButton::clicked, this,
        [this, movie] { revealRecordingFile(*m_services.fileReveal, movie, this); });
    // Equal stretch, sizes ignored: the two share the row half and half.
    row->addWidget(m_share, 1);
    row->addWidget(m_reveal, 1);
    m_stack->insertWidget(at + 1, m_actions);
    // As the layout ignores the size hints, the row needs an explicit minimum: hints of 120 and
    // 150 give 2 * 150 + 12 + 40 = 352. The reveal button has no title yet, so retranslate(),
    // which follows each build, computes the width again.
    const int wanted = std::max(m_share->sizeHint().width(), m_reveal->sizeHint().width());
    m_actions->setMinimumWidth(2 * wanted + 12 + 2 * kHorizontalPadding);
}

void SessionCompletionView::updateSavedMovie()
{
    // The same movie reported again leaves the section alone, so its player is not torn down.
    if (!m_model || m_model->camera().savedMovie() == m_shownMovie)
        return;
    // Deleting the two containers takes them out of m_stack and destroys the player and buttons
    // inside them. The pointers are cleared before the rebuild, which stops early without a movie,
    // because the revision handler and retranslate() test them.
    delete m_playerFrame;
    delete m_actions;
    m_playerFrame = nullptr;
    m_player = nullptr;
    m_actions = nullptr;
    m_share = nullptr;
    m_reveal = nullptr;
    buildSavedMovie();
    retranslate();
}

QString SessionCompletionView::titleText() const
{
    const bool record = m_model && m_model->recordMode();
    return appLocalizedString(
        record ? QStringLiteral(LUNAVEK_KEY("录制已完成")) : QStringLiteral(LUNAVEK_KEY("本次提词完成")));
}

void SessionCompletionView::retranslate()
{
    m_title->setText(titleText());
    m_anotherTake->setText(appLocalizedString(QStringLiteral(LUNAVEK_KEY("再来一条"))));
    m_return->setText(appLocalizedString(QStringLiteral(LUNAVEK_KEY("返回文稿"))));
    // m_reveal stands for the whole movie section: it, m_share and m_actions are set and cleared
    // together.
    if (m_reveal) {
        m_reveal->setText(appLocalizedString(QStringLiteral(LUNAVEK_KEY("在文件管理器中显示"))));
        const int wanted = std::max(m_share->sizeHint().width(), m_reveal->sizeHint().width());
        m_actions->setMinimumWidth(2 * wanted + 12 + 2 * kHorizontalPadding);
    }
}

void SessionCompletionView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

namespace {

// Builds the screen on entering `completed` and drops it on leaving.
class CompletionScreenPresenter final : public QObject {
public:
    // As a child of the view, the presenter is destroyed with it. The direct update() covers a
    // session that is already completed, for which no signal would come.
    CompletionScreenPresenter(PrompterSessionView& view, SessionCompletionView::Services services)
        : QObject(&view), m_view(&view), m_services(services)
    {
        connect(&view.model(), &PrompterSessionModel::phaseChanged, this, &CompletionScreenPresenter::update);
        update();
    }

private:
    // Compares the phase with whether a screen exists, so a repeated signal for the same phase
    // changes nothing.
    void update()
    {
        if (!m_view)
            return;
        const bool completed = m_view->model().phase() == VantoPhase::completed;
        if (completed && !m_screen) {
            m_screen = new SessionCompletionView(m_view->model(), m_services);
            m_view->setCompletionScreen(m_screen);
        } else if (!completed && m_screen) {
            // Its own button may be the one that left the phase: it goes
            // once the click is over.
            SessionCompletionView* screen = m_screen;
            // Clearing the member first lets a new completed phase build a fresh screen while the
            // old one waits for deletion. deleteLater() acts from the event loop, after a click
            // handler still on the stack has returned.
            m_screen = nullptr;
            m_view->setCompletionScreen(nullptr);
            screen->hide();
            screen->deleteLater();
        }
    }

    QPointer<PrompterSessionView> m_view;
    SessionCompletionView::Services m_services;
    // Turns null by itself if the screen is destroyed elsewhere, so update() never works with a
    // dangling pointer.
    QPointer<SessionCompletionView> m_screen;
};

} // namespace

// The pointer is not kept because the view owns the presenter. Call this once per view, since each
// call adds a presenter that builds a screen of its own.
void installCompletionScreen(PrompterSessionView& view, SessionCompletionView::Services services)
{
    new CompletionScreenPresenter(view, services);
}

} // namespace lunavek
