/*
 * Draws the list of deleted records and turns clicks, keys and menu choices on it into restores
 * and permanent deletions. The buttons in a row are painted, not widgets, so paint() and
 * editorEvent() take their rectangles from the same helpers and share the pressed-button state. A
 * choice travels from the delegate's signal, a menu action or the event filter to the view's row
 * method and on to the controller; the controller's signals then bring the view's rows and alerts
 * up to date. Deletion takes two steps: a target is set, which opens the confirmation, and the
 * alert's destructive button carries it out.
 */
#include "workspace/RecentlyDeletedView.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingAlerts.h"
#include "ui/ListCurrentRow.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFocusRing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"
#include "workspace/RecentlyDeletedListModel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

using Kind = RecentlyDeletedListModel::Kind;

constexpr int kCardInset = 14; // between the card's edge and a row's content
constexpr int kRowHeight = 48;
constexpr int kTrashSize = 28;
constexpr int kButtonGap = 8;

// An invalid index yields an empty value, which converts to 0 and so reads as a header.
Kind kindOf(const QModelIndex& index)
{
    return Kind(index.data(RecentlyDeletedListModel::KindRole).toInt());
}

// Measuring and painting both take the label from here, so the button fits the text drawn in it.
// The text is looked up at each call and follows a change of language.
QString restoreTitle()
{
    return appLocalizedString(QStringLiteral(LUNAVEK_KEY("恢复")));
}

// Chosen at each call, so a repaint after a change of appearance picks up the matching red.
QColor destructiveRed()
{
    return currentAppearance() == VelmoraAppearance::dark ? QColor(255, 69, 58) : QColor(215, 0, 21);
}

} // namespace

// Asks the style how large a push button around the label would be, then bounds the answer: at
// least 12 pixels beside the text on either side, and at most 36 high, so that it fits in a 48
// pixel row. With a label 30 wide and a style that answers 50, the button is 54 wide.
QSize RecentlyDeletedRowDelegate::restoreButtonSize(const QStyleOptionViewItem& option) const
{
    QStyleOptionButton button;
    button.fontMetrics = option.fontMetrics;
    button.text = restoreTitle();
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_PushButton, &button, text, option.widget);
    size.setWidth(qMax(size.width(), text.width() + 24));
    size.setHeight(qMin(size.height(), kRowHeight - 12));
    return size;
}

// QRect::right() is the last pixel inside the rectangle, hence the + 1. In a row from x = 0 to 599
// the button starts at 599 - 14 - 28 + 1 = 558 and ends at 585, which leaves the 14 pixels of the
// card inset.
QRect RecentlyDeletedRowDelegate::trashButtonRect(const QStyleOptionViewItem& option) const
{
    const QRect row = option.rect;
    return { row.right() - kCardInset - kTrashSize + 1, row.center().y() - kTrashSize / 2, kTrashSize, kTrashSize };
}

// Placed leftwards from the trash button, so a longer translation grows towards the title. With
// the trash at x = 558 and a width of 60 it covers 490 to 549, with a gap of 8 pixels.
QRect RecentlyDeletedRowDelegate::restoreButtonRect(const QStyleOptionViewItem& option) const
{
    const QSize size = restoreButtonSize(option);
    const QRect trash = trashButtonRect(option);
    return { trash.left() - kButtonGap - size.width(), option.rect.center().y() - size.height() / 2, size.width(),
        size.height() };
}

QSize RecentlyDeletedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (kindOf(index) == Kind::header)
        return { option.rect.width(), option.fontMetrics.height() + 22 };
    return { option.rect.width(), kRowHeight };
}

void RecentlyDeletedRowDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    // A header has no card or buttons: its text sits at the bottom of the row, close to the card
    // below it. The painter is restored here too, as this branch returns early.
    if (kindOf(index) == Kind::header) {
        QFont font = velmoraFont(VelmoraTextStyle::subheadline, QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(secondaryForeground());
        painter->drawText(
            row.adjusted(4, 0, -4, -4), Qt::AlignLeft | Qt::AlignBottom, index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    // The part's card: rounded at its first and last rows, a hairline
    // between rows. Each row draws its slice of one rounded rectangle that
    // reaches past the rows it shares edges with.
    const bool first = index.data(RecentlyDeletedListModel::FirstInSectionRole).toBool();
    const bool last = index.data(RecentlyDeletedListModel::LastInSectionRole).toBool();
    const qreal radius = 10;
    // The inset of half a pixel puts the one pixel outline on whole pixels. A row between two
    // others, at y = 100 to 148, gets a card from 80 to 168: the corners and the horizontal edges
    // fall outside the clip, and just the two sides show. A row that is both first and last gets
    // all four corners.
    const QRectF card = QRectF(row).adjusted(0.5, first ? 0.5 : -2 * radius, -0.5, last ? -0.5 : 2 * radius);
    const QPainterPath shape = roundedRectPath(card, radius);
    painter->setClipRect(row);
    painter->fillPath(shape, VelmoraPalette::surface().resolved());
    if (option.state & QStyle::State_MouseOver)
        painter->fillPath(shape, VelmoraPalette::accent().resolved(0.05));
    painter->setPen(QPen(VelmoraPalette::hairline().resolved(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
    if (!last)
        painter->drawLine(QPointF(row.left() + kCardInset, row.bottom() + 0.5),
            QPointF(row.right() - kCardInset, row.bottom() + 0.5));
    painter->setClipping(false);
    // The ring marks the current row while the list itself has the keyboard focus; it is inset so
    // that it stays within the row.
    if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        painter->setPen(QPen(VelmoraPalette::accent().resolved(), 2));
        painter->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 7, 7);
    }

    // The title as stored, spaces and all, on one line, cut with an ellipsis.
    const QRect restore = restoreButtonRect(option);
    // Ends 12 pixels short of the restore button: with the row at x = 0 and the button at 490 the
    // title gets 490 - 12 - 14 = 464 pixels, the width it is elided to.
    const QRect titleRect(
        row.left() + kCardInset, row.top(), restore.left() - 12 - (row.left() + kCardInset), row.height());
    painter->setFont(option.font);
    painter->setPen(primaryForeground());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));

    // "恢复", bordered, in the style's own look.
    QStyleOptionButton button;
    // initFrom() fills in the rectangle and state of the whole list, so both are replaced
    // afterwards. Otherwise the button would take on the list's own hover and focus.
    button.initFrom(option.widget);
    button.rect = restore;
    button.text = restoreTitle();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // Button 1 is restore and 2 is the trash, the numbers that editorEvent() stores.
    if (m_pressed == index && m_pressedButton == 1)
        button.state |= QStyle::State_Sunken;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);

    // The trash, borderless, in red.
    const QRect trash = trashButtonRect(option);
    if (m_pressed == index && m_pressedButton == 2)
        paintShape(*painter, roundedRectPath(trash, 6), destructiveRed().lighter(170));
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    const QPixmap symbol = symbolPixmap(QStringLiteral("trash"), 16, destructiveRed(), ratio);
    // A 28 pixel square has no middle pixel and center() rounds down, hence 7 and not 8. For a
    // trash button from 558 to 585 the centre is 571 and the symbol covers 564 to 579, with 6
    // pixels free on either side.
    painter->drawPixmap(QRect(trash.center().x() - 7, trash.center().y() - 7, 16, 16), symbol);
    painter->restore();
}

// A button fires when the left button is pressed and released on it within the same row. Handled
// events return true, which keeps them from the base class and makes the view repaint the row, so
// the pressed look appears and goes.
bool RecentlyDeletedRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (kindOf(index) == Kind::header)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto buttonAt = [&](const QPoint& point) {
        if (restoreButtonRect(option).contains(point))
            return 1;
        if (trashButtonRect(option).contains(point))
            return 2;
        return 0;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double-click event and counts as a press like
    // the first.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouse->button() == Qt::LeftButton ? buttonAt(mouse->position().toPoint()) : 0;
        if (button) {
            m_pressed = index;
            m_pressedButton = button;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is cleared before a signal goes out, because the connected slots may change
        // the model's rows. After the emit, index is not used again.
        const int pressed = std::exchange(m_pressedButton, 0);
        const QPersistentModelIndex at = std::exchange(m_pressed, {});
        if (pressed && at == index && buttonAt(mouse->position().toPoint()) == pressed) {
            if (pressed == 1)
                emit restoreClicked(index);
            else
                emit trashClicked(index);
            return true;
        }
        // A press that began on a button but ended off it is swallowed. Pressed on restore and
        // released on the trash, 1 does not match 2 and nothing is emitted.
        if (pressed)
            return true;
        break;
    }
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The controller, model, delegate and widgets are owned through their Qt parents. m_empty has to
// be created before m_emptyTitle, which takes it as its parent.
RecentlyDeletedView::RecentlyDeletedView(RecentlyDeletedController::Services services, QWidget* parent)
    : VelmoraWidget(parent), m_controller(new RecentlyDeletedController(std::move(services), this)),
      m_model(new RecentlyDeletedListModel(this)), m_delegate(new RecentlyDeletedRowDelegate(this)),
      m_list(new QListView(this)), m_empty(new QWidget(this)), m_emptyTitle(new QLabel(m_empty))
{
    m_list->setModel(m_model);
    keepCurrentRowNextToRemovedRows(m_list);
    m_list->setItemDelegate(m_delegate);
    VelmoraFocusRing::attach(m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    // Headers and record rows differ in height, so the list must ask for the size of each row.
    m_list->setUniformItemSizes(false);
    // With the viewport unfilled, the background painted by paintEvent() shows around the cards.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setMaximumWidth(maximumListWidth);
    // Key presses and focus reach eventFilter() before the list handles them itself.
    m_list->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &RecentlyDeletedView::showContextMenu);

    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(14);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(
        new VelmoraSymbolTile(QStringLiteral("trash"), 64, 30, 18, 0.1, m_empty), 0, Qt::AlignHCenter);
    m_emptyTitle->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::Bold));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addStretch(1);

    // The list centred in a wider window, the empty state over it.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The large stretch gives the list nearly all the width until it meets its maximum; the rest
    // then goes to the two sides. With 1560 pixels inside the margins the list takes 1120 and
    // about 220 stay free on either side.
    row->addWidget(m_list, 1000);
    row->addStretch(1);
    layout->addLayout(row, 0, 0);
    // Both share one grid cell; reload() shows one and hides the other.
    layout->addWidget(m_empty, 0, 0);

    connect(m_controller, &RecentlyDeletedController::listChanged, this, &RecentlyDeletedView::reload);
    connect(m_controller, &RecentlyDeletedController::permanentDeleteTargetChanged, this,
        &RecentlyDeletedView::targetChanged);
    connect(m_controller, &RecentlyDeletedController::operationErrorChanged, this, &RecentlyDeletedView::errorChanged);
    connect(m_delegate, &RecentlyDeletedRowDelegate::restoreClicked, this,
        [this](const QModelIndex& index) { restoreRow(index.row()); });
    connect(m_delegate, &RecentlyDeletedRowDelegate::trashClicked, this,
        [this](const QModelIndex& index) { askToDeleteRow(index.row()); });
    refresh();
}

// Open alerts are closed while the controller still exists, since the confirmation's finished
// handler calls into it. The child objects are destroyed later, by the base class.
RecentlyDeletedView::~RecentlyDeletedView()
{
    if (m_confirmation)
        m_confirmation->close();
    if (m_error)
        m_error->close();
}

// Reads the widget's own hidden flag, so the answer does not depend on whether the screen itself
// is on show.
bool RecentlyDeletedView::isShowingEmptyState() const
{
    return !m_empty->isHidden();
}

// Takes the full lists from the controller each time, so an extra call, as when the controller's
// signal follows a restore, does no harm.
void RecentlyDeletedView::reload()
{
    m_model->setRecords(m_controller->scripts(), m_controller->recordings(), interfaceLocale());
    const bool empty = m_controller->isEmpty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
}

void RecentlyDeletedView::restoreRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A reference into the model's rows: it must not be used after reload(). A header holds
    // neither kind of item, so nothing is restored for it.
    const auto& record = m_model->recordAt(row);
    if (const auto* script = std::get_if<std::shared_ptr<ScriptItem>>(&record))
        m_controller->restoreScript(*script);
    else if (const auto* recording = std::get_if<std::shared_ptr<RecordingItem>>(&record))
        m_controller->restoreRecording(*recording);
    // The row leaves at once; the store's signal follows a turn later.
    reload();
}

// Deletes nothing itself. Setting the target makes the controller signal targetChanged(), which
// asks for confirmation; a row out of range or a header sets no target.
void RecentlyDeletedView::askToDeleteRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const auto& record = m_model->recordAt(row);
    if (const auto* script = std::get_if<std::shared_ptr<ScriptItem>>(&record))
        m_controller->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { *script });
    else if (const auto* recording = std::get_if<std::shared_ptr<RecordingItem>>(&record))
        m_controller->setPermanentDeleteTarget(RecentlyDeletedController::DeleteTarget { *recording });
}

// The menu is returned without being shown, and its lifetime is left to the caller;
// showContextMenu() has it deleted on closing.
QMenu* RecentlyDeletedView::buildContextMenu(int row, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(appLocalizedString(QStringLiteral(LUNAVEK_KEY("恢复"))), this, [this, row] { restoreRow(row); });
    QAction* remove = menu->addAction(
        appLocalizedString(QStringLiteral(LUNAVEK_KEY("永久删除"))), this, [this, row] { askToDeleteRow(row); });
    remove->setIcon(QIcon(symbolPixmap(QStringLiteral("trash"), 16, destructiveRed(), devicePixelRatioF())));
    return menu;
}

void RecentlyDeletedView::showContextMenu(const QPoint& position)
{
    // From the pointer: the row under it; from the menu key: the current row.
    QModelIndex index = m_list->indexAt(position);
    QPoint at = position;
    // Also reached by a click in the blank space below the rows. The menu then opens at the middle
    // of the current row; with no current row the rectangle is empty and the check below returns.
    if (!index.isValid()) {
        index = m_list->currentIndex();
        at = m_list->visualRect(index).center();
    }
    if (!index.isValid() || m_model->kindAt(index.row()) == Kind::header)
        return;
    // Makes the row current first, so that the list marks the row the menu acts on.
    m_list->setCurrentIndex(index);
    QMenu* menu = buildContextMenu(index.row(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // For a scroll area the requested position is in viewport coordinates, so the viewport and not
    // the list maps it to the screen.
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

// Keeps the alert in step with the controller's target: no target closes it, a target opens it
// unless one is already open. Closing the alert clears the target in turn, so either side may end
// the question.
void RecentlyDeletedView::targetChanged()
{
    if (!m_controller->permanentDeleteTarget()) {
        if (m_confirmation)
            m_confirmation->close();
        return;
    }
    if (m_confirmation)
        return;
    auto* alert = new VelmoraAlert(
        QStringLiteral(LUNAVEK_KEY("永久删除？")), QStringLiteral(LUNAVEK_KEY("此操作无法撤销。")), this);
    alert->setSymbol(QStringLiteral("trash"), destructiveRed());
    // The call names no record: it relies on the target set by askToDeleteRow(). The reload then
    // takes the row off the list.
    alert->addButton(QStringLiteral(LUNAVEK_KEY("永久删除")), VelmoraAlert::Role::destructive, [this] {
        m_controller->deletePermanently();
        reload();
    });
    alert->addButton(QStringLiteral(LUNAVEK_KEY("取消")), VelmoraAlert::Role::cancel,
        [this] { m_controller->setPermanentDeleteTarget(std::nullopt); });
    // However the alert closes, nothing waits for confirmation any more.
    connect(alert, &QDialog::finished, this, [this] { m_controller->setPermanentDeleteTarget(std::nullopt); });
    m_confirmation = alert;
    // open() returns at once, so the outcome arrives through the button callbacks and finished().
    alert->open();
}

// Follows the controller's error: without a message an open alert is closed, with one a new alert
// takes its place. m_error turns null by itself once its alert is destroyed.
void RecentlyDeletedView::errorChanged()
{
    const std::optional<QString>& message = m_controller->operationError();
    if (!message) {
        if (m_error)
            m_error->close();
        return;
    }
    if (m_error)
        m_error->close();
    m_error = openSaveFailedAlert(this, *message, [this] { m_controller->clearOperationError(); });
}

bool RecentlyDeletedView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_list->currentIndex();
        // The key is consumed even when the current row is a header, where askToDeleteRow() does
        // nothing. Without a current row it goes on to the list.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && current.isValid()) {
            askToDeleteRow(current.row());
            return true;
        }
    }
    // Gives the keyboard a starting row when the list gains focus without one. firstRecordRow()
    // skips the header and is -1 when there are no records; the event itself still goes on to the
    // list.
    if (watched == m_list && event->type() == QEvent::FocusIn && !m_list->currentIndex().isValid()) {
        if (const int first = m_model->firstRecordRow(); first >= 0)
            m_list->setCurrentIndex(m_model->index(first));
    }
    return VelmoraWidget::eventFilter(watched, event);
}

// Reloads as well as setting the labels, because the model's rows hold text made for a locale,
// such as the titles of untitled records.
void RecentlyDeletedView::retranslate()
{
    setWindowTitle(appLocalizedString(QStringLiteral(LUNAVEK_KEY("最近删除"))));
    m_emptyTitle->setText(appLocalizedString(QStringLiteral(LUNAVEK_KEY("最近删除为空"))));
    reload();
}

// The label stores its colour and has to be given the new one; the delegate fetches colours as it
// paints, so a repaint is enough for the rows.
void RecentlyDeletedView::applyColors()
{
    setTextColor(m_emptyTitle, primaryForeground());
    m_list->viewport()->update();
    update();
}

void RecentlyDeletedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VelmoraPalette::background().resolved());
}

} // namespace lunavek
