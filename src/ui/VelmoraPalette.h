#pragma once

#include <QColor>
#include <QPalette>

#include <functional>

namespace lunavek {

// The two appearances a colour can be drawn in.
enum class VelmoraAppearance { light, dark };

// The appearance of a palette: dark when its window colour is darker than its
// window text. An invalid palette colour reads as light.
VelmoraAppearance appearanceOf(const QPalette& palette);
// The appearance of the application palette, which follows the desktop theme.
VelmoraAppearance currentAppearance();

// One named colour: either fixed, or adaptive (a provider of the appearance,
// resolved again whenever it is drawn).
class VelmoraColor {
public:
    using Provider = std::function<QColor(VelmoraAppearance)>;

    static VelmoraColor fixed(const QColor& color);
    static VelmoraColor adaptive(Provider provider);

    bool isAdaptive() const { return bool(m_provider); }
    QColor resolve(VelmoraAppearance appearance) const;
    // Resolved in the application's current appearance.
    QColor resolved() const { return resolve(currentAppearance()); }
    // The resolved colour with its alpha multiplied by opacity.
    QColor resolved(qreal opacity) const;
    QColor resolve(VelmoraAppearance appearance, qreal opacity) const;

private:
    QColor m_fixed;
    Provider m_provider;
};

// The named colours every screen takes its look from. Each member is built
// once on first use and shared for the rest of the process.
class VelmoraPalette {
public:
    static const VelmoraColor& accentSolid();
    static const VelmoraColor& accent();
    static const VelmoraColor& accentBright();
    static const VelmoraColor& background();
    static const VelmoraColor& surface();
    static const VelmoraColor& raisedSurface();
    static const VelmoraColor& hairline();
    static const VelmoraColor& ink();
    static const VelmoraColor& coral();
    static const VelmoraColor& mint();

    // A fixed colour from sRGB components in 0…1, opacity 1.
    static VelmoraColor srgb(double red, double green, double blue);
    // An adaptive colour from a provider of the appearance.
    static VelmoraColor dynamicColor(VelmoraColor::Provider provider);
};

} // namespace lunavek
