/*
 * Resolves the app's named colours for a light or dark look. A VelmoraColor holds either a plain
 * QColor or a function of the appearance. resolve() picks between them, and resolved() reads the
 * application palette afresh, so a theme change shows at the next call with nothing to invalidate.
 * The palette members are function-local statics built on first call, through srgb() for fixed
 * colours or lightDark() for pairs.
 */
#include "ui/VelmoraPalette.h"

#include <QGuiApplication>

namespace lunavek {

VelmoraAppearance appearanceOf(const QPalette& palette)
{
    // The Active group is read so that the answer does not change when a window loses focus.
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    if (!window.isValid() || !text.isValid())
        return VelmoraAppearance::light;
    // A tie counts as light. With window lightness 0.07 and text 0.95 the result is dark.
    return window.lightnessF() < text.lightnessF() ? VelmoraAppearance::dark : VelmoraAppearance::light;
}

VelmoraAppearance currentAppearance()
{
    // The palette is read only when an application object exists; before that the answer is light.
    if (!qGuiApp)
        return VelmoraAppearance::light;
    return appearanceOf(QGuiApplication::palette());
}

VelmoraColor VelmoraColor::fixed(const QColor& color)
{
    VelmoraColor c;
    c.m_fixed = color;
    return c;
}

VelmoraColor VelmoraColor::adaptive(Provider provider)
{
    VelmoraColor c;
    c.m_provider = std::move(provider);
    return c;
}

QColor VelmoraColor::resolve(VelmoraAppearance appearance) const
{
    // An empty provider falls back to m_fixed, which is an invalid colour unless fixed() set it.
    return m_provider ? m_provider(appearance) : m_fixed;
}

QColor VelmoraColor::resolved(qreal opacity) const
{
    return resolve(currentAppearance(), opacity);
}

QColor VelmoraColor::resolve(VelmoraAppearance appearance, qreal opacity) const
{
    QColor c = resolve(appearance);
    // Opacity scales the colour's own alpha instead of replacing it: an alpha of 0.10 at opacity
    // 0.5 gives 0.05.
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

namespace {

QColor rgb255(int r, int g, int b)
{
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0), 1.0f);
}

// Light components for the light appearance, dark ones for the dark.
VelmoraColor lightDark(QColor light, QColor dark)
{
    return VelmoraPalette::dynamicColor(
        [light, dark](VelmoraAppearance appearance) { return appearance == VelmoraAppearance::dark ? dark : light; });
}

QColor withAlpha(QColor c, float alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

VelmoraColor VelmoraPalette::srgb(double red, double green, double blue)
{
    return VelmoraColor::fixed(QColor::fromRgbF(float(red), float(green), float(blue), 1.0f));
}

VelmoraColor VelmoraPalette::dynamicColor(VelmoraColor::Provider provider)
{
    return VelmoraColor::adaptive(std::move(provider));
}

const VelmoraColor& VelmoraPalette::accentSolid()
{
    static const VelmoraColor c = srgb(21 / 255.0, 95 / 255.0, 86 / 255.0);
    return c;
}

const VelmoraColor& VelmoraPalette::accent()
{
    static const VelmoraColor c = lightDark(rgb255(21, 95, 86), rgb255(87, 193, 169));
    return c;
}

const VelmoraColor& VelmoraPalette::accentBright()
{
    static const VelmoraColor c = srgb(57 / 255.0, 181 / 255.0, 158 / 255.0);
    return c;
}

const VelmoraColor& VelmoraPalette::background()
{
    static const VelmoraColor c = lightDark(rgb255(247, 248, 246), rgb255(12, 19, 17));
    return c;
}

const VelmoraColor& VelmoraPalette::surface()
{
    static const VelmoraColor c = lightDark(QColor(Qt::white), rgb255(24, 34, 31));
    return c;
}

const VelmoraColor& VelmoraPalette::raisedSurface()
{
    static const VelmoraColor c = lightDark(rgb255(252, 253, 251), rgb255(31, 44, 40));
    return c;
}

const VelmoraColor& VelmoraPalette::hairline()
{
    // The edge is a translucent black or white, so it shades whatever ground it lies on.
    static const VelmoraColor c = lightDark(withAlpha(QColor(Qt::black), 0.07f), withAlpha(QColor(Qt::white), 0.10f));
    return c;
}

const VelmoraColor& VelmoraPalette::ink()
{
    static const VelmoraColor c = srgb(15 / 255.0, 25 / 255.0, 22 / 255.0);
    return c;
}

const VelmoraColor& VelmoraPalette::coral()
{
    static const VelmoraColor c = srgb(230 / 255.0, 106 / 255.0, 105 / 255.0);
    return c;
}

const VelmoraColor& VelmoraPalette::mint()
{
    static const VelmoraColor c = srgb(245 / 255.0, 255 / 255.0, 248 / 255.0);
    return c;
}

} // namespace lunavek
