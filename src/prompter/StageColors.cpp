/*
 * Resolves the stage's colours against the dark appearance, so they stay the same when the desktop
 * turns light.
 */
#include "prompter/StageColors.h"

#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraPalette.h"

namespace lunavek::stageColors {

QColor backdrop()
{
    return VelmoraPalette::ink().resolve(VelmoraAppearance::dark);
}

QColor prompterText()
{
    return VelmoraPalette::mint().resolve(VelmoraAppearance::dark);
}

QColor systemMint()
{
    return QColor(99, 230, 226);
}

QColor black(double opacity)
{
    QColor c(Qt::black);
    c.setAlphaF(float(opacity));
    return c;
}

QPalette palette()
{
    // The kit's dark palette over the stage's own backdrop.
    QPalette p = velmoraDarkPalette();
    // An unfocused or disabled window draws from its own group, which would otherwise keep the
    // kit's window colour.
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        p.setColor(group, QPalette::Window, backdrop());
    return p;
}

} // namespace lunavek::stageColors
