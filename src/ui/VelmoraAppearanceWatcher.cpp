/*
 * Turns the application's palette change event into two signals: one sent at each such event, one
 * only when light or dark differs from the stored value.
 */
#include "ui/VelmoraAppearanceWatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace lunavek {

VelmoraAppearanceWatcher& VelmoraAppearanceWatcher::instance()
{
    static VelmoraAppearanceWatcher* watcher = new VelmoraAppearanceWatcher();
    return *watcher;
}

VelmoraAppearanceWatcher::VelmoraAppearanceWatcher() : m_appearance(currentAppearance())
{
    // The filter is installed only here, so instance() must first be called once the application
    // exists.
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        setParent(app);
    }
}

bool VelmoraAppearanceWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit paletteChanged();
        const VelmoraAppearance now = currentAppearance();
        if (now != m_appearance) {
            // Stored before the signal, so slots reading appearance() get the new value.
            m_appearance = now;
            emit appearanceChanged(m_appearance);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lunavek
