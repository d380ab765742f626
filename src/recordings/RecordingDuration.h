#pragma once

#include <QString>

namespace lunavek {

// A take's length as "MM:SS" (minutes are not wrapped into hours: 62:05).
// Fractions are cut off; a negative, infinite or undefined length reads 00:00.
QString formatRecordingDuration(double seconds);

} // namespace lunavek
