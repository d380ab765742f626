/*
 * Turns a length in seconds into padded text, bringing the number into range before any integer
 * arithmetic.
 */
#include "recordings/RecordingDuration.h"

#include <cmath>
#include <cstdint>

namespace lunavek {

QString formatRecordingDuration(double seconds)
{
    double value = seconds;
    if (!std::isfinite(value) || value < 0)
        value = 0;
    // Casting a double beyond the 64-bit range is undefined; 2^62 still fits.
    value = std::min(value, std::ldexp(1.0, 62));
    const auto whole = static_cast<std::int64_t>(value);
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace lunavek
