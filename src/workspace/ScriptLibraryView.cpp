/*
 * Shows the script library as a page: a header with search and sort order, a list painted by a
 * delegate, and overlays for an empty library, a search without results, the undo offer and
 * errors. Input goes to the controller, whose listChanged signal leads to refresh(), which hands
 * the displayed scripts to the model and then picks the list or an overlay. While the page is
 * hidden, a change just sets m_dirty, and the next show catches up. The overlays belong to no
 * layout, so placeOverlays() has to run whenever the page, the column or the list area moves or
 * changes size. List keys and clicks are taken in eventFilter().
 */
#include "workspace/ScriptLibraryView.h"

#include "model/DateClock.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "ui/ListCurrentRow.h"
#include "ui/ReadableWidth.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraEmptyState.h"
#include "ui/VelmoraFocusRing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPageTitle.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"
#include "ui/VisibleTicker.h"
#include "workspace/ScriptListModel.h"
#include "workspace/ScriptRow.h"

#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// QColor::name() leaves out the alpha, so a translucent colour needs this form to keep it in a
// style sheet.
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The colour is baked into the pixmaps. An icon that follows the palette has to be built again
// when the palette changes, as applyColors() does.
QIcon tintedIcon(const QString& symbol, const QColor& color)
{
    QIcon icon;
    for (int size : { 16, 20 })
        icon.addPixmap(symbolPixmap(symbol, size, color, 2.0));
    return icon;
}

} // namespace

// Delegate

ScriptRowDelegate::ScriptRowDelegate(const DateClock* clock, QObject* parent)
    : QStyledItemDelegate(parent), m_clock(clock ? clock : &SystemDateClock::shared())
{
}

// The height is the same for all rows, which the list's uniform item sizes depend on.
QSize ScriptRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), ScriptRow::height() + 2 * verticalInset };
}

// The time is read from the clock at each paint, so a plain repaint is enough to bring relative
// times up to date; no model change is needed.
void ScriptRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* script = index.data(ScriptListModel::ScriptRole).value<ScriptItem*>();
    if (!script)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Focus counts only while the window is active, so a list in a background window doesn't look
    // ready for keys.
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    if (selected || hovered || focused) {
        QColor fill = VelmoraPalette::accent().resolved();
        // Selection wins over focus and focus over hover: a row that is both selected and hovered
        // gets 0.14, not a sum.
        fill.setAlphaF(selected ? 0.14f : (focused ? 0.10f : 0.06f));
        paintShape(*painter, roundedRectPath(QRectF(rect).adjusted(6, 3, -6, -3), 10), fill);
    }
    const qsizetype count = index.data(ScriptListModel::CharacterCountRole).value<qsizetype>();
    const QLocale locale = option.locale;
    ScriptRow(*script, locale, count)
        .paint(
            *painter, rect.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset), m_clock->now());
    // The last row gets no separator. For the others it starts where the text does, past the icon
    // tile and its spacing.
    if (index.row() + 1 < index.model()->rowCount()) {
        const qreal left = rect.left() + horizontalInset + ScriptRow::iconTileSize.width() + ScriptRow::spacing;
        painter->setPen(QPen(VelmoraPalette::hairline().resolved(), 1));
        // QRect::bottom() is the last pixel row inside the rect. For a row from 0 with height 60
        // that is 59, and a one-pixel line centred on 59.5 fills just that pixel row instead of
        // blurring over two.
        painter->drawLine(
            QPointF(left, rect.bottom() + 0.5), QPointF(rect.right() - horizontalInset, rect.bottom() + 0.5));
    }
    painter->restore();
}

// Library

ScriptLibraryView::ScriptLibraryView(Services services, Actions actions, QWidget* parent)
    : QWidget(parent), m_services(services), m_actions(std::move(actions))
{
    // The fallbacks come before the controller is made, which takes all of these by reference. The
    // context has no fallback, so the caller must supply one.
    if (!m_services.scheduler)
        m_services.scheduler = &platform::QtScheduler::shared();
    if (!m_services.clock)
        m_services.clock = &SystemDateClock::shared();
    if (!m_services.preferences)
        m_services.preferences = &platform::Preferences::shared();
    m_controller = new ScriptLibraryController(*m_services.context, *m_services.scheduler, *m_services.clock,
        *m_services.preferences, interfaceLocale(), this);
    m_model = new ScriptListModel(this);
    setObjectName(QStringLiteral("scriptLibrary"));

    // Header: the screen's title, the search field and the order menu.
    m_title = new QLabel(this);
    // The title where every root page has it.
    m_title->setFont(velmoraPageTitleFont());
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("scriptSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(200);
    m_search->setMaximumWidth(280);
    connect(m_search, &QLineEdit::textChanged, m_controller, &ScriptLibraryController::setSearch);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_sortButton->setAutoRaise(true);
    m_sortButton->setCursor(Qt::PointingHandCursor);
    m_sortMenu = new QMenu(m_sortButton);
    m_sortGroup = new QActionGroup(m_sortMenu);
    m_sortGroup->setExclusive(true);
    // The actions start without text; retranslate() at the end of the constructor names them.
    m_byDate = m_sortMenu->addAction(QString());
    m_byTitle = m_sortMenu->addAction(QString());
    for (QAction* option : { m_byDate, m_byTitle }) {
        option->setCheckable(true);
        m_sortGroup->addAction(option);
    }
    m_sortButton->setMenu(m_sortMenu);
    connect(m_byDate, &QAction::triggered, this, [this] { m_controller->setSortByTitle(false); });
    connect(m_byTitle, &QAction::triggered, this, [this] { m_controller->setSortByTitle(true); });
    // Sets the check marks from the controller rather than from the click, so a change of the
    // stored setting elsewhere shows here too. setChecked() doesn't emit triggered, so nothing is
    // written back.
    auto showSort = [this] {
        m_byDate->setChecked(!m_controller->sortByTitle());
        m_byTitle->setChecked(m_controller->sortByTitle());
    };
    showSort();
    connect(m_controller, &ScriptLibraryController::sortByTitleChanged, this, showSort);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignTop);
    header->addStretch(1);
    header->addWidget(m_search, 0, Qt::AlignVCenter);
    header->addWidget(m_sortButton, 0, Qt::AlignVCenter);

    // The list: one view, one delegate, rows painted on demand.
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("scriptList"));
    VelmoraFocusRing::attach(m_list);
    m_list->setModel(m_model);
    keepCurrentRowNextToRemovedRows(m_list);
    m_list->setItemDelegate(new ScriptRowDelegate(m_services.clock, m_list));
    // The tick repaints the viewport without touching the model; the delegate then works out the
    // times afresh.
    new VisibleTicker(m_list, *m_services.scheduler, ScriptRowDelegate::relativeTimeRefreshSeconds,
        [list = m_list] { list->viewport()->update(); });
    // Lets the view measure one row and use its size for all, so layout stays cheap in a long
    // library.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without hover tracking the delegate would not see State_MouseOver change as the pointer
    // moves from row to row.
    m_list->setMouseTracking(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // Key events arrive at the list and mouse events at its viewport, so eventFilter() has to
    // watch both.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_search->installEventFilter(this);
    connect(m_list, &QListView::customContextMenuRequested, this, &ScriptLibraryView::showContextMenu);

    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    const QMargins margins = velmoraPageMargins();
    // The bottom margin of 20 is the resting value that placeOverlays() returns to when the undo
    // banner goes.
    column->setContentsMargins(margins.left(), margins.top(), margins.right(), 20);
    column->setSpacing(12);
    column->addLayout(header);
    // The list's place stays when the list gives way to an overlay.
    m_listArea = new QWidget(m_column);
    auto* listArea = new QVBoxLayout(m_listArea);
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->addWidget(m_list);
    column->addWidget(m_listArea, 1);
    // The overlays are placed from the geometry of these two widgets, so a move or resize of
    // either has to be noticed.
    m_column->installEventFilter(this);
    m_listArea->installEventFilter(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_readable = velmoraReadableWidth(m_column, readable_width::dashboard);
    page->addWidget(m_readable);

    // Overlays over the list: the empty library, or the search that finds nothing.
    m_emptyHolder = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(m_emptyHolder);
    emptyColumn->setContentsMargins(20, 20, 20, 20);
    emptyColumn->addStretch(1);
    m_emptyState = new VelmoraEmptyState(
        QStringLiteral(LUNAVEK_KEY("暂无文稿")), QStringLiteral(LUNAVEK_KEY("创建一篇稿件后即可开始提词。")),
        QStringLiteral("doc.text"), QStringLiteral(LUNAVEK_KEY("新建文稿")),
        [this] {
            // The callback is looked up at the click, and an empty one makes the button do
            // nothing.
            if (m_actions.newScript)
                m_actions.newScript();
        },
        m_emptyHolder);
    emptyColumn->addWidget(m_emptyState);
    emptyColumn->addStretch(1);
    m_emptyHolder->hide();

    m_searchUnavailable = new QWidget(this);
    // The overlay is only text and an icon, so mouse events go through it to the page below.
    m_searchUnavailable->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    // The title quotes what the user typed. As plain text, a search for "<b>" shows those
    // characters instead of being taken for markup.
    m_searchUnavailableTitle->setTextFormat(Qt::PlainText);
    unavailable->addWidget(m_searchUnavailableTitle);
    m_searchUnavailableMessage = new QLabel(m_searchUnavailable);
    m_searchUnavailableMessage->setAlignment(Qt::AlignCenter);
    m_searchUnavailableMessage->setFont(velmoraFont(VelmoraTextStyle::subheadline));
    m_searchUnavailableMessage->setWordWrap(true);
    unavailable->addWidget(m_searchUnavailableMessage);
    unavailable->addStretch(1);
    m_searchUnavailable->hide();

    m_undoBanner = new VelmoraUndoBanner(
        QStringLiteral(LUNAVEK_KEY("文稿已移到最近删除")), [this] { m_controller->undoDelete(); }, this);
    m_undoBanner->hide();

    m_operationError = new VelmoraOperationError(this);
    // The message travels both ways: the controller's error goes to the widget, and a change made
    // in the widget goes back, so the two hold the same text.
    connect(m_controller, &ScriptLibraryController::operationErrorChanged, this,
        [this] { m_operationError->setMessage(m_controller->operationError()); });
    connect(m_operationError, &VelmoraOperationError::messageChanged, this,
        [this](const std::optional<QString>& message) { m_controller->setOperationError(message); });

    connect(m_controller, &ScriptLibraryController::listChanged, this, &ScriptLibraryView::listChanged);
    connect(m_controller, &ScriptLibraryController::pendingUndoChanged, this, &ScriptLibraryView::updateUndoBanner);
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this,
        &ScriptLibraryView::applyColors);

    // These three run last because they reach widgets made throughout the constructor.
    retranslate();
    applyColors();
    // Called directly, since the page isn't visible yet and listChanged() would just mark it
    // dirty.
    refresh();
}

ScriptLibraryView::~ScriptLibraryView() = default;

void ScriptLibraryView::listChanged()
{
    // A hidden library (another page over it) catches up when it shows again.
    if (isVisible())
        refresh();
    else
        m_dirty = true;
}

void ScriptLibraryView::refresh()
{
    // Cleared first; showEvent() and pageShown() both test it, so whichever comes second finds
    // nothing left to do.
    m_dirty = false;
    m_model->setScripts(m_controller->displayedScripts());
    // A new search shows what it found from the top, not at the offset the
    // list had scrolled to before.
    const QString search = m_controller->search().trimmed();
    // Compares trimmed texts: "intro" to "intro " keeps the scroll position, as does a change of
    // the store or of the order under the same search.
    if (search != m_shownSearch) {
        m_shownSearch = search;
        m_list->scrollToTop();
    }
    updateOverlays();
}

// Shows exactly one of the list and its two overlays. The list is hidden inside m_listArea, which
// keeps its place in the column and so still gives the overlays their position.
void ScriptLibraryView::updateOverlays()
{
    const auto state = m_controller->emptyState();
    m_emptyHolder->setVisible(state == ScriptLibraryController::EmptyState::noScripts);
    m_searchUnavailable->setVisible(state == ScriptLibraryController::EmptyState::noResults);
    m_list->setVisible(state == ScriptLibraryController::EmptyState::none);
    // The texts are set again on each call, so the quoted search stays current, and retranslate()
    // gets them in the new language by calling this.
    if (state == ScriptLibraryController::EmptyState::noResults) {
        m_searchUnavailableTitle->setText(
            appLocalizedString(QStringLiteral("没有“%@”的结果"), { m_controller->search() }));
        m_searchUnavailableMessage->setText(appLocalizedString(QStringLiteral("请检查拼写或尝试新的搜索。")));
    }
    placeOverlays();
}

void ScriptLibraryView::updateUndoBanner()
{
    // Comes before placeOverlays(), which reads isShown() to choose the list's bottom margin.
    m_undoBanner->setShown(m_controller->hasPendingUndo());
    placeOverlays();
}

void ScriptLibraryView::placeOverlays()
{
    // Over the list's place, below the header, which stays usable.
    const QRect column(m_column->mapTo(this, QPoint(0, 0)), m_column->size());
    // m_listArea's geometry is relative to the column, so the column's own offset in the page is
    // added. With the column at 0, the list area at 80 and a page 600 high, the area is 520 high;
    // on a page shorter than the header it is 0 rather than negative.
    const int top = m_listArea->geometry().top() + column.top();
    const QRect area(column.left(), top, column.width(), qMax(0, height() - top));
    m_emptyHolder->setGeometry(area);
    m_searchUnavailable->setGeometry(area.adjusted(20, 0, -20, -20));
    m_emptyHolder->raise();
    m_searchUnavailable->raise();
    // The banner sits at the bottom edge; the list ends above it, so its last
    // row can scroll into view.
    auto* layout = static_cast<QVBoxLayout*>(m_column->layout());
    // With a banner 48 high the margin is 56, and the banner's top lies 56 above the page's bottom
    // edge, so a column that fills the page ends its list where the banner begins.
    const int bannerHeight = m_undoBanner->sizeHint().height();
    const int bottom = m_undoBanner->isShown() ? bannerHeight + 8 : 20;
    // A new margin resizes the list area, which leads back here through eventFilter(). That second
    // pass finds the margin already in place and leaves it alone.
    if (layout->contentsMargins().bottom() != bottom) {
        QMargins margins = layout->contentsMargins();
        margins.setBottom(bottom);
        layout->setContentsMargins(margins);
    }
    m_undoBanner->setGeometry(0, height() - bannerHeight - 8, width(), bannerHeight);
    m_undoBanner->raise();
}

void ScriptLibraryView::openScript(const std::shared_ptr<ScriptItem>& script)
{
    // A missing script, as from a key press with no current row, and an empty callback both end
    // here without effect.
    if (script && m_actions.openScript)
        m_actions.openScript(script);
}

QMenu* ScriptLibraryView::buildContextMenu(const std::shared_ptr<ScriptItem>& script, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* move = menu->addAction(
        tintedIcon(QStringLiteral("trash"), QColor(255, 59, 48)), appLocalizedString(QStringLiteral("移到最近删除")));
    move->setObjectName(QStringLiteral("destructive"));
    // The action holds the script itself, not its row, so it still moves the right one if the list
    // changes order while the menu is open.
    connect(move, &QAction::triggered, this, [this, script] { m_controller->moveToRecentlyDeleted(script); });
    return menu;
}

void ScriptLibraryView::showContextMenu(const QPoint& position)
{
    // The position is in viewport coordinates, as indexAt() expects. Beside the rows the index is
    // invalid and its row is -1; no menu opens when the model has no script for it.
    const QModelIndex index = m_list->indexAt(position);
    const auto script = m_model->scriptAt(index.row());
    if (!script)
        return;
    QMenu* menu = buildContextMenu(script, this);
    // popup() returns at once, so the menu has to delete itself; otherwise one would pile up under
    // the page at each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

// Rows serve as offsets into the controller's displayed list, which holds because refresh() gives
// the model that same list. They may come in any order, as deleteScripts() sorts them.
void ScriptLibraryView::deleteSelection()
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // With nothing selected, the current row stands in, so the delete keys also work after moving
    // by keyboard without selecting.
    if (rows.empty() && m_list->currentIndex().isValid())
        rows.push_back(m_list->currentIndex().row());
    m_controller->deleteScripts(std::move(rows));
}

// Returning true keeps an event from its widget. That happens for the keys handled here, while
// geometry changes and mouse releases go on to their widgets as usual.
bool ScriptLibraryView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_column || watched == m_listArea)
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The overlays cover the list's place, which the layouts settle
        // only after the page's own resize (at the first show among them).
        placeOverlays();
        return false;
    }
    // With no rows the key stays with the search field. Otherwise a valid current row is kept, and
    // only without one does the first row become current.
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        // From the search field down into what it found.
        if (!m_list->currentIndex().isValid())
            m_list->setCurrentIndex(m_model->index(0));
        m_list->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return, Enter, Delete and Backspace are taken before the list sees them; other keys,
        // such as the arrows, fall through to it.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openScript(m_model->scriptAt(m_list->currentIndex().row()));
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            deleteSelection();
            return true;
        default:
            break;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A plain click opens the script; with Ctrl or Shift it only selects.
        const bool plain = !(mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && plain && index.isValid()) {
            const auto script = m_model->scriptAt(index.row());
            // Opening is queued so the list finishes handling the release first, since the
            // callback may switch pages. The lambda holds the script, so a change of rows in
            // between doesn't open another one.
            QMetaObject::invokeMethod(
                this, [this, script] { openScript(script); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ScriptLibraryView::isShowingEmptyState() const
{
    // isHidden() reports the overlay's own state, so the answer holds even while the page itself
    // is not on screen; isVisible() would then be false.
    return !m_emptyHolder->isHidden();
}

bool ScriptLibraryView::isShowingSearchUnavailable() const
{
    return !m_searchUnavailable->isHidden();
}

QString ScriptLibraryView::searchUnavailableTitle() const
{
    return isShowingSearchUnavailable() ? m_searchUnavailableTitle->text() : QString();
}

// Covers a page brought to the front, beside showEvent(); a list that is up to date isn't rebuilt.
void ScriptLibraryView::pageShown()
{
    if (m_dirty)
        refresh();
}

void ScriptLibraryView::pageAboutToHide()
{
    // Leaving the screen ends the offer; the scripts stay deleted.
    m_controller->dismissUndo();
}

void ScriptLibraryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        refresh();
    // Done once per view. Scripts added or edited later get their search forms during the next
    // search that tests them.
    if (!m_searchPrepared) {
        // Once the list is on screen, the search forms are worked out while
        // the user looks at it, so the first keystroke finds them ready.
        m_searchPrepared = true;
        QMetaObject::invokeMethod(
            this, [this] { m_controller->prepareSearch(); }, Qt::QueuedConnection);
    }
}

void ScriptLibraryView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimizing the window, and leaves
    // the undo offer standing.
    if (!event->spontaneous())
        m_controller->dismissUndo();
}

void ScriptLibraryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Layouts don't manage the overlays or the banner, so the page's new size has to be passed on
    // by hand.
    placeOverlays();
}

void ScriptLibraryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The palette is read at each paint, so the update() in applyColors() is enough to change the
    // background.
    painter.fillRect(rect(), VelmoraPalette::background().resolved());
}

void ScriptLibraryView::retranslate()
{
    setWindowTitle(appLocalizedString(QStringLiteral("我的文稿")));
    // Reads the window title set just above, as the list's accessible name does further down; the
    // title has to be set first.
    m_title->setText(windowTitle());
    m_search->setPlaceholderText(appLocalizedString(QStringLiteral("搜索标题或正文")));
    m_sortButton->setText(appLocalizedString(QStringLiteral("排序方式")));
    m_sortButton->setToolTip(appLocalizedString(QStringLiteral("排序方式")));
    m_sortButton->setAccessibleName(m_sortButton->toolTip());
    m_list->setAccessibleName(windowTitle());
    m_search->setAccessibleName(m_search->placeholderText());
    m_sortMenu->setTitle(appLocalizedString(QStringLiteral("排序方式")));
    m_byDate->setText(appLocalizedString(QStringLiteral("最近编辑")));
    m_byTitle->setText(appLocalizedString(QStringLiteral("标题")));
    const QLocale locale = interfaceLocale();
    // The list's locale reaches the delegate through the style option, so the rows format in the
    // new language after the repaint below.
    m_list->setLocale(locale);
    // When the list is sorted by title this emits listChanged, and the rows are sorted again under
    // the new language.
    m_controller->setLocale(locale);
    m_list->viewport()->update();
    updateOverlays();
}

void ScriptLibraryView::applyColors()
{
    const QColor surface = VelmoraPalette::surface().resolved();
    const QColor hairline = VelmoraPalette::hairline().resolved();
    const QColor accent = VelmoraPalette::accent().resolved();
    // Style sheets hold fixed colours, so they are written anew at each palette change. The
    // hairline goes through rgba() to keep its alpha.
    m_list->setStyleSheet(QStringLiteral("QListView#scriptList { background: %1; border: 1px solid %2;"
                                         " border-radius: 12px; padding: 6px 0; }")
                              .arg(surface.name(), rgba(hairline)));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 5px 8px;"
                                           " background: %2; } QLineEdit:focus { border: 1px solid %3; }")
                                .arg(rgba(hairline), surface.name(), accent.name()));
    const QColor secondary = secondaryForeground();
    // The action is added once and just gets a new icon later; adding it each time would put
    // another icon in the field at every palette change.
    if (!m_searchIcon)
        m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchIcon->setIcon(tintedIcon(QStringLiteral("magnifyingglass"), secondary));
    m_sortButton->setIcon(tintedIcon(QStringLiteral("arrow.up.arrow.down"), primaryForeground()));
    m_searchUnavailableIcon->setPixmap(
        symbolPixmap(QStringLiteral("magnifyingglass"), 40, secondary, devicePixelRatioF()));
    setTextColor(m_searchUnavailableMessage, secondary);
    update();
}

void ScriptLibraryView::changeEvent(QEvent* event)
{
    // Texts set by hand don't follow the interface language on their own, so they are set again
    // when Qt announces a change.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace lunavek
