#pragma once

// How the date formatter hands a time to ICU: whole milliseconds since 1970 and the microseconds
// past them, the time rounded to the microsecond. In whole numbers throughout: near the ends of a
// TimePoint's range another unit on the way would overflow.

#include <cstdint>
#include <type_traits>

#include "base/app_clock.h"

namespace fc {

struct IcuMillis {
    std::int64_t millis = 0;  // floored
    std::int64_t micros = 0;  // 0 to 1000: the rest, rounded to the microsecond
};

inline IcuMillis icuMillisOf(TimePoint t) {
    static_assert(std::is_same_v<TimePoint::period, std::nano>);
    constexpr std::int64_t kNanosPerMilli = 1'000'000;
    const std::int64_t nanos = t.time_since_epoch().count();
    std::int64_t millis = nanos / kNanosPerMilli;
    std::int64_t rest = nanos % kNanosPerMilli;
    if (rest < 0) {
        --millis;
        rest += kNanosPerMilli;
    }
    return {millis, (rest + 500) / 1000};
}

}  // namespace fc
