#include "recordings/RecordingFileSize.h"

#include "platform/desktop/SystemServices.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingFileMonitor.h"

#include <QFileInfo>

#include <cmath>

namespace lunavek {

QString formatFileSize(qint64 bytes, const QLocale& locale)
{
    if (bytes < 0)
        bytes = 0;
    if (bytes < 1000)
        return appLocalizedString("%lld 字节", { QString::number(bytes) }, locale);
    static const char* const units[] = { "KB", "MB", "GB", "TB", "PB", "EB" };
    double value = double(bytes);
    int unit = -1;
    do {
        value /= 1000.0;
        ++unit;
    } while (value >= 999.5 && unit < 5);
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    // Round first, so that 999.96 KB does not print as "1000 KB".
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded >= 1000.0 && unit < 5) {
        rounded /= 1000.0;
        ++unit;
    }
    QString number = locale.toString(rounded, 'f', unit == 0 ? 0 : (unit == 1 ? 1 : 2));
    // Trailing zeros after the decimal point are not shown ("2 MB", "1.5 GB").
    const QString point = locale.decimalPoint();
    if (number.contains(point)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + QLatin1Char(' ') + QString::fromLatin1(units[unit]);
}

qint64 fileSizeAt(const QString& path)
{
    // A folder or a looping link standing at the path is no movie of any size.
    const QFileInfo info(path);
    return info.isFile() ? std::max<qint64>(0, info.size()) : 0;
}

qint64 recordingsDirectorySize()
{
    return directorySize(RecordingFileMonitor::defaultDirectory());
}

} // namespace lunavek
