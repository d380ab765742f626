#include "prompter/StageColors.h"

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

} // namespace lunavek::stageColors
