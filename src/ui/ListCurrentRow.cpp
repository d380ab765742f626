#include "ui/ListCurrentRow.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include <QtWidgets/QAbstractItemView>

namespace lunavek {

namespace {

bool choosable(const QModelIndex& index)
{
    const Qt::ItemFlags wanted = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return (index.flags() & wanted) == wanted;
}

void rowsLeaving(QAbstractItemView* view, const QModelIndex& parent, int first, int last)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || current.parent() != parent || current.row() < first || current.row() > last)
        return;
    const QAbstractItemModel* model = view->model();
    const int count = model->rowCount(parent);
    int row = last + 1;
    while (row < count && !choosable(model->index(row, current.column(), parent)))
        ++row;
    if (row >= count) {
        row = first - 1;
        while (row >= 0 && !choosable(model->index(row, current.column(), parent)))
            --row;
    }
    // With nothing left to choose the selection model clears it.
    if (row >= 0)
        view->setCurrentIndex(model->index(row, current.column(), parent));
}

} // namespace

void keepCurrentRowNextToRemovedRows(QAbstractItemView* view)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, view,
        [view](const QModelIndex& parent, int first, int last) { rowsLeaving(view, parent, first, last); });
    // The selection model moves the current row off removed rows itself,
    // always to the row above; a new one, hearing of removals after the
    // rule above, finds nothing left to do.
    QItemSelectionModel* old = view->selectionModel();
    view->setSelectionModel(new QItemSelectionModel(model, view));
    delete old;
}

} // namespace lunavek
