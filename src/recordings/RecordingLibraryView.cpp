/*
 * Builds the library page and keeps it in step with its controller. Typing goes to the controller,
 * whose listChanged leads to updateList; that refills the list model, then updateOverlays picks
 * the empty state, the search notice and the missing-files bar, and placeOverlays positions them.
 * These overlays are in no layout of the page, so a resize or a change in the bottom inset has to
 * place them again. Row actions turn a row into a take through the model and then call the
 * controller or open a sheet. Colours and texts are set apart from construction, so that they can
 * be set again at any time.
 */
#include "recordings/RecordingLibraryView.h"

#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "platform/async/Scheduler.h"
#include "platform/desktop/FileReveal.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingAlerts.h"
#include "recordings/RecordingDetailSheet.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingLibraryController.h"
#include "recordings/RecordingListModel.h"
#include "recordings/RecordingListView.h"
#include "recordings/RecordingRenameView.h"
#include "recordings/RecordingSymbols.h"
#include "ui/ListCurrentRow.h"
#include "ui/RootTab.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraEmptyState.h"
#include "ui/VelmoraFocusRing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPageTitle.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraUndoBanner.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// Writes a colour as stylesheet text with the alpha given separately as a fraction: red 255, green
// 59, blue 48 at 0.08 gives "rgba(255,59,48,0.08)". The colour's own alpha is ignored.
QString rgba(const QColor& c, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

// The library

RecordingLibraryView::RecordingLibraryView(Services services, std::function<void(RootTab)> selectTab, QWidget* parent)
    : QWidget(parent), m_services(services), m_selectTab(std::move(selectTab))
{
    // The scheduler, clock and file reveal fall back to shared instances. The context has no
    // fallback and is dereferenced just below, so the caller must supply it; recordingFiles may
    // stay null.
    if (!m_services.scheduler)
        m_services.scheduler = &platform::QtScheduler::shared();
    if (!m_services.clock)
        m_services.clock = &SystemDateClock::shared();
    if (!m_services.fileReveal)
        m_services.fileReveal = &platform::FileReveal::shared();
    m_controller = new RecordingLibraryController(
        *m_services.context, m_services.recordingFiles, *m_services.scheduler, *m_services.clock, this);

    // The object names set here and below are the selectors used by the stylesheet in applyColors;
    // a changed name loses its styling without any error.
    setObjectName(QStringLiteral("recordingLibrary"));
    // A plain QWidget paints a stylesheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);

    // Search field, above the list at its trailing edge.
    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(220);
    m_search->setMaximumWidth(280);
    // Every edit filters at once. The controller has to exist by now, which is why it is made
    // before any widget.
    connect(m_search, &QLineEdit::textChanged, m_controller, &RecordingLibraryController::setSearch);

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("libraryPage"));
    auto* centring = new QHBoxLayout(page);
    // The title where every root page has it.
    const QMargins margins = velmoraPageMargins();
    centring->setContentsMargins(margins.left(), margins.top(), margins.right(), 20);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A root page shows its own title, with the search field beside it.
    auto* header = new QHBoxLayout;
    m_title = new QLabel(page);
    m_title->setFont(velmoraPageTitleFont());
    header->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignTop);
    header->addStretch(1);
    header->addWidget(m_search, 0, Qt::AlignVCenter);
    column->addLayout(header);
    // The takes, in a card as tall as its rows where there is room; past
    // that the list scrolls inside it.
    m_listCard = new QWidget(page);
    m_listCard->setObjectName(QStringLiteral("libraryList"));
    m_listCard->setAttribute(Qt::WA_StyledBackground, true);
    m_listCard->setMaximumWidth(kListMaxWidth);
    // Maximum makes the size hint the upper limit: the card never grows past its rows, but may
    // shrink, and then the list scrolls.
    m_listCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* listLayout = new QVBoxLayout(m_listCard);
    listLayout->setContentsMargins(0, 6, 0, 6);
    listLayout->setSpacing(0);
    m_model = new RecordingListModel(this);
    m_list = new RecordingListView(m_listCard);
    VelmoraFocusRing::attach(m_list);
    m_list->setModel(m_model);
    keepCurrentRowNextToRemovedRows(m_list);
    listLayout->addWidget(m_list);
    // The number of rows decides the height, so the layout has to ask for the size hint again.
    // These two signals share one signature and fit in one loop; modelReset has another and is
    // connected separately.
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(m_model, signal, m_list, [this] { m_list->updateGeometry(); });
    connect(m_model, &QAbstractItemModel::modelReset, m_list, [this] { m_list->updateGeometry(); });
    connect(m_list, &RecordingListView::openRequested, this, [this](int row) {
        // The row is looked up when the signal arrives; one that no longer has a take is ignored.
        if (auto recording = m_model->recordingAt(row))
            openRecording(recording);
    });
    connect(m_list, &RecordingListView::renameRequested, this, [this](int row) {
        if (auto recording = m_model->recordingAt(row))
            renameRecording(recording);
    });
    // The list's delete action: the offset of the row in the filtered list.
    connect(m_list, &RecordingListView::deleteRequested, this,
        [this](int row) { m_controller->moveToRecentlyDeleted(std::vector<int> { row }); });
    connect(m_list, &RecordingListView::contextMenuRequested, this, [this](int row, const QPoint& at) {
        QMenu* menu = buildContextMenu(row, this);
        if (!menu)
            return;
        // popup returns at once and the menu is a child of this view, so without this every closed
        // menu would stay until the view goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    column->addWidget(m_listCard);
    column->addStretch(1);
    auto* columnHolder = new QWidget(page);
    columnHolder->setMaximumWidth(kListMaxWidth);
    columnHolder->setLayout(column);
    centring->addWidget(columnHolder);

    // Overlays: the empty state or the search-unavailable notice, centred.
    m_emptyHolder = new QWidget(this);
    m_emptyHolder->setAttribute(Qt::WA_TranslucentBackground);
    auto* emptyColumn = new QVBoxLayout(m_emptyHolder);
    emptyColumn->setContentsMargins(20, 20, 20, 20);
    // Two stretches with nothing between them yet: updateOverlays inserts the empty state at index
    // 1, which centres it.
    emptyColumn->addStretch(1);
    emptyColumn->addStretch(1);
    m_searchUnavailable = new QWidget(this);
    auto* unavailable = new QVBoxLayout(m_searchUnavailable);
    unavailable->setSpacing(10);
    unavailable->addStretch(1);
    m_searchUnavailableIcon = new QLabel(m_searchUnavailable);
    m_searchUnavailableIcon->setAlignment(Qt::AlignCenter);
    unavailable->addWidget(m_searchUnavailableIcon);
    m_searchUnavailableTitle = new QLabel(m_searchUnavailable);
    m_searchUnavailableTitle->setAlignment(Qt::AlignCenter);
    m_searchUnavailableTitle->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::Bold));
    m_searchUnavailableTitle->setWordWrap(true);
    // It quotes the search as typed: never read as markup.
    m_searchUnavailableTitle->setTextFormat(Qt::PlainText);
    unavailable->addWidget(m_searchUnavailableTitle);
    m_searchUnavailableMessage = new QLabel(m_searchUnavailable);
    m_searchUnavailableMessage->setAlignment(Qt::AlignCenter);
    m_searchUnavailableMessage->setForegroundRole(QPalette::PlaceholderText);
    m_searchUnavailableMessage->setFont(velmoraFont(VelmoraTextStyle::subheadline));
    unavailable->addWidget(m_searchUnavailableMessage);
    unavailable->addStretch(1);
    // The notice covers the list area, so mouse events have to pass through it to the page below.
    m_searchUnavailable->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Bottom inset: the missing-files bar, then the undo banner.
    m_bottom = new QWidget(this);
    auto* bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(8);
    m_missingBar = new QWidget(m_bottom);
    m_missingBar->setObjectName(QStringLiteral("missingBar"));
    m_missingBar->setAttribute(Qt::WA_StyledBackground, true);
    auto* bar = new QHBoxLayout(m_missingBar);
    bar->setContentsMargins(20, 12, 20, 12);
    bar->setSpacing(12);
    m_missingIcon = new QLabel(m_missingBar);
    bar->addWidget(m_missingIcon);
    m_missingText = new QLabel(m_missingBar);
    m_missingText->setFont(velmoraFont(VelmoraTextStyle::caption));
    m_missingText->setForegroundRole(QPalette::PlaceholderText);
    bar->addWidget(m_missingText, 1);
    m_removeStale = new QPushButton(m_missingBar);
    m_removeStale->setCursor(Qt::PointingHandCursor);
    connect(m_removeStale, &QPushButton::clicked, m_controller, &RecordingLibraryController::removeStaleRecords);
    bar->addWidget(m_removeStale);
    bottom->addWidget(m_missingBar);
    // The banner gets the text as a key and only reports the click; what is undone is up to the
    // controller.
    m_undoBanner = new VelmoraUndoBanner(
        QStringLiteral(LUNAVEK_KEY("视频已移到最近删除")), [this] { m_controller->undoMove(); }, m_bottom);
    bottom->addWidget(m_undoBanner);
    // The inset follows what it holds as it changes (the banner leaving at the
    // end of its exit), not only when the lists change.
    m_bottom->installEventFilter(this);

    // The page alone is in the layout. The overlays have to lie on top of it, so they are left out
    // and placed by hand.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    // The message travels both ways: an error in the controller is shown here, and a change made
    // in this widget, such as clearing it, is written back so that both hold the same state.
    m_operationError = new VelmoraOperationError(this);
    connect(m_controller, &RecordingLibraryController::operationErrorChanged, this,
        [this] { m_operationError->setMessage(m_controller->operationError()); });
    connect(m_operationError, &VelmoraOperationError::messageChanged, this,
        [this](const std::optional<QString>& message) { m_controller->setOperationError(message); });

    connect(m_controller, &RecordingLibraryController::listChanged, this, &RecordingLibraryView::updateList);
    connect(
        m_controller, &RecordingLibraryController::pendingUndoChanged, this, &RecordingLibraryView::updateUndoBanner);

    // Has to follow the creation of all the widgets, because retranslate also runs updateOverlays,
    // which reaches the bar, the banner and the notice.
    retranslate();
    // Light and dark follow the desktop; stylesheets are set again then.
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this,
        &RecordingLibraryView::applyColors);
    applyColors();
    // The controller signals changes only, so the first contents are fetched here.
    updateList();
}

RecordingLibraryView::~RecordingLibraryView() = default;

// Read after the constructor has filled in the fallbacks, so the clock and file reveal are set.
// The values go by position and must keep the order of the fields in Services.
RecordingDetailView::Services RecordingLibraryView::detailServices() const
{
    return { m_services.context, m_services.recordingFiles, m_services.clock, m_services.fileReveal };
}

void RecordingLibraryView::updateList()
{
    // Only the rows that changed are touched; the rest stay as drawn.
    const auto visible = m_controller->visibleRecordings();
    m_model->setRecordings(visible);
    // A new search shows what it found from the top.
    const QString search = m_controller->search().trimmed();
    // Compared after trimming, so going from "demo" to "demo " leaves the scroll position alone,
    // as does a change in the store or the folder.
    if (search != m_shownSearch) {
        m_shownSearch = search;
        m_list->scrollToTop();
    }
    // An empty card would still show its border and margins.
    m_listCard->setVisible(!visible.empty());
    updateOverlays();
}

// Returns null for a row without a take; otherwise the menu belongs to the given parent. The
// actions hold the take itself and not its row, because the rows may shift while the menu is open.
QMenu* RecordingLibraryView::buildContextMenu(int row, QWidget* parent)
{
    const auto recording = m_model->recordingAt(row);
    if (!recording)
        return nullptr;
    auto* menu = new QMenu(parent);
    const QColor text = palette().color(QPalette::WindowText);
    menu->addAction(recordingSymbolIcon(QStringLiteral("pencil"), text), appLocalizedString("重命名"), this,
        [this, recording] { renameRecording(recording); });
    // Offered only while the movie is there, as checked now.
    const QString path = recording->filePath();
    if (!path.isEmpty() && QFileInfo::exists(path))
        menu->addAction(recordingSymbolIcon(QStringLiteral("folder"), text), appLocalizedString("在文件管理器中显示"),
            this, [this, recording] { revealInFileManager(recording); });
    menu->addSeparator();
    // The red is for the icon; the object name set below marks the action as destructive for
    // whoever looks it up.
    QAction* move = menu->addAction(recordingSymbolIcon(QStringLiteral("trash"), QColor(255, 59, 48)),
        appLocalizedString("移到最近删除"), this,
        [this, recording] { m_controller->moveToRecentlyDeleted(recording); });
    move->setObjectName(QStringLiteral("destructive"));
    return menu;
}

int RecordingLibraryView::rowCount() const
{
    return m_model->rowCount();
}

QStringList RecordingLibraryView::rowTitles() const
{
    QStringList titles;
    const QLocale locale = interfaceLocale();
    for (const auto& recording : m_model->recordings())
        titles << recordingDisplayTitle(*recording, locale);
    return titles;
}

// False both for a row without a take and for a take whose thumbnail is null.
bool RecordingLibraryView::isShowingThumbnail(int row) const
{
    const auto recording = m_model->recordingAt(row);
    return recording && !RecordingRowDelegate::shownThumbnail(recording->fileURL()).isNull();
}

// Decides from the controller's lists what lies over the page. With 0 available and 2 missing, the
// empty state for removed files shows together with the bar. With 5 available and none matching
// the search, only the notice shows. With 5 available and 2 missing, the list stays and the bar
// reports 2.
void RecordingLibraryView::updateOverlays()
{
    const auto available = m_controller->availableRecordings();
    const auto missing = m_controller->missingRecordings();

    // The empty state when nothing is available, search or not; the search
    // notice when only the search finds nothing.
    const bool empty = available.empty();
    // Matters only together with empty: every live take is either available or missing, so with
    // none available a missing one means that all the movies are gone.
    const bool missingOnly = !missing.empty();
    // Built anew only for the first time or when the reason changes; otherwise the existing widget
    // is kept and merely shown or hidden.
    if (empty && (!m_emptyState || m_emptyForMissing != missingOnly)) {
        // Deleting the widget also takes it out of the layout, which leaves index 1 free between
        // the stretches for the next one.
        delete m_emptyState;
        m_emptyForMissing = missingOnly;
        m_emptyState = missingOnly ? new VelmoraEmptyState(
                           QStringLiteral(LUNAVEK_KEY("视频文件已移除")),
                           QStringLiteral(LUNAVEK_KEY("视频文件已在文件管理器中移除，恢复文件后会自动重新显示。")),
                           QStringLiteral("video.badge.plus"), QStringLiteral(LUNAVEK_KEY("去创建文稿")),
                           [this] { showScripts(); }, m_emptyHolder)
                                   : new VelmoraEmptyState(
                                       QStringLiteral(LUNAVEK_KEY("还没有录制")),
                                       QStringLiteral(LUNAVEK_KEY("从一篇文稿开始，录制完成的视频会安全保存在这里。")),
                                       QStringLiteral("video.badge.plus"), QStringLiteral(LUNAVEK_KEY("去创建文稿")),
                                       [this] { showScripts(); }, m_emptyHolder);
        static_cast<QVBoxLayout*>(m_emptyHolder->layout())->insertWidget(1, m_emptyState);
    }
    m_emptyHolder->setVisible(empty);
    // Never true together with empty, so the empty state and the notice exclude each other.
    const bool noMatch = !empty && m_controller->visibleRecordings().empty();
    m_searchUnavailable->setVisible(noMatch);
    if (noMatch) {
        m_searchUnavailableTitle->setText(appLocalizedString("没有“%@”的结果", { m_controller->search().trimmed() }));
        m_searchUnavailableMessage->setText(appLocalizedString("请检查拼写或尝试新的搜索。"));
    }

    // Independent of the search and of the overlays above: the bar shows whenever a take has lost
    // its movie.
    m_missingBar->setVisible(!missing.empty());
    if (!missing.empty())
        m_missingText->setText(
            appLocalizedString("%lld 个视频文件已在文件管理器中移除", { QString::number(missing.size()) }));
    // Comes last, because it reads which parts are hidden and how tall they want to be.
    placeOverlays();
}

void RecordingLibraryView::updateUndoBanner()
{
    m_undoBanner->setShown(m_controller->hasPendingUndo());
    placeOverlays();
}

void RecordingLibraryView::placeOverlays()
{
    const QRect area = rect();
    // Below the search field, which stays usable over an empty library.
    const int top = m_search->mapTo(this, QPoint(0, m_search->height())).y() + 8;
    // In an area of 900 by 600 with top at 68, the empty state gets 900 by 532 from y 68, and the
    // notice, inset by 20 at the sides and the bottom, gets 860 by 512.
    m_emptyHolder->setGeometry(area.adjusted(0, top, 0, 0));
    m_searchUnavailable->setGeometry(area.adjusted(20, top, -20, -20));
    // Each part's own flag: while the inset is hidden its parts are not
    // visible to this screen, whatever they are set to.
    const bool missing = !m_missingBar->isHidden();
    // Two tests, because a banner on its way out is no longer shown by its own flag but is still
    // on screen; its room has to stay until it is really hidden.
    const bool undo = m_undoBanner->isShown() || !m_undoBanner->isHidden();
    // The banner is padded by 8 at the bottom; the bar alone reaches the edge.
    m_bottom->layout()->setContentsMargins(0, 0, 0, undo ? 8 : 0);
    const bool anything = missing || undo;
    m_bottom->setVisible(anything);
    if (anything) {
        // Measured after the margins are set, since they are part of the hint. A hint of 96 in an
        // area 600 high puts the inset at y 504.
        const int height = m_bottom->sizeHint().height();
        m_bottom->setGeometry(0, area.height() - height, area.width(), height);
        m_bottom->raise();
    }
    // The empty state reaches down to the bottom edge, so the inset is raised after it to keep its
    // buttons within reach.
    m_emptyHolder->raise();
    if (m_bottom->isVisible())
        m_bottom->raise();
}

void RecordingLibraryView::openRecording(const std::shared_ptr<RecordingItem>& recording)
{
    // One sheet at a time: a second request while one is visible is dropped.
    if (m_detailSheet && m_detailSheet->isVisible())
        return;
    // The callback only offers the undo for the take handed back by the sheet and does not move it
    // again. The offer then appears in this page's banner together with any earlier ones.
    m_detailSheet = new RecordingDetailSheet(
        recording, detailServices(),
        [this](const std::shared_ptr<RecordingItem>& moved) { m_controller->showUndo({ moved }); }, window());
    m_detailSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_detailSheet->open();
}

void RecordingLibraryView::renameRecording(const std::shared_ptr<RecordingItem>& recording)
{
    if (m_renameSheet && m_renameSheet->isVisible())
        return;
    // Guarded like the detail sheet, but by its own pointer, so an open detail sheet does not
    // block renaming here.
    m_renameSheet = new RecordingRenameView(recording, *m_services.context, window());
    m_renameSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_renameSheet->open();
}

void RecordingLibraryView::revealInFileManager(const std::shared_ptr<RecordingItem>& recording)
{
    revealRecordingFile(*m_services.fileReveal, recording->fileURL(), this);
}

void RecordingLibraryView::showScripts()
{
    // The callback may be empty, and calling an empty std::function throws.
    if (m_selectTab)
        m_selectTab(RootTab::scripts);
}

// May be a widget that is built but hidden, because updateOverlays keeps it when takes come back;
// isShowingEmptyState tells the two apart.
VelmoraEmptyState* RecordingLibraryView::emptyState() const
{
    return m_emptyState;
}

bool RecordingLibraryView::isShowingEmptyState() const
{
    // isHidden looks at the widget's own flag, so the answer holds even while the window itself is
    // not on screen.
    return !m_emptyHolder->isHidden() && m_emptyState;
}

bool RecordingLibraryView::isShowingSearchUnavailable() const
{
    return !m_searchUnavailable->isHidden();
}

QString RecordingLibraryView::emptyStateTitle() const
{
    if (!isShowingEmptyState())
        return {};
    // Worked out from the reason and not read from the widget, so these two keys have to match the
    // titles given in updateOverlays.
    return appLocalizedString(m_emptyForMissing ? QStringLiteral("视频文件已移除") : QStringLiteral("还没有录制"));
}

bool RecordingLibraryView::isShowingMissingBar() const
{
    // Unlike the two checks above, this one also needs the whole page to be on screen.
    return m_missingBar->isVisible();
}

QString RecordingLibraryView::missingBarText() const
{
    // Keeps the last count after the bar is hidden, so it means something only while the bar
    // shows.
    return m_missingText->text();
}

void RecordingLibraryView::pageShown() { }

void RecordingLibraryView::pageAboutToHide()
{
    // Leaving the screen forfeits the undo; the takes stay deleted.
    m_controller->dismissUndo();
}

void RecordingLibraryView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising the window, and keeps
    // the offer; hiding by the application ends it.
    if (!event->spontaneous())
        m_controller->dismissUndo();
}

bool RecordingLibraryView::eventFilter(QObject* watched, QEvent* event)
{
    // placeOverlays may change the margins and so cause another request. The layout ignores
    // margins equal to those it has, so the next pass settles. The event is only observed and goes
    // on to the inset as usual.
    if (watched == m_bottom && event->type() == QEvent::LayoutRequest)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void RecordingLibraryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void RecordingLibraryView::retranslate()
{
    // Set first, because the visible title is read back from it on the next line.
    setWindowTitle(appLocalizedString("我的视频"));
    m_title->setText(windowTitle());
    m_search->setPlaceholderText(appLocalizedString("搜索视频标题"));
    m_removeStale->setText(appLocalizedString("移除失效记录"));
    // The model does not change with the language, so the rows have to be asked to repaint.
    m_list->viewport()->update();
    // The count in the bar and the quoted search are put together there and need the new language
    // too.
    updateOverlays();
}

void RecordingLibraryView::applyColors()
{
    const QColor background = VelmoraPalette::background().resolved();
    const QColor surface = VelmoraPalette::surface().resolved();
    const QColor hairline = VelmoraPalette::hairline().resolved();
    const QColor accent = VelmoraPalette::accent().resolved();
    // name() drops the alpha, which would turn a half-transparent hairline solid, so the hairline
    // goes through rgba with its own alpha. One arg call fills all eight places, in the order of
    // their numbers.
    setStyleSheet(QStringLiteral("#recordingLibrary, #libraryPage { background: %1; }"
                                 "#libraryList QListView { background: transparent; }"
                                 "#libraryList { background: %2; border: 1px solid %3; border-radius: 12px; }"
                                 "#missingBar { background: %4; border-top: 1px solid %3; }"
                                 "#missingBar QPushButton { color: %5; background: %6; border: 1px solid %7;"
                                 " border-radius: 7px; padding: 4px 12px; font-weight: 600; }"
                                 "#missingBar QPushButton:hover { background: %8; }"
                                 "QLineEdit { border: 1px solid %3; border-radius: 8px; padding: 5px 8px;"
                                 " background: %2; }"
                                 "QLineEdit:focus { border: 1px solid %5; }")
                      .arg(background.name(), surface.name(), rgba(hairline, hairline.alphaF()), rgba(surface, 0.92),
                          accent.name(), rgba(accent, 0.08), rgba(accent, 0.35), rgba(accent, 0.14)));
    // The colour is drawn into the pixmaps, so a new palette needs new ones; the device pixel
    // ratio keeps them sharp on dense screens.
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    m_missingIcon->setPixmap(
        recordingSymbolPixmap(QStringLiteral("folder.badge.questionmark"), 16, secondary, devicePixelRatioF()));
    m_searchUnavailableIcon->setPixmap(
        recordingSymbolPixmap(QStringLiteral("magnifyingglass"), 40, secondary, devicePixelRatioF()));
    // Added once and afterwards only given a new icon; otherwise each palette change would put
    // another magnifier in the field.
    if (!m_searchIcon)
        m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchIcon->setIcon(recordingSymbolIcon(QStringLiteral("magnifyingglass"), secondary));
}

void RecordingLibraryView::changeEvent(QEvent* event)
{
    // Also reached when the language changes while the page is open, so no restart is needed for
    // the texts set in retranslate.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace lunavek
