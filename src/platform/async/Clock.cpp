#include "platform/async/Clock.h"

#include <ctime>

namespace lunavek::platform {

double SystemClock::uptime() const
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

} // namespace lunavek::platform
