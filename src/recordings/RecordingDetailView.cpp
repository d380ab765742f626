/*
 * Shows one recording in a scroll area: the player, or a notice when the movie is gone, beside or
 * above a card of facts and the button for moving it away. The constructor builds the page once,
 * then retranslate(), applyColors() and layoutForWidth() fill in texts, colours and arrangement.
 * Later changes run through the same methods, with refresh() as the common end for a new title, a
 * folder change or a new language. DetailColumns measures and places the two halves by hand. A
 * move runs from the button through a confirmation to the callbacks given by the owner.
 */
#include "recordings/RecordingDetailView.h"

#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "platform/desktop/FileReveal.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingAlerts.h"
#include "recordings/RecordingDuration.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingFileSize.h"
#include "recordings/RecordingPlaybackView.h"
#include "recordings/RecordingRenameView.h"
#include "recordings/RecordingSymbols.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include <QEvent>
#include <QPainterPath>
#include <QResizeEvent>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <algorithm>

namespace lunavek {

namespace {

constexpr int kContentMaxWidth = 980;
constexpr int kPadding = 20;
// Side by side these two serve as weights, 540 to 420. Neither limit is reached within the
// content's 980: less padding and gap that leaves 916, which splits into 515 and 401. Stacked,
// neither applies.
constexpr int kPlayerMaxWidth = 540;
constexpr int kInfoMaxWidth = 420;
// Fixed in both appearances, so a style made from them needs no second pass when the desktop
// changes.
const QColor kSystemRed(255, 59, 48);
const QColor kSystemOrange(255, 149, 0);

// Holds the player at 16:9 of its width, kept between 240 and 420 high.
class PlayerFrame : public QWidget {
public:
    explicit PlayerFrame(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
    {
        child->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Whole-number arithmetic: 540 wide gives 303 high, 400 would give 225 and is raised to 240,
    // 800 would give 450 and is cut to 420.
    int heightForWidth(int width) const override { return std::clamp(width * 9 / 16, 240, 420); }
    QSize sizeHint() const override { return { kPlayerMaxWidth, heightForWidth(kPlayerMaxWidth) }; }
    QSize minimumSizeHint() const override { return { 320, 240 }; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_child->setGeometry(rect());
        // Rounded corners; the native video surface inside follows the mask.
        QPainterPath path;
        // The child fills the frame, so a path in the frame's coordinates fits the child as well.
        // A mask does not scale with its widget and has to be made again at each size.
        path.addRoundedRect(QRectF(rect()), 22, 22);
        m_child->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    QWidget* m_child;
};

// The height a child needs at a width: its height for that width where it
// wraps text or keeps an aspect ratio, else its preferred height.
int heightAt(QWidget* child, int width)
{
    const int wanted = child->hasHeightForWidth() ? child->heightForWidth(width) : child->sizeHint().height();
    // An explicit minimum height counts because setGeometry() enlarges a widget to it, and a
    // stacked child would then run into the one below. A hint that is not set is negative and
    // loses to the others.
    return std::max({ wanted, child->minimumSizeHint().height(), child->minimumHeight() });
}

// One tint gives the whole button: opaque for the text, at 10% for the fill, 35% for the border,
// 16% under the pointer and 24% while pressed. Red (255, 59, 48) thus fills with
// rgba(255,59,48,0.1).
QString tintedButtonStyle(const QColor& tint)
{
    const auto rgba = [](QColor c, qreal alpha) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
    };
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 0 14px; font-weight: 600; }"
                          "QPushButton:hover { background: %4; }"
                          "QPushButton:pressed { background: %5; }")
        .arg(tint.name(), rgba(tint, 0.10), rgba(tint, 0.35), rgba(tint, 0.16), rgba(tint, 0.24));
}

QLabel* secondaryLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// The two children of the detail, placed by hand: box layouts hand a
// wrapped title's or a 16:9 player's extra height out as gaps above the
// children, or cut a child shorter than its height for its width. Side by
// side, both are top-aligned and share the width in proportion to their
// limits; stacked, each takes the full width at the height it needs.
class DetailColumns : public QWidget {
public:
    DetailColumns(QWidget* parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Both children must already have this widget as their parent, since relayout() sets their
    // geometry in its coordinates. Until this is called, placements() is empty and the height is
    // 0. The filter is how a child's later changes are noticed, as no layout watches them.
    void setChildren(QWidget* first, QWidget* second)
    {
        m_first = first;
        m_second = second;
        for (QWidget* child : { first, second })
            child->installEventFilter(this);
    }
    void setSideBySide(bool sideBySide)
    {
        m_sideBySide = sideBySide;
        relayout();
    }

    bool hasHeightForWidth() const override { return true; }
    // Measuring goes through placements() as placing does, so the height asked for is the height
    // used at that width.
    int heightForWidth(int width) const override { return placements(width).height; }
    QSize sizeHint() const override { return { kContentMaxWidth, heightForWidth(kContentMaxWidth) }; }
    // No minimum, so that a wide child cannot hold the page open beyond a narrow viewport; the
    // horizontal scroll bar is off.
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A child that changes what it needs (a rename, the player giving way
        // to the missing-file notice) places both again.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // updateGeometry() lets the surrounding layout ask for the new height. The direct
            // relayout() is needed too, as no resize event comes when this widget keeps its size.
            // The event is not consumed, so the child still handles it.
            updateGeometry();
            relayout();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    struct Placements {
        QRect first;
        QRect second;
        int height = 0;
    };

    Placements placements(int width) const
    {
        Placements out;
        if (!m_first || !m_second)
            return out;
        // A widget narrower than the padding on both sides, under 40, counts as having no inner
        // width instead of a negative one.
        const int inner = std::max(0, width - 2 * kPadding);
        if (m_sideBySide) {
            const int spacing = 24;
            const int shared = std::max(0, inner - spacing);
            // Multiplying before dividing keeps the precision in whole numbers. For a width of
            // 760, 720 is left inside the padding and 696 without the gap; the first child gets
            // 391 and the second the remaining 305, so rounding loses no pixel.
            const int firstWidth
                = std::min(kPlayerMaxWidth, shared * kPlayerMaxWidth / (kPlayerMaxWidth + kInfoMaxWidth));
            const int secondWidth = std::min(kInfoMaxWidth, shared - firstWidth);
            out.first = QRect(kPadding, kPadding, firstWidth, heightAt(m_first, firstWidth));
            out.second = QRect(kPadding + firstWidth + spacing, kPadding, secondWidth, heightAt(m_second, secondWidth));
            out.height = kPadding + std::max(out.first.height(), out.second.height()) + kPadding;
        } else {
            const int spacing = 20;
            out.first = QRect(kPadding, kPadding, inner, heightAt(m_first, inner));
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A first child
            // 300 high covers rows 20 to 319, and the second starts at 340.
            out.second = QRect(kPadding, out.first.bottom() + 1 + spacing, inner, heightAt(m_second, inner));
            out.height = out.second.bottom() + 1 + kPadding;
        }
        return out;
    }

    void relayout()
    {
        const Placements p = placements(width());
        if (m_first)
            m_first->setGeometry(p.first);
        if (m_second)
            m_second->setGeometry(p.second);
    }

    QWidget* m_first = nullptr;
    QWidget* m_second = nullptr;
    bool m_sideBySide = false;
};

RecordingDetailView::RecordingDetailView(std::shared_ptr<RecordingItem> recording, Services services,
    std::function<void(const std::shared_ptr<RecordingItem>&)> onMoved, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_recording(std::move(recording)), m_services(services), m_onMoved(std::move(onMoved)),
      m_dismiss(std::move(dismiss))
{
    // A missing clock or file service falls back to the shared one, so the code below uses both
    // without a check. The context has no such fallback, and renaming and moving need one; the
    // file monitor may stay null and is tested wherever it is used.
    if (!m_services.clock)
        m_services.clock = &SystemDateClock::shared();
    if (!m_services.fileReveal)
        m_services.fileReveal = &platform::FileReveal::shared();

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("detailPage"));
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    m_columns = new DetailColumns(page);
    m_content = m_columns;
    // The layout centres the content once it has reached its maximum: a page 1200 wide leaves 110
    // free on either side.
    m_content->setMaximumWidth(kContentMaxWidth);
    centring->addWidget(m_content);
    m_scroll->setWidget(page);

    // Built in this order because each panel takes the slot as its parent and the slot takes the
    // content. Both panels exist from the start; refresh() shows one and hides the other.
    m_mediaSlot = new QWidget(m_content);
    auto* media = new QVBoxLayout(m_mediaSlot);
    media->setContentsMargins(0, 0, 0, 0);
    m_playerPanel = buildPlayerPanel();
    m_missingPanel = buildMissingFilePanel();
    media->addWidget(m_playerPanel);
    media->addWidget(m_missingPanel);
    m_mediaSlot->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_infoColumn = buildInformationColumn();
    m_columns->setChildren(m_mediaSlot, m_infoColumn);

    connect(m_recording.get(), &RecordingItem::titleChanged, this, &RecordingDetailView::refresh);
    if (m_services.recordingFiles) {
        // The player learns of the new revision first, then refresh() checks whether the file is
        // still there. Without a monitor, a change in the folder is not noticed until something
        // else calls refresh().
        connect(m_services.recordingFiles, &RecordingFileMonitor::revisionChanged, this, [this](int revision) {
            m_playback->setRevision(revision);
            refresh();
        });
    }
    // Ends in refresh(), so this one call fills in the values as well as the fixed texts; the
    // labels must exist by now.
    retranslate();
    // Light and dark follow the desktop; stylesheets are set again then.
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this,
        &RecordingDetailView::applyColors);
    applyColors();
    // Chooses an arrangement before the first resize event arrives.
    layoutForWidth(width());
}

RecordingDetailView::~RecordingDetailView() = default;

QWidget* RecordingDetailView::buildPlayerPanel()
{
    auto* panel = new QWidget(m_mediaSlot);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_playback = new RecordingPlaybackView(m_recording->fileURL());
    if (m_services.recordingFiles)
        m_playback->setRevision(m_services.recordingFiles->revision());
    column->addWidget(new PlayerFrame(m_playback, panel));

    m_share = new VelmoraPrimaryButton(
        QStringLiteral(LUNAVEK_KEY("分享或导出视频")), QStringLiteral("square.and.arrow.up"), panel);
    m_share->setColor(VelmoraPalette::accentSolid());
    m_share->setMinimumBodyHeight(44);
    connect(m_share, &QPushButton::clicked, this,
        [this] { popUpRecordingShareMenu(m_share, *m_services.fileReveal, m_recording->fileURL()); });
    column->addWidget(m_share);

    m_reveal = new QPushButton(panel);
    m_reveal->setMinimumHeight(44);
    m_reveal->setCursor(Qt::PointingHandCursor);
    connect(m_reveal, &QPushButton::clicked, this, &RecordingDetailView::revealInFileManager);
    column->addWidget(m_reveal);
    return panel;
}

// The texts are set by retranslate() and the icon by applyColors(), so the labels stay blank until
// the end of the constructor.
QWidget* RecordingDetailView::buildMissingFilePanel()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(12);
    m_missingIcon = new QLabel(content);
    m_missingIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_missingIcon);
    m_missingTitle = new QLabel(content);
    m_missingTitle->setAlignment(Qt::AlignCenter);
    m_missingTitle->setFont(velmoraFont(VelmoraTextStyle::headline, QFont::DemiBold));
    column->addWidget(m_missingTitle);
    m_missingMessage = secondaryLabel(content);
    m_missingMessage->setAlignment(Qt::AlignCenter);
    m_missingMessage->setWordWrap(true);
    m_missingMessage->setFont(velmoraFont(VelmoraTextStyle::subheadline));
    column->addWidget(m_missingMessage);
    return new VelmoraCardModifier(content, 18, m_mediaSlot);
}

QWidget* RecordingDetailView::buildInformationColumn()
{
    auto* columnWidget = new QWidget(m_content);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* info = new QWidget;
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(15);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_title = new QLabel(info);
    m_title->setFont(velmoraFont(VelmoraTextStyle::title2, QFont::Bold));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    header->addWidget(m_title, 1, Qt::AlignTop);
    header->addWidget(new VelmoraBadge(QStringLiteral(LUNAVEK_KEY("本机保存")), QStringLiteral("laptopcomputer"),
                          VelmoraPalette::accent(), info),
        0, Qt::AlignTop);
    infoColumn->addLayout(header);
    auto* divider = new QFrame(info);
    divider->setObjectName(QStringLiteral("detailDivider"));
    divider->setFixedHeight(1);
    infoColumn->addWidget(divider);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    m_recordedLabel = new QLabel(info);
    m_recordedValue = secondaryLabel(info);
    m_durationLabel = new QLabel(info);
    m_durationValue = secondaryLabel(info);
    m_sizeLabel = new QLabel(info);
    m_sizeValue = secondaryLabel(info);
    const std::pair<QLabel*, QLabel*> rows[]
        = { { m_recordedLabel, m_recordedValue }, { m_durationLabel, m_durationValue }, { m_sizeLabel, m_sizeValue } };
    int line = 0;
    for (auto [label, value] : rows) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, line, 0);
        grid->addWidget(value, line, 1);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    infoColumn->addLayout(grid);
    m_infoCard = new VelmoraCardModifier(info, 18, columnWidget);
    // As tall as its content needs at its width: a wrapped title makes it
    // taller than its preferred size, which a maximum policy would cut.
    QSizePolicy cardPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cardPolicy.setHeightForWidth(true);
    m_infoCard->setSizePolicy(cardPolicy);
    column->addWidget(m_infoCard);

    m_move = new QPushButton(columnWidget);
    m_move->setMinimumHeight(50);
    m_move->setCursor(Qt::PointingHandCursor);
    m_move->setStyleSheet(tintedButtonStyle(kSystemRed));
    m_move->setIcon(recordingSymbolIcon(QStringLiteral("trash"), kSystemRed));
    connect(m_move, &QPushButton::clicked, this, &RecordingDetailView::showDeleteConfirmation);
    column->addWidget(m_move);
    return columnWidget;
}

bool RecordingDetailView::movieIsAvailable() const
{
    // Without a monitor an empty optional goes in. That is not an empty set of names, which would
    // mean a folder known to hold nothing: here the contents are unknown.
    static const std::optional<QSet<QString>> unknown;
    return isMovieAvailable(*m_recording, m_services.recordingFiles ? m_services.recordingFiles->fileNames() : unknown);
}

QString RecordingDetailView::fileSizeText() const
{
    return formatFileSize(fileSizeAt(m_recording->filePath()), interfaceLocale());
}

QList<QLabel*> RecordingDetailView::informationRows() const
{
    return { m_recordedLabel, m_recordedValue, m_durationLabel, m_durationValue, m_sizeLabel, m_sizeValue };
}

bool RecordingDetailView::isShowingPlayer() const
{
    // isHidden() reflects the last setVisible() even while the view itself is not on screen, where
    // isVisible() would be false for both panels.
    return !m_playerPanel->isHidden();
}

QString RecordingDetailView::titleText() const
{
    // Taken from the recording and not from the label, whose text refresh() has adapted for
    // display.
    return recordingDisplayTitle(*m_recording, interfaceLocale());
}

QString RecordingDetailView::durationText() const
{
    return m_durationValue->text();
}

QString RecordingDetailView::recordedText() const
{
    return m_recordedValue->text();
}

void RecordingDetailView::refresh()
{
    const QLocale locale = interfaceLocale();
    const bool available = movieIsAvailable();
    // Exactly one panel is shown. The switch makes the slot's layout ask for a new arrangement,
    // which DetailColumns catches in its event filter.
    m_playerPanel->setVisible(available);
    m_missingPanel->setVisible(!available);
    m_title->setText(
        wrappableTitle(shownRecordingTitle(recordingDisplayTitle(*m_recording, locale), kDetailTitleCharacters)));
    m_recordedValue->setText(dateTimeText(m_recording->createdAt().toLocalTime(), locale));
    m_durationValue->setText(formatRecordingDuration(m_recording->duration()));
    m_sizeValue->setText(fileSizeText());
}

void RecordingDetailView::layoutForWidth(int width)
{
    const bool sideBySide = width >= kSideBySideWidth;
    // m_layoutChosen lets the first call through, as m_sideBySide alone cannot tell a chosen value
    // from its initial one. After that only a crossing of the threshold, which itself counts as
    // wide enough, has an effect here.
    if (m_layoutChosen && sideBySide == m_sideBySide)
        return;
    m_layoutChosen = true;
    m_sideBySide = sideBySide;
    m_columns->setSideBySide(sideBySide);
}

void RecordingDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view's own width decides and not the viewport's, so a vertical scroll bar that comes or
    // goes cannot flip the arrangement.
    layoutForWidth(event->size().width());
}

void RecordingDetailView::showRename()
{
    // While a sheet is open, another request is ignored. A changed title needs no handling here:
    // it comes back through titleChanged, which calls refresh().
    if (m_renameSheet && m_renameSheet->isVisible())
        return;
    m_renameSheet = new RecordingRenameView(m_recording, *m_services.context, this);
    m_renameSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_renameSheet->open();
}

void RecordingDetailView::showDeleteConfirmation()
{
    if (m_confirmation && m_confirmation->isVisible())
        return;
    m_confirmation = openMoveToRecentlyDeletedConfirmation(this, [this] { confirmMoveToRecentlyDeleted(); });
}

void RecordingDetailView::confirmMoveToRecentlyDeleted()
{
    // A failed move stops here with its message: neither callback runs, so the owner is not told
    // of a move and the view stays.
    if (auto moved = moveRecordingsToRecentlyDeleted({ m_recording }, *m_services.context, *m_services.clock); !moved) {
        setOperationError(moved.error().message);
        return;
    }
    // The owner hears of the move before the view is dismissed, and the dismissal comes last
    // because it may close the window this view sits in. Either callback may be empty.
    if (m_onMoved)
        m_onMoved(m_recording);
    if (m_dismiss)
        m_dismiss();
}

void RecordingDetailView::setOperationError(std::optional<QString> message)
{
    m_operationError = std::move(message);
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->close();
        m_alert = nullptr;
    }
    if (m_operationError)
        m_alert = openSaveFailedAlert(this, *m_operationError, [this] { m_operationError.reset(); });
}

void RecordingDetailView::revealInFileManager()
{
    revealRecordingFile(*m_services.fileReveal, m_recording->fileURL(), this);
}

void RecordingDetailView::copyToClipboard()
{
    m_services.fileReveal->copyToClipboard(m_recording->fileURL());
}

void RecordingDetailView::openWithDefaultApplication()
{
    openRecordingFile(*m_services.fileReveal, m_recording->fileURL(), this);
}

void RecordingDetailView::retranslate()
{
    m_reveal->setText(QLatin1Char(' ') + appLocalizedString("在文件管理器中显示"));
    m_missingTitle->setText(appLocalizedString("视频文件已丢失"));
    m_missingMessage->setText(appLocalizedString("可能已被外部清理工具删除，可以移除此条记录。"));
    m_recordedLabel->setText(appLocalizedString("录制时间"));
    m_durationLabel->setText(appLocalizedString("视频时长"));
    m_sizeLabel->setText(appLocalizedString("文件大小"));
    // A space between the symbol and the text.
    m_move->setText(QLatin1Char(' ') + appLocalizedString("移到最近删除"));
    // Dates and sizes are written for the interface language, so a change of language has to
    // rebuild the values too.
    refresh();
}

void RecordingDetailView::applyColors()
{
    const QColor background = VelmoraPalette::background().resolved();
    const QColor accent = VelmoraPalette::accent().resolved();
    // The rules name their targets, because a style sheet without a selector would reach the child
    // widgets as well. The move button is not styled here, as its red is fixed.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #detailPage { background: %1; }").arg(background.name()));
    m_content->setStyleSheet(QStringLiteral("#detailDivider { background: %1; }")
                                 .arg(VelmoraPalette::hairline().resolved().name(QColor::HexArgb)));
    m_reveal->setStyleSheet(tintedButtonStyle(accent));
    m_reveal->setIcon(recordingSymbolIcon(QStringLiteral("folder"), accent));
    m_missingIcon->setPixmap(
        recordingSymbolPixmap(QStringLiteral("exclamationmark.triangle"), 30, kSystemOrange, devicePixelRatioF()));
}

void RecordingDetailView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace lunavek
