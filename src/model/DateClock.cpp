/*
 * Supplies the system's UTC time through one shared clock, created on first use.
 */
#include "model/DateClock.h"

namespace lunavek {

QDateTime SystemDateClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

SystemDateClock& SystemDateClock::shared()
{
    static SystemDateClock clock;
    return clock;
}

} // namespace lunavek
