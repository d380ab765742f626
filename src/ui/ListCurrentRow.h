#pragma once

class QAbstractItemView;

namespace lunavek {

// Keeps a list's current row as a file manager does when rows leave it:
// the current row becomes the one that followed the removed rows, or the one
// before them when they were at the end, so a second Delete removes the
// neighbour. Rows that cannot be chosen (a part's header) are passed over.
// Rows that come back (an undo) leave the current row where it is. Follows
// the model the view has now, for as long as the view lives; call it right
// after setModel, as it gives the view a selection model of its own.
void keepCurrentRowNextToRemovedRows(QAbstractItemView* view);

} // namespace lunavek
