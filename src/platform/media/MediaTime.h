#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <numeric>

namespace lunavek::platform {

// A point or a span on a media timeline: value / timescale seconds. A
// timescale of 0 (or below) marks an invalid time, the value used where a
// stamp is missing. Times compare by the instant they name, so 1/30 equals
// 2/60; arithmetic keeps exact values when the timescales allow it.
struct MediaTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    static constexpr std::int32_t nanosecondTimescale = 1'000'000'000;

    static constexpr MediaTime invalid() { return { 0, 0 }; }
    static constexpr MediaTime zero() { return { 0, 1 }; }
    static constexpr MediaTime fromNanoseconds(std::int64_t ns) { return { ns, nanosecondTimescale }; }
    // The nearest time to seconds at the given timescale; invalid when
    // seconds is not finite or the timescale is not positive.
    static MediaTime fromSeconds(double seconds, std::int32_t timescale)
    {
        if (!std::isfinite(seconds) || timescale <= 0)
            return invalid();
        const long double v = std::roundl((long double)seconds * timescale);
        if (v > (long double)std::numeric_limits<std::int64_t>::max()
            || v < (long double)std::numeric_limits<std::int64_t>::min())
            return invalid();
        return { std::int64_t(v), timescale };
    }

    constexpr bool isValid() const { return timescale > 0; }

    // Seconds as a double; NaN for an invalid time.
    double seconds() const
    {
        return isValid() ? double((long double)value / timescale) : std::numeric_limits<double>::quiet_NaN();
    }

    // The same instant at another timescale, rounded half away from zero;
    // invalid when either is invalid or the result does not fit.
    constexpr MediaTime convertScale(std::int32_t newTimescale) const
    {
        if (!isValid() || newTimescale <= 0)
            return invalid();
        if (newTimescale == timescale)
            return *this;
        const __int128 scaled = (__int128)value * newTimescale;
        const __int128 half = timescale / 2;
        const __int128 rounded = scaled >= 0 ? (scaled + half) / timescale : (scaled - half) / timescale;
        if (rounded > std::numeric_limits<std::int64_t>::max() || rounded < std::numeric_limits<std::int64_t>::min())
            return invalid();
        return { std::int64_t(rounded), newTimescale };
    }

    // Nanoseconds (rounded); 0 for an invalid time.
    constexpr std::int64_t nanoseconds() const
    {
        const MediaTime t = convertScale(nanosecondTimescale);
        return t.isValid() ? t.value : 0;
    }

    // A timescale both operands can be written in: the least common
    // multiple when it fits, else nanoseconds (or the finer of the two).
    static constexpr std::int32_t commonTimescale(std::int32_t a, std::int32_t b)
    {
        if (a == b)
            return a;
        const std::int64_t l = std::lcm<std::int64_t, std::int64_t>(a, b);
        if (l <= std::numeric_limits<std::int32_t>::max())
            return std::int32_t(l);
        return std::max({ a, b, nanosecondTimescale });
    }

    friend constexpr MediaTime operator+(MediaTime a, MediaTime b)
    {
        if (!a.isValid() || !b.isValid())
            return invalid();
        const std::int32_t scale = commonTimescale(a.timescale, b.timescale);
        const MediaTime x = a.convertScale(scale), y = b.convertScale(scale);
        if (!x.isValid() || !y.isValid())
            return invalid();
        return { x.value + y.value, scale };
    }

    friend constexpr MediaTime operator-(MediaTime a, MediaTime b)
    {
        if (!b.isValid())
            return invalid();
        return a + MediaTime { -b.value, b.timescale };
    }

    // Invalid times are equal to each other and to nothing else.
    friend constexpr bool operator==(MediaTime a, MediaTime b)
    {
        if (!a.isValid() || !b.isValid())
            return a.isValid() == b.isValid();
        return (__int128)a.value * b.timescale == (__int128)b.value * a.timescale;
    }

    // Orders valid times by instant; an invalid time sorts before every
    // valid one.
    friend constexpr std::strong_ordering operator<=>(MediaTime a, MediaTime b)
    {
        if (!a.isValid() || !b.isValid())
            return a.isValid() <=> b.isValid();
        return (__int128)a.value * b.timescale <=> (__int128)b.value * a.timescale;
    }
};

} // namespace lunavek::platform
