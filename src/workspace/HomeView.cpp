/*
 * Builds the home page once, in the constructor, and afterwards only refills it. Signals of the
 * HomeDashboardController lead to updateScripts, updateRecordings and updateUndoBanner, which read
 * the controller's current lists and then set texts, replace the video card or show and hide
 * sections. Language changes run retranslate, palette changes run applyColors, and the width of
 * the scroll viewport decides through updateContinueRow whether the side panel fits. The undo
 * banner floats above the scrolled column instead of being in a layout, so placeBanner positions
 * it by hand. User actions leave through the optional callbacks in Actions.
 */
#include "workspace/HomeView.h"

#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/desktop/FileReveal.h"
#include "platform/i18n/Localization.h"
#include "recordings/CompactRecordingCard.h"
#include "recordings/RecordingDetailSheet.h"
#include "ui/ParagraphView.h"
#include "ui/ReadableWidth.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFocusRing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPageTitle.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSectionHeader.h"
#include "ui/VelmoraShadow.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"
#include "ui/VisibleTicker.h"
#include "workspace/HomeDashboardController.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace lunavek {

namespace {

constexpr int kSectionSpacing = 24;
// Counts twice in placeBanner: as the gap under the banner and as part of the room added at the
// column's end. Both have to use the same value.
constexpr int kBannerBottomPadding = 8;
// Shared by the painted ground and the shadow attached in buildWelcomeCard, so that their outlines
// agree.
constexpr qreal kWelcomeCornerRadius = 14;

// The welcome card's dark ground: ink to a deep green, top-leading to
// bottom-trailing, the same in light and dark.
class WelcomeCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, VelmoraPalette::ink().resolved());
        gradient.setColorAt(1, QColor(24, 58, 49));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(roundedRectPath(QRectF(rect()), kWelcomeCornerRadius));
    }
};

// The newest video's card as one button: a click, Return or Space opens the
// take; a focus ring shows only when the keyboard brought the focus.
class RecordingCardButton : public QAbstractButton {
public:
    explicit RecordingCardButton(QWidget* parent) : QAbstractButton(parent)
    {
        // Both Tab and a click can give this button the focus, which is why focusInEvent has to
        // look at the reason before a ring is drawn.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // Takes ownership of the card and deletes the one held before, so a caller must not use its
    // old pointer afterwards. Null just empties the button. takeAt only detaches the layout item,
    // so the widget and the item are deleted separately.
    void setCard(CompactRecordingCard* card)
    {
        if (QLayoutItem* old = layout()->takeAt(0)) {
            delete old->widget();
            delete old;
        }
        if (card) {
            card->setParent(this);
            // Presses pass through the card to the button beneath, which turns them into its
            // clicked signal.
            card->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout()->addWidget(card);
            setAccessibleName(card->titleText());
        }
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter click as soon as they are pressed. Other keys go to the base class,
        // which handles Space itself and clicks when it is released.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        // Only Tab and Shift+Tab count as the keyboard. Focus gained by a click, or given back
        // when the window becomes active again, leaves the ring off.
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        m_keyboardFocus = false;
        QAbstractButton::focusOutEvent(event);
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus() || !m_keyboardFocus)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = VelmoraPalette::accent().resolved();
        ring.setAlphaF(0.55f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 pixels wide and centred on the path, so 1 pixel falls on each side. Moving
        // the path in by 1 keeps the outer half inside the widget, where it is not clipped.
        painter.drawPath(roundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), VelmoraCardModifier::cornerRadius));
    }

private:
    bool m_keyboardFocus = false;
};

QLabel* makeLabel(VelmoraTextStyle style, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(velmoraFont(style, weight));
    // By default a QLabel guesses whether its text is rich text; plain text shows any markup
    // characters as they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

ParagraphView* makeParagraph(VelmoraTextStyle style, QFont::Weight weight, QWidget* parent)
{
    auto* paragraph = new ParagraphView(parent);
    paragraph->setFont(velmoraFont(style, weight));
    paragraph->setSelectable(false);
    paragraph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return paragraph;
}

// A symbol beside a text, as one line.
QHBoxLayout* symbolLine(QLabel* symbol, QWidget* text, int spacing)
{
    // The layout is returned without a parent, so the caller must add it to another layout or set
    // it on a widget. buildSidePanel does the first, buildRecentScripts the second.
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    line->addWidget(symbol, 0, Qt::AlignTop);
    line->addWidget(text, 1);
    return line;
}

// Calls the function each time, so a shortcut that has changed is picked up at the next update. A
// function that is not set gives an empty text, which updateShortcuts takes as a sign to hide the
// label.
QString keyText(const std::function<QKeySequence()>& keys)
{
    return keys ? keys().toString(QKeySequence::NativeText) : QString();
}

} // namespace

HomeView::HomeView(Services services, Actions actions, QWidget* parent)
    : QWidget(parent), m_services(services), m_actions(std::move(actions))
{
    // The scheduler, the clock and the file reveal fall back to shared instances. This has to
    // happen before the controller is created, as the first two are dereferenced there. The
    // context has no fallback and is dereferenced as well, so the caller must supply it;
    // recordingFiles is handed on as it is.
    if (!m_services.scheduler)
        m_services.scheduler = &platform::QtScheduler::shared();
    if (!m_services.clock)
        m_services.clock = &SystemDateClock::shared();
    if (!m_services.fileReveal)
        m_services.fileReveal = &platform::FileReveal::shared();
    m_controller = new HomeDashboardController(
        *m_services.context, m_services.recordingFiles, *m_services.scheduler, *m_services.clock, this);
    setObjectName(QStringLiteral("homeView"));

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("homeColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    const QMargins margins = velmoraPageMargins();
    m_columnLayout->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
    m_columnLayout->setSpacing(kSectionSpacing);
    // The title where every root page has it.
    m_title = new QLabel(m_column);
    m_title->setFont(velmoraPageTitleFont());
    m_columnLayout->addWidget(m_title);
    m_columnLayout->addWidget(buildHero());

    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(14);
    m_scriptsMetric = new VelmoraMetric(QStringLiteral(LUNAVEK_KEY("文稿")), 0, QStringLiteral("doc.text"), m_column);
    m_recordingsMetric = new VelmoraMetric(QStringLiteral(LUNAVEK_KEY("视频")), 0, QStringLiteral("video"), m_column);
    metrics->addWidget(m_scriptsMetric, 1);
    metrics->addWidget(m_recordingsMetric, 1);
    m_columnLayout->addLayout(metrics);

    m_continueRow = new QWidget(m_column);
    auto* continueRow = new QHBoxLayout(m_continueRow);
    continueRow->setContentsMargins(0, 0, 0, 0);
    continueRow->setSpacing(continueRowSpacing);
    // updateScripts shows exactly one of the continue and welcome cards at a time. With equal
    // stretch, whichever is visible takes the width that the side panel leaves.
    continueRow->addWidget(buildContinueCard(), 1, Qt::AlignTop);
    continueRow->addWidget(buildWelcomeCard(), 1, Qt::AlignTop);
    continueRow->addWidget(buildSidePanel(), 0, Qt::AlignTop);
    m_columnLayout->addWidget(m_continueRow);

    m_columnLayout->addWidget(buildRecentScripts());

    // The newest video: its header and its card, spaced like the sections.
    m_videoHeader = new VelmoraSectionHeader(
        QStringLiteral(LUNAVEK_KEY("最近视频")), QStringLiteral(LUNAVEK_KEY("查看全部")),
        [this] { selectTab(RootTab::recordings); }, m_column);
    m_columnLayout->addWidget(m_videoHeader);
    auto* videoButton = new RecordingCardButton(m_column);
    // The button's class is local to this file, so the member holds it under a base type and
    // updateRecordings casts it back. Anything else stored in m_videoButton would make that cast
    // invalid.
    m_videoButton = videoButton;
    // The card is looked up at the time of the click, so the button opens the take it shows now,
    // not the one it showed when the connection was made.
    connect(videoButton, &QAbstractButton::clicked, this, [this] {
        if (m_videoCard)
            openRecording(m_videoCard->recording());
    });
    m_columnLayout->addWidget(m_videoButton);
    // Takes up the spare height of a tall window, so the sections stay together at the top.
    m_columnLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    scrollToFocus(m_scroll);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* readable = velmoraReadableWidth(m_column, readable_width::dashboard);
    m_scroll->setWidget(readable);
    // The screen's own background shows through (setWidget turned filling on).
    readable->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // The viewport's own resize is what matters to updateContinueRow: its width also changes when
    // the vertical scroll bar comes or goes, without the view being resized.
    m_scroll->viewport()->installEventFilter(this);

    m_undoBanner = new VelmoraUndoBanner(
        QStringLiteral(LUNAVEK_KEY("视频已移到最近删除")), [this] { m_controller->undoRecordingDelete(); }, this);
    // Qt shows child widgets together with their parent unless they were hidden explicitly. This
    // call keeps the banner away until there is something to undo.
    m_undoBanner->hide();
    m_undoBanner->installEventFilter(this);

    m_operationError = new VelmoraOperationError(this);
    // The error travels both ways: the controller's message is shown by m_operationError, and a
    // change made there is written back, so the two hold the same message.
    connect(m_controller, &HomeDashboardController::operationErrorChanged, this,
        [this] { m_operationError->setMessage(m_controller->operationError()); });
    connect(m_operationError, &VelmoraOperationError::messageChanged, this,
        [this](const std::optional<QString>& message) { m_controller->setOperationError(message); });

    connect(m_controller, &HomeDashboardController::scriptsChanged, this, &HomeView::updateScripts);
    connect(m_controller, &HomeDashboardController::recordingsChanged, this, &HomeView::updateRecordings);
    connect(m_controller, &HomeDashboardController::pendingUndoChanged, this, &HomeView::updateUndoBanner);
    connect(
        &VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this, &HomeView::applyColors);

    // The rows' and the video's "3 minutes ago" age while the screen stays open.
    m_ageTicker = new VisibleTicker(this, *m_services.scheduler, ScriptRowDelegate::relativeTimeRefreshSeconds, [this] {
        // The scripts have not changed, only their age, so the rows are painted again without
        // touching the model. The video card is refreshed by its own method and is null while
        // there is no take to show.
        m_recentList->viewport()->update();
        if (m_videoCard)
            m_videoCard->refresh();
    });

    // retranslate ends by running updateShortcuts and updateScripts, so only the recordings and
    // the row's width remain to be done here. The viewport does not have its final width yet; its
    // later Resize events make updateContinueRow decide again.
    retranslate();
    applyColors();
    updateRecordings();
    updateContinueRow();
}

HomeView::~HomeView() = default;

// Builds the top row with empty labels. retranslate fills the eyebrow, while updateScripts fills
// the heading, because that text depends on whether there are visible scripts.
QWidget* HomeView::buildHero()
{
    auto* hero = new QWidget(m_column);
    auto* row = new QHBoxLayout(hero);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_eyebrow = makeLabel(VelmoraTextStyle::caption, QFont::DemiBold, hero);
    // font() is read-only on the label, so the spacing is set on a copy and the copy is given
    // back.
    QFont eyebrow = m_eyebrow->font();
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    m_eyebrow->setFont(eyebrow);
    texts->addWidget(m_eyebrow);
    m_heading = new QLabel(hero);
    m_heading->setFont(velmoraSystemFont(28, QFont::DemiBold));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    texts->addWidget(m_heading);
    row->addLayout(texts, 1);
    m_newScript = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("新建文稿")), QStringLiteral("plus"), hero);
    connect(m_newScript, &QPushButton::clicked, this, [this] {
        if (m_actions.newScript)
            m_actions.newScript();
    });
    row->addWidget(m_newScript, 0, Qt::AlignVCenter);
    return hero;
}

QWidget* HomeView::buildContinueCard()
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    m_continueBadge = new VelmoraBadge(
        QStringLiteral(LUNAVEK_KEY("上次编辑")), QStringLiteral("clock"), VelmoraPalette::accent(), content);
    stack->addWidget(m_continueBadge, 0, Qt::AlignLeft);
    m_continueTitle = makeParagraph(VelmoraTextStyle::title2, QFont::Bold, content);
    m_continueTitle->setLineLimit(2);
    stack->addWidget(m_continueTitle);
    m_continuePreview = makeParagraph(VelmoraTextStyle::subheadline, QFont::Normal, content);
    m_continuePreview->setObjectName(QStringLiteral("continuePreview"));
    m_continuePreview->setLineLimit(3);
    stack->addWidget(m_continuePreview);
    m_continueButton
        = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("继续提词")), QStringLiteral("play.fill"), content);
    // Reads m_continueScript at the time of the click, so it opens the script that the last
    // updateScripts put on the card. Without a script or a callback the click does nothing.
    connect(m_continueButton, &QPushButton::clicked, this, [this] {
        if (m_continueScript && m_actions.openPreparation)
            m_actions.openPreparation(m_continueScript);
    });
    stack->addWidget(m_continueButton, 0, Qt::AlignLeft);
    stack->addStretch(1);
    // Keeps the card from shrinking when the title and preview are short; the stretch below the
    // button takes the height that is left over.
    content->setMinimumHeight(208);
    auto* card = new VelmoraCardModifier(content, 22, m_column);
    card->setObjectName(QStringLiteral("continueCard"));
    m_continueCard = card;
    return card;
}

QWidget* HomeView::buildWelcomeCard()
{
    auto* card = new WelcomeCard(m_column);
    card->setObjectName(QStringLiteral("welcomeCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(14);
    m_welcomeSymbol = new QLabel(card);
    stack->addWidget(m_welcomeSymbol, 0, Qt::AlignLeft);
    m_welcomeTitle = makeLabel(VelmoraTextStyle::title2, QFont::Bold, card);
    m_welcomeTitle->setWordWrap(true);
    stack->addWidget(m_welcomeTitle);
    m_welcomeMessage = makeParagraph(VelmoraTextStyle::subheadline, QFont::Normal, card);
    // White at 72 percent: 0.72 * 255 is 183.6, rounded to an alpha of 184. It is set once and
    // left out of applyColors, because the card's ground is the same in light and dark.
    m_welcomeMessage->setTextColor(QColor(255, 255, 255, qRound(0.72 * 255)));
    stack->addWidget(m_welcomeMessage);
    m_welcomeButton
        = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("开始第一篇文稿")), QStringLiteral("plus"), card);
    connect(m_welcomeButton, &QPushButton::clicked, this, [this] {
        if (m_actions.newScript)
            m_actions.newScript();
    });
    stack->addWidget(m_welcomeButton, 0, Qt::AlignLeft);
    // Works on a copy of the card's palette and gives it to the title alone, so nothing else on
    // the card turns white.
    QPalette white = card->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_welcomeTitle->setPalette(white);
    VelmoraShadow::attach(card, { 0.14, 18, 0, 8, kWelcomeCornerRadius });
    m_welcomeCard = card;
    return card;
}

QWidget* HomeView::buildSidePanel()
{
    auto* content = new QWidget;
    content->setFont(velmoraFont(VelmoraTextStyle::caption));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);
    m_focusSymbol = new QLabel(content);
    m_focusTitle = makeLabel(VelmoraTextStyle::headline, QFont::DemiBold, content);
    m_focusTitle->setWordWrap(true);
    stack->addLayout(symbolLine(m_focusSymbol, m_focusTitle, 6));
    m_panelMessage = makeParagraph(VelmoraTextStyle::subheadline, QFont::Normal, content);
    stack->addWidget(m_panelMessage);
    m_panelDivider = new QWidget(content);
    // applyColors finds the divider by this name in its style sheet, so the two must stay equal.
    // The widget has no content; the styled background is all it shows.
    m_panelDivider->setObjectName(QStringLiteral("panelDivider"));
    m_panelDivider->setAttribute(Qt::WA_StyledBackground, true);
    m_panelDivider->setFixedHeight(1);
    stack->addWidget(m_panelDivider);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with a size of its own. Taking the caption's pixel size makes
    // the keys match the names beside them.
    mono.setPixelSize(velmoraFont(VelmoraTextStyle::caption).pixelSize());
    // Each pass appends one name and one key label, so equal positions in the two lists belong to
    // the same line. The texts are matched by position too: 0 is a new script, 1 is saving, 2 is
    // pause and continue. A new line needs an entry in both updateShortcuts and retranslate.
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* name = makeLabel(VelmoraTextStyle::caption, QFont::Normal, content);
        auto* keys = new QLabel(content);
        keys->setFont(mono);
        keys->setTextFormat(Qt::PlainText);
        line->addWidget(name);
        line->addStretch(1);
        line->addWidget(keys);
        stack->addLayout(line);
        m_shortcutNames << name;
        m_shortcutKeys << keys;
    }
    m_privacySymbol = new QLabel(content);
    m_privacyText = makeParagraph(VelmoraTextStyle::caption, QFont::Normal, content);
    stack->addLayout(symbolLine(m_privacySymbol, m_privacyText, 6));
    auto* card = new VelmoraCardModifier(content, 20, m_column);
    card->setObjectName(QStringLiteral("sidePanel"));
    card->setFixedWidth(sidePanelWidth);
    m_sidePanel = card;
    return card;
}

QWidget* HomeView::buildRecentScripts()
{
    auto* section = new QWidget(m_column);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_recentHeader = new VelmoraSectionHeader(QStringLiteral(LUNAVEK_KEY("最近编辑的文稿")), std::nullopt, {}, section);
    stack->addWidget(m_recentHeader);

    m_recentModel = new ScriptListModel(this);
    m_recentList = new QListView;
    m_recentList->setObjectName(QStringLiteral("recentScripts"));
    m_recentList->setModel(m_recentModel);
    m_recentList->setItemDelegate(new ScriptRowDelegate(m_services.clock, m_recentList));
    // Lets the view measure one row and use that for the rest; updateScripts relies on the same
    // thing when it multiplies the first row's height.
    m_recentList->setUniformItemSizes(true);
    // Rows are opened, not selected. The arrow keys still move the current index, which is the row
    // that Return opens in eventFilter.
    m_recentList->setSelectionMode(QAbstractItemView::NoSelection);
    m_recentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list never scrolls by itself: updateScripts gives it the height of all its rows, and the
    // page around it scrolls.
    m_recentList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_recentList->setFrameShape(QFrame::NoFrame);
    m_recentList->setMouseTracking(true);
    m_recentList->setCursor(Qt::PointingHandCursor);
    m_recentList->viewport()->setAttribute(Qt::WA_Hover);
    m_recentList->viewport()->setAutoFillBackground(false);
    m_recentList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Two filters are needed, because key presses arrive at the list itself and mouse events at
    // its viewport.
    m_recentList->installEventFilter(this);
    m_recentList->viewport()->installEventFilter(this);
    m_recentCard = new VelmoraCardModifier(m_recentList, 0, section);
    VelmoraFocusRing::attach(m_recentList);
    stack->addWidget(m_recentCard);

    auto* hint = new QWidget;
    m_recentHintSymbol = new QLabel(hint);
    m_recentHintText = makeParagraph(VelmoraTextStyle::subheadline, QFont::Normal, hint);
    auto* hintLine = symbolLine(m_recentHintSymbol, m_recentHintText, 12);
    hintLine->setAlignment(m_recentHintSymbol, Qt::AlignVCenter);
    hint->setLayout(hintLine);
    m_recentHint = new VelmoraCardModifier(hint, 18, section);
    stack->addWidget(m_recentHint);
    return section;
}

// Refills everything that depends on scripts. The heading, the count and the recent list follow
// the visible scripts, the two cards follow continueScript. With a single visible script whose
// body is only spaces, the count is 1 and the list has one row, yet the welcome card shows because
// there is nothing to read out.
void HomeView::updateScripts()
{
    const auto visible = m_controller->visibleScripts();
    m_heading->setText(appLocalizedString(
        visible.empty() ? QStringLiteral("每一句，都从容。") : QStringLiteral("准备好，继续表达。")));
    m_scriptsMetric->setValue(qint64(visible.size()));

    m_continueScript = m_controller->continueScript();
    if (m_continueScript) {
        const QString title = m_continueScript->title();
        m_continueTitle->setText(title.isEmpty() ? appLocalizedString("未命名文稿") : title);
        // Three lines show: the start of a long body is all the card needs.
        m_continuePreview->setText(m_continueScript->previewText(interfaceLocale()).left(continuePreviewLimit));
    }
    m_continueCard->setVisible(bool(m_continueScript));
    m_welcomeCard->setVisible(!m_continueScript);

    const auto recent = m_controller->recentScripts();
    m_recentModel->setScripts(recent);
    const int rows = int(recent.size());
    // The model must be filled first, as the row is measured from it. Three rows of 64 pixels
    // would give a list 192 high. With no rows sizeHintForRow would return -1, so 0 is used
    // instead.
    const int rowHeight = rows ? m_recentList->sizeHintForRow(0) : 0;
    m_recentList->setFixedHeight(rows * rowHeight);
    m_recentCard->setVisible(rows > 0);
    m_recentHint->setVisible(rows == 0);
    // With nothing to list, the header loses its link to the scripts tab; the first visible script
    // brings it back.
    if (visible.empty())
        m_recentHeader->setAction(std::nullopt, {});
    else
        m_recentHeader->setAction(QStringLiteral(LUNAVEK_KEY("查看全部")), [this] { selectTab(RootTab::scripts); });
    m_recentList->viewport()->update();
}

// Updates the count every time but builds a new card only when the newest take is a different
// object. Deleting an older take therefore lowers the number and leaves the card alone.
void HomeView::updateRecordings()
{
    const auto available = m_controller->availableRecordings();
    m_recordingsMetric->setValue(qint64(available.size()));
    const auto newest = available.empty() ? nullptr : available.front();
    if (!newest) {
        // setCard deletes the card it held, so m_videoCard is reset together with it.
        static_cast<RecordingCardButton*>(m_videoButton)->setCard(nullptr);
        m_videoCard = nullptr;
    } else if (!m_videoCard || m_videoCard->recording() != newest) {
        // The member is set first and the button then deletes the previous card, which nothing
        // here refers to any more.
        m_videoCard = new CompactRecordingCard(newest, m_controller->recordingFiles());
        static_cast<RecordingCardButton*>(m_videoButton)->setCard(m_videoCard);
    }
    m_videoHeader->setVisible(bool(newest));
    m_videoButton->setVisible(bool(newest));
}

void HomeView::updateContinueRow()
{
    // Decided on the width the screen offers, not on the column's, which
    // the side panel itself widens.
    const int width = std::min(m_scroll->viewport()->width(), readable_width::dashboard)
        - m_columnLayout->contentsMargins().left() - m_columnLayout->contentsMargins().right();
    // Example: a viewport 900 wide, below the dashboard's limit, with side margins of 24 each
    // leaves 852, and that is compared with wideColumnWidth. Equal counts as wide.
    const bool wide = width >= wideColumnWidth;
    m_wide = wide;
    m_sidePanel->setVisible(wide);
    // In a narrow window the minimum has to drop to 0. The column cannot become narrower than its
    // contents ask for, and with the horizontal scroll bar off the part that sticks out could not
    // be reached.
    const int minimum = wide ? continueCardMinimumWidth : 0;
    m_continueCard->setMinimumWidth(minimum);
    m_welcomeCard->setMinimumWidth(minimum);
}

void HomeView::updateShortcuts()
{
    // The order is that of the lines built in buildSidePanel. The first two keys come from the
    // callbacks, while Space is fixed here.
    const QStringList keys { keyText(m_actions.newScriptKeys), keyText(m_actions.saveKeys),
        QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText) };
    for (int i = 0; i < m_shortcutKeys.size(); ++i) {
        m_shortcutKeys[i]->setText(keys.value(i));
        // Hides the key alone; the name on the same line stays.
        m_shortcutKeys[i]->setVisible(!keys.value(i).isEmpty());
    }
}

void HomeView::updateUndoBanner()
{
    // The state has to change before placeBanner reads it. On the way out the banner is not hidden
    // until its slide has ended, and its Hide event then runs placeBanner once more to give the
    // room back.
    m_undoBanner->setShown(m_controller->hasPendingUndo());
    placeBanner();
}

void HomeView::placeBanner()
{
    // Counts a banner that is still sliding out, so the column does not jump while it is on
    // screen. isHidden is used because it does not depend on whether the view itself is visible.
    const bool shown = m_undoBanner->isShown() || !m_undoBanner->isHidden();
    const int height = m_undoBanner->sizeHint().height();
    // Example: in a view 700 high, a banner of 60 starts at 700 - 60 - 8 = 632, and the column's
    // bottom margin grows by 68 while it shows.
    m_undoBanner->setGeometry(0, this->height() - height - kBannerBottomPadding, width(), height);
    m_undoBanner->raise();
    // The column's end stays reachable above the banner.
    const QMargins margins = velmoraPageMargins();
    m_columnLayout->setContentsMargins(
        margins.left(), margins.top(), margins.right(), margins.bottom() + (shown ? height + kBannerBottomPadding : 0));
}

void HomeView::selectTab(RootTab tab)
{
    if (m_actions.selectTab)
        m_actions.selectTab(tab);
}

void HomeView::openRecording(const std::shared_ptr<RecordingItem>& recording)
{
    // A second click while a sheet is open is ignored, so there is at most one visible sheet from
    // this view.
    if (!recording || (m_sheet && m_sheet->isVisible()))
        return;
    // The sheet gets the window as its parent, not this view, so it may outlive the controller.
    // The callback therefore holds a QPointer and does nothing once the controller is gone.
    m_sheet = new RecordingDetailSheet(
        recording, { m_services.context, m_services.recordingFiles, m_services.clock, m_services.fileReveal },
        [controller = QPointer<HomeDashboardController>(m_controller)](const std::shared_ptr<RecordingItem>& moved) {
            if (controller)
                controller->showRecordingUndo(moved);
        },
        window());
    // Closing deletes the sheet, so each opening builds a new one.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void HomeView::openRecentScript(const QModelIndex& index)
{
    // Without a current row the index is invalid and its row is -1, so the result is tested before
    // it is used.
    const auto script = m_recentModel->scriptAt(index.row());
    if (script && m_actions.openScript)
        m_actions.openScript(script);
}

QString HomeView::headingText() const
{
    return m_heading->text();
}

// Like the other isShowing methods, asks isHidden and not isVisible: the answer is what the update
// methods decided, even while the window or a parent is not on screen.
bool HomeView::isShowingContinueCard() const
{
    return !m_continueCard->isHidden();
}

bool HomeView::isShowingWelcomeCard() const
{
    return !m_welcomeCard->isHidden();
}

bool HomeView::isShowingSidePanel() const
{
    return !m_sidePanel->isHidden();
}

QString HomeView::continueTitleText() const
{
    // updateScripts does not clear the card's labels when the last suitable script goes, so the
    // old title would still be there. The test keeps it from being reported.
    return isShowingContinueCard() ? m_continueTitle->text() : QString();
}

QString HomeView::continuePreviewText() const
{
    return isShowingContinueCard() ? m_continuePreview->text() : QString();
}

// Gives one entry for each line, in the order of updateShortcuts; a shortcut without keys appears
// as an empty string, not as a gap.
QStringList HomeView::shortcutKeyTexts() const
{
    QStringList texts;
    for (const QLabel* keys : m_shortcutKeys)
        texts << keys->text();
    return texts;
}

bool HomeView::isShowingRecentHint() const
{
    return !m_recentHint->isHidden();
}

bool HomeView::isShowingNewestVideo() const
{
    return !m_videoButton->isHidden();
}

void HomeView::pageShown()
{
    updateShortcuts();
}

void HomeView::pageAboutToHide()
{
    // Leaving the screen forfeits the undo; the videos stay deleted.
    m_controller->dismissUndo();
}

// Reads the shortcuts again, as they may have changed while the view was hidden and no signal
// reports that here.
void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateShortcuts();
}

void HomeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and keeps the undo offer. Only a hide made by the application withdraws it.
    if (!event->spontaneous())
        m_controller->dismissUndo();
}

void HomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBanner();
}

void HomeView::paintEvent(QPaintEvent*)
{
    // This is the page's only ground: the scroll viewport and the wrapper around the column do not
    // fill theirs.
    QPainter painter(this);
    painter.fillRect(rect(), VelmoraPalette::background().resolved());
}

// Serves four objects: the scroll viewport, the undo banner, the recent list and the list's
// viewport. Only Return and Enter on the list are consumed; every other event goes on to its
// target.
bool HomeView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        updateContinueRow();
    // The Hide at the end of the slide is what removes the extra margin; without it the column
    // would keep an empty strip at its end.
    if (watched == m_undoBanner && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
        placeBanner();
    if (watched == m_recentList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openRecentScript(m_recentList->currentIndex());
            return true;
        }
    }
    if (watched == m_recentList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event was sent to the viewport, so its position is already in the coordinates
        // indexAt expects. A release below or beside the rows gives an invalid index and opens
        // nothing.
        const QModelIndex index = m_recentList->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            // After the click is done with the list, which the editor replaces.
            const auto script = m_recentModel->scriptAt(index.row());
            // The script was looked up before queuing and is held by the lambda, so a change of
            // the model in between cannot make the call open another row. With this view as the
            // context, the call is dropped if the view is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this, script] {
                    if (script && m_actions.openScript)
                        m_actions.openScript(script);
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the texts this view owns; widgets that were given a key when built are not touched.
// updateScripts runs last because the heading and the placeholder title depend on the language as
// well as on the scripts, and after setLocale so the list is measured with the new locale.
void HomeView::retranslate()
{
    setWindowTitle(appLocalizedString("工作室"));
    m_title->setText(windowTitle());
    m_eyebrow->setText(appLocalizedString("LUNAVEK / VELMORA"));
    m_welcomeTitle->setText(appLocalizedString("镜头面前，从容表达。"));
    const QString invitation = appLocalizedString("放入文稿，按下开始。\n说话的节奏，由你决定。");
    // The same invitation serves the welcome card and the side panel.
    m_welcomeMessage->setText(invitation);
    m_panelMessage->setText(invitation);
    m_focusTitle->setText(appLocalizedString("专注每一次表达"));
    const QStringList names { appLocalizedString("新建文稿"), appLocalizedString("保存文稿"),
        appLocalizedString("暂停 / 继续") };
    for (int i = 0; i < m_shortcutNames.size(); ++i)
        m_shortcutNames[i]->setText(names.value(i));
    m_privacyText->setText(appLocalizedString("文稿和视频仅保存在设备上"));
    m_recentHintText->setText(appLocalizedString("粘贴或输入内容，随后即可选择提词或边录边读。"));
    m_recentList->setLocale(interfaceLocale());
    updateShortcuts();
    updateScripts();
}

// Colours are resolved to fixed values here, so a change of appearance needs the whole method
// again. That includes the symbols, which are pixmaps drawn in one colour for one pixel ratio.
void HomeView::applyColors()
{
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QColor accent = VelmoraPalette::accent().resolved();
    const qreal ratio = devicePixelRatioF();
    QPalette eyebrow = m_eyebrow->palette();
    eyebrow.setColor(QPalette::WindowText, accent);
    m_eyebrow->setPalette(eyebrow);
    for (ParagraphView* text : { m_continuePreview, m_panelMessage, m_privacyText, m_recentHintText })
        text->setTextColor(secondary);
    m_continueTitle->setTextColor(palette().color(QPalette::WindowText));
    const int symbolSize = QFontMetrics(velmoraFont(VelmoraTextStyle::title)).height();
    m_welcomeSymbol->setPixmap(
        symbolPixmap(QStringLiteral("waveform"), symbolSize, VelmoraPalette::accentBright().resolved(), ratio));
    m_focusSymbol->setPixmap(symbolPixmap(QStringLiteral("sparkles"),
        QFontMetrics(velmoraFont(VelmoraTextStyle::headline)).height(), palette().color(QPalette::WindowText), ratio));
    m_privacySymbol->setPixmap(symbolPixmap(QStringLiteral("lock.shield"),
        QFontMetrics(velmoraFont(VelmoraTextStyle::caption)).height(), secondary, ratio));
    m_recentHintSymbol->setPixmap(symbolPixmap(QStringLiteral("doc.badge.plus"), 22, accent, ratio));
    const QColor hairline = VelmoraPalette::hairline().resolved();
    // Red, green and blue are written as 0 to 255 but alpha as a fraction: an alpha of 51 becomes
    // 0.2.
    m_panelDivider->setStyleSheet(QStringLiteral("#panelDivider { background: rgba(%1,%2,%3,%4); }")
                                      .arg(hairline.red())
                                      .arg(hairline.green())
                                      .arg(hairline.blue())
                                      .arg(hairline.alphaF()));
    m_recentList->setStyleSheet(QStringLiteral("#recentScripts { background: transparent; }"));
    // The background is resolved in paintEvent, so it changes only with a repaint.
    update();
}

void HomeView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

} // namespace lunavek
