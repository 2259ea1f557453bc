#include "model/calendar_body.h"

#include <chrono>

#include "intl/date_text.h"
#include "log/log.h"

namespace fc {

double FrameListBody::totalMinutes(const std::optional<std::vector<FrameListBody>>& periods) {
    if (!periods || periods->empty()) return 0;
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    double seconds = 0;
    for (const auto& p : *periods) {
        // A period without either side adds nothing. One side alone, or a side that is no such
        // time, leaves the day's length unknown: counted as 1970 it would make the day tens of
        // millions of minutes long.
        if (!p.startDateTime && !p.endDateTime) continue;
        if (!p.startDateTime || !p.endDateTime) return 0;
        // A side outside the years a time can hold is refused by the parser, and two sides more
        // than 292 years apart have no difference in ticks: both leave the day unknown too.
        auto start = formatter.parse(*p.startDateTime);
        auto end = formatter.parse(*p.endDateTime);
        TimePoint::rep ticks = 0;
        if (!start || !end ||
            __builtin_sub_overflow(end->time_since_epoch().count(),
                                   start->time_since_epoch().count(), &ticks)) {
            Log::warn("trading period refused: " + *p.startDateTime + " to " + *p.endDateTime);
            return 0;
        }
        seconds += std::chrono::duration<double>(TimePoint::duration{ticks}).count();
    }
    return seconds / 60;
}

}  // namespace fc
