#include "model/calendar_body.h"

#include <chrono>

#include "intl/date_text.h"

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
        auto start = formatter.parse(*p.startDateTime);
        auto end = formatter.parse(*p.endDateTime);
        if (!start || !end) return 0;
        seconds += std::chrono::duration<double>(*end - *start).count();
    }
    return seconds / 60;
}

}  // namespace fc
