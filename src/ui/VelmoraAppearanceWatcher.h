#pragma once

#include "ui/VelmoraPalette.h"

#include <QObject>

namespace lunavek {

// Follows the appearance of the application palette. Qt 6.4 has no
// colour-scheme query, so the appearance is read from the palette that the
// platform theme (or the user) installs, and re-read whenever it changes.
class VelmoraAppearanceWatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY appearanceChanged)
public:
    static VelmoraAppearanceWatcher& instance();

    VelmoraAppearance appearance() const { return m_appearance; }
    bool isDark() const { return m_appearance == VelmoraAppearance::dark; }

signals:
    void appearanceChanged(lunavek::VelmoraAppearance appearance);
    // Any change of the application palette, the appearance kept or not.
    void paletteChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VelmoraAppearanceWatcher();
    VelmoraAppearance m_appearance;
};

} // namespace lunavek
