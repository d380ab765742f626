/*
 * Builds a navigation list whose rows are items in a QListWidget carrying a kind, a tab number and
 * a count text, painted by a custom delegate. Picks made in the list arrive in selectionChanged(),
 * which compares them with the remembered tab and emits tabSelected when they differ;
 * setSelectedTab() goes the other way and stays silent by raising a flag both share. Counts are
 * formatted into their rows when they are set, titles are filled in by retranslate(), and row
 * colours are looked up at paint time.
 */
#include "shell/RootSidebar.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QGuiApplication>
#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// Data roles on each list item. countRole holds the finished text, not the number, so the delegate
// draws it as it is.
enum Role { kindRole = Qt::UserRole, tabRole, countRole };
enum Kind { headerKind, gapKind, tabKind };

constexpr int kRowHeight = 30;
constexpr int kRowPadding = 3; // above and below each studio row
constexpr int kIconSize = 16;
constexpr int kSideInset = 10;

// Paints each row completely itself without calling the base paint(), so a look for a new state or
// row kind has to be added here. sizeHint() and paint() must agree on which rows are padded.
class RootSidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        switch (index.data(kindRole).toInt()) {
        case headerKind:
            return { option.rect.width(), 28 };
        case gapKind:
            return { option.rect.width(), 14 };
        default:
            break;
        }
        // The settings row follows the gap row and takes no padding of its own: it is 30 high,
        // while the other tabs get 30 + 2 * 3 = 36.
        const bool padded = rootTabOrHome(index.data(tabRole).toInt()) != RootTab::settings;
        return { option.rect.width(), kRowHeight + (padded ? 2 * kRowPadding : 0) };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses one painter for all rows, so the font, pen and render hint set here must
        // be restored before the next row is drawn.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const int kind = index.data(kindRole).toInt();
        if (kind == headerKind) {
            painter->setFont(velmoraFont(VelmoraTextStyle::caption, QFont::DemiBold));
            painter->setPen(secondaryForeground());
            painter->drawText(r.adjusted(kSideInset + 2, 0, -kSideInset, -4), Qt::AlignLeft | Qt::AlignBottom,
                index.data(Qt::DisplayRole).toString());
        } else if (kind == tabKind) {
            const RootTab tab = rootTabOrHome(index.data(tabRole).toInt());
            const bool padded = tab != RootTab::settings;
            // Takes the padding back off, so the highlight is 30 high on every tab row: 36 - 3 -
            // 3, or the plain 30 for settings.
            const QRect row = r.adjusted(6, padded ? kRowPadding : 0, -6, padded ? -kRowPadding : 0);
            const bool selected = option.state & QStyle::State_Selected;
            const bool hovered = option.state & QStyle::State_MouseOver;
            if (selected) {
                paintShape(*painter, roundedRectPath(row, 7), VelmoraPalette::accent().resolved(0.16));
            } else if (hovered) {
                QColor hover = primaryForeground();
                hover.setAlphaF(0.05f);
                paintShape(*painter, roundedRectPath(row, 7), hover);
            }
            // Lines the icon up with the header text: 6 + 10 - 4 = 12 from the item's left edge,
            // the same as kSideInset + 2 above.
            const int x = row.left() + kSideInset - 4;
            const QPixmap icon = symbolPixmap(rootTabSymbol(tab), kIconSize, VelmoraPalette::accent().resolved(),
                painter->device()->devicePixelRatioF());
            painter->drawPixmap(QPointF(x, row.center().y() - kIconSize / 2.0 + 0.5), icon);
            const int textLeft = x + kIconSize + 9;
            const QString count = index.data(countRole).toString();
            QFont countFont = velmoraFont(VelmoraTextStyle::subheadline);
            const int countWidth = count.isEmpty() ? 0 : QFontMetrics(countFont).horizontalAdvance(count) + 8;
            QFont titleFont = velmoraFont(VelmoraTextStyle::body, selected ? QFont::DemiBold : QFont::Normal);
            painter->setFont(titleFont);
            painter->setPen(primaryForeground());
            // The title gets what the icon and count leave over. In an item 210 wide starting at
            // 0, row.right() is 203 and textLeft is 37, so the title has 203 - 10 - 37 = 156 minus
            // countWidth. That width includes 8 of space before the digits, and longer titles are
            // elided.
            const QRect titleRect(textLeft, row.top(), row.right() - 10 - countWidth - textLeft, row.height());
            painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(
                    index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
            if (!count.isEmpty()) {
                painter->setFont(countFont);
                painter->setPen(secondaryForeground());
                painter->drawText(row.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, count);
            }
        }
        painter->restore();
    }
};

} // namespace

RootSidebar::RootSidebar(QWidget* parent)
    : VelmoraWidget(parent), m_list(new QListWidget(this)), m_brand(new QLabel(this)),
      m_workspaceIcon(new QLabel(this)), m_workspace(new QLabel(this))
{
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    setAttribute(Qt::WA_StyledBackground, false);

    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along with the list.
    m_list->setItemDelegate(new RootSidebarDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    // The viewport and list paint no background, which lets the colour filled in by paintEvent()
    // show behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // Rows are 28, 14, 36 or 30 high, so the view must ask for the size of each one.
    m_list->setUniformItemSizes(false);
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 0, 0, 0);
    // Reached with Tab; a click leaves the focus to the page it shows.
    m_list->setFocusPolicy(Qt::TabFocus);

    auto addItem = [this](int kind, int tab) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(kindRole, kind);
        item->setData(tabRole, tab);
        // Without flags the header and gap can't be selected, so selectionChanged() only meets
        // rows that carry a real tab.
        if (kind != tabKind)
            item->setFlags(Qt::NoItemFlags);
        return item;
    };
    m_header = addItem(headerKind, -1);
    for (RootTab tab : { RootTab::home, RootTab::scripts, RootTab::recordings })
        m_items.insert(tab, addItem(tabKind, int(tab)));
    addItem(gapKind, -1);
    m_items.insert(RootTab::settings, addItem(tabKind, int(RootTab::settings)));
    // Must follow the inserts into m_items, because setCount() writes its text to the row it finds
    // there. Both rows show a zero until real counts arrive.
    for (RootTab tab : { RootTab::scripts, RootTab::recordings })
        setCount(tab, 0);

    auto* footer = new QWidget(this);
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(20, 20, 20, 20);
    footerLayout->setSpacing(7);
    QFont brand = velmoraSystemFont(10, QFont::DemiBold);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_brand->setFont(brand);
    m_brand->setText(QStringLiteral("VELMORA"));
    auto* workspaceRow = new QHBoxLayout;
    workspaceRow->setSpacing(6);
    workspaceRow->setContentsMargins(0, 0, 0, 0);
    m_workspace->setFont(velmoraFont(VelmoraTextStyle::caption));
    workspaceRow->addWidget(m_workspaceIcon);
    workspaceRow->addWidget(m_workspace, 1);
    footerLayout->addWidget(m_brand);
    footerLayout->addLayout(workspaceRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(footer);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &RootSidebar::selectionChanged);
    setSelectedTab(RootTab::home);
    refresh();
}

QListWidgetItem* RootSidebar::item(RootTab tab) const
{
    // Gives null for a tab without a row, which callers check for.
    return m_items.value(tab);
}

void RootSidebar::setSelectedTab(RootTab tab)
{
    m_selected = tab;
    // Changing the list's selection calls selectionChanged() synchronously; the flag makes it
    // return at once, so a selection made by code emits no tabSelected.
    m_updating = true;
    if (auto* it = item(tab)) {
        m_list->setCurrentItem(it);
        it->setSelected(true);
    }
    m_updating = false;
}

void RootSidebar::selectionChanged()
{
    if (m_updating)
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Ctrl+clicking the selected row clears a single selection, for example. The row is selected
    // again and nothing is emitted.
    if (selected.isEmpty()) {
        // An empty selection is never written: the tab stays selected.
        setSelectedTab(m_selected);
        return;
    }
    const RootTab tab = rootTabOrHome(selected.first()->data(tabRole).toInt());
    if (tab == m_selected)
        return;
    // Stored before the signal, so a slot that reads selectedTab() already gets the new tab.
    m_selected = tab;
    emit tabSelected(tab);
}

void RootSidebar::setCount(RootTab tab, qint64 count)
{
    if (tab != RootTab::scripts && tab != RootTab::recordings)
        return;
    // The number is kept for count(), while the row gets text formatted at this moment; setting
    // the item's data also makes the view repaint it.
    m_counts.insert(tab, count);
    if (auto* it = item(tab))
        it->setData(countRole, countText(tab));
}

std::optional<qint64> RootSidebar::count(RootTab tab) const
{
    // Tells a tab that has no count (none) from one whose count is 0.
    const auto found = m_counts.constFind(tab);
    return found == m_counts.constEnd() ? std::nullopt : std::optional<qint64>(*found);
}

QString RootSidebar::countText(RootTab tab) const
{
    const auto value = count(tab);
    // The count follows the system's number format, not the interface language.
    return value ? QLocale::system().toString(*value) : QString();
}

void RootSidebar::retranslate()
{
    m_header->setData(Qt::DisplayRole, appLocalizedString(QStringLiteral("工作室")));
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setData(Qt::DisplayRole, rootTabTitle(it.key(), interfaceLocale()));
    m_workspace->setText(appLocalizedString(QStringLiteral("本机工作空间")));
}

void RootSidebar::applyColors()
{
    setTextColor(m_brand, secondaryForeground());
    setTextColor(m_workspace, secondaryForeground());
    const int iconSize = QFontMetrics(m_workspace->font()).height() - 1;
    // The colour is baked into the pixmap, so it has to be rendered again whenever colours change.
    // The rows only need a repaint, since the delegate fetches its colours each time.
    m_workspaceIcon->setPixmap(
        symbolPixmap(QStringLiteral("internaldrive"), iconSize, secondaryForeground(), devicePixelRatioF()));
    m_list->viewport()->update();
}

void RootSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QGuiApplication::palette().color(QPalette::Window));
}

} // namespace lunavek
