/*
 * Installs the icon theme fallback once, on first use, before any symbol is drawn here as a pixmap
 * or packed into an icon.
 */
#include "recordings/RecordingSymbols.h"

#include "ui/VelmoraSymbols.h"

namespace lunavek {

QPixmap recordingSymbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    static const bool themeReady = [] {
        installIconThemeFallback();
        return true;
    }();
    Q_UNUSED(themeReady);
    return symbolPixmap(symbol, size, color, devicePixelRatio);
}

QIcon recordingSymbolIcon(const QString& symbol, const QColor& color, int size)
{
    QIcon icon;
    // One pixmap for standard screens, one for double density.
    for (qreal ratio : { 1.0, 2.0 })
        icon.addPixmap(recordingSymbolPixmap(symbol, size, color, ratio));
    return icon;
}

} // namespace lunavek
