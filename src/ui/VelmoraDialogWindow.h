#pragma once

class QDialog;
class QRect;
class QSize;
class QWidget;

namespace lunavek {

// Makes dialog a sheet of the window it opens over: a dialog transient for
// that window, drawn without the window manager's title bar (the alerts and
// sheets carry their own titles and their own close and cancel buttons),
// so no manager gives it minimise or maximise buttons; a hairline edge sets
// it apart from the window below. Qt centres it over its window and keeps
// it on that window's screen when it shows.
void setDialogOfWindow(QDialog* dialog);

// Where a separate window of size opens over owner: centred over it, moved
// and shrunk as far as needed to stand whole in the available area of
// owner's screen, its window manager frame included.
QRect windowPlacementOver(const QWidget* owner, const QSize& size);

} // namespace lunavek
