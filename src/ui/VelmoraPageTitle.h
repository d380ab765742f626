#pragma once

#include <QFont>
#include <QMargins>

namespace lunavek {

// Where and how a root page shows its own title, so that the title stays in
// one place as the user goes from tab to tab.
QMargins velmoraPageMargins();
QFont velmoraPageTitleFont();

} // namespace lunavek
