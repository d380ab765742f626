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

QPalette palette()
{
    const QColor surface = VelmoraPalette::surface().resolve(VelmoraAppearance::dark);
    const QColor raised = VelmoraPalette::raisedSurface().resolve(VelmoraAppearance::dark);
    const QColor accent = VelmoraPalette::accentSolid().resolve(VelmoraAppearance::dark);
    QColor dimText(Qt::white);
    dimText.setAlphaF(0.55f);
    QPalette p;
    p.setColor(QPalette::Window, backdrop());
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, raised);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::PlaceholderText, dimText);
    p.setColor(QPalette::Button, raised);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, raised);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Light, raised.lighter(150));
    p.setColor(QPalette::Midlight, raised.lighter(125));
    p.setColor(QPalette::Mid, surface.lighter(130));
    p.setColor(QPalette::Dark, backdrop().darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimText);
    return p;
}

} // namespace lunavek::stageColors
