#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace lunavek {

// The symbols that the recordings screens draw, tinted in one colour.
QPixmap recordingSymbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon recordingSymbolIcon(const QString& symbol, const QColor& color, int size = 32);

} // namespace lunavek
