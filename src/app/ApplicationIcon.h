#pragma once

#include <QIcon>

namespace lunavek {

// The program's icon at every size the icon theme holds it in, from the
// pictures embedded at build time: the icon of every window.
QIcon applicationIcon();

} // namespace lunavek
