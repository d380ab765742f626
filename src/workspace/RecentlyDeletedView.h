#pragma once

#include "ui/NavigationStack.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraWidget.h"
#include "workspace/RecentlyDeletedController.h"

#include <QPointer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyledItemDelegate>

class QLabel;
class QListView;
class QMenu;

namespace lunavek {

class RecentlyDeletedListModel;

// Paints the rows of the recently deleted list: a part's header, and for
// each record its title on one line with a bordered "恢复" button and a
// trash button at the trailing edge, the rows of a part together on one
// rounded card. A click on a button reports it; one delegate serves every row.
class RecentlyDeletedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where a record row's buttons are, within the row's rectangle.
    QRect restoreButtonRect(const QStyleOptionViewItem& option) const;
    QRect trashButtonRect(const QStyleOptionViewItem& option) const;

signals:
    void restoreClicked(const QModelIndex& index);
    void trashClicked(const QModelIndex& index);

private:
    QSize restoreButtonSize(const QStyleOptionViewItem& option) const;
    QPersistentModelIndex m_pressed;
    int m_pressedButton = 0;
};

// The screen with the scripts and takes in the recently deleted area: bring
// one back, or delete it for good after a confirmation (a take's movie goes
// with it). With nothing there it says so. Restores save through the
// window's store; a failed restore or deletion shows "保存失败" with the
// reason. A row's context menu offers both actions; the Delete key asks to
// delete the selected row.
class RecentlyDeletedView : public VelmoraWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    static constexpr int maximumListWidth = 1120;

    explicit RecentlyDeletedView(RecentlyDeletedController::Services services, QWidget* parent = nullptr);
    ~RecentlyDeletedView() override;

    RecentlyDeletedController& controller() const { return *m_controller; }
    RecentlyDeletedListModel& model() const { return *m_model; }
    QListView* listView() const { return m_list; }
    RecentlyDeletedRowDelegate* delegate() const { return m_delegate; }
    bool isShowingEmptyState() const;

    // The row's actions, as its buttons and its context menu run them.
    void restoreRow(int row);
    void askToDeleteRow(int row);
    // A record row's context menu: "恢复" and "永久删除".
    QMenu* buildContextMenu(int row, QWidget* parent);

    // The open alerts, or null.
    VelmoraAlert* confirmationAlert() const { return m_confirmation; }
    QMessageBox* errorAlert() const { return m_error; }

protected:
    void retranslate() override;
    void applyColors() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void showContextMenu(const QPoint& position);
    void targetChanged();
    void errorChanged();

    RecentlyDeletedController* m_controller;
    RecentlyDeletedListModel* m_model;
    RecentlyDeletedRowDelegate* m_delegate;
    QListView* m_list;
    QWidget* m_empty;
    QLabel* m_emptyTitle;
    QPointer<VelmoraAlert> m_confirmation;
    QPointer<QMessageBox> m_error;
};

} // namespace lunavek
