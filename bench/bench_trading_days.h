#pragma once

// The trading calendar of the chart benchmarks: the trading days from 2026-05-07 to
// 2026-05-13, newest first, each opening at 21:00 the evening before.

#include <string>
#include <vector>

#include "model/calendar_body.h"

namespace bench {

inline const char* const kTradingDates[] = {"2026-05-13", "2026-05-12", "2026-05-11",
                                            "2026-05-08", "2026-05-07", "2026-05-06"};

// The `i`-th trading day, newest first (0 to 4).
inline fc::CalendarBody tradingDay(int i) {
    const std::string day = kTradingDates[i], eve = kTradingDates[i + 1];
    fc::CalendarBody body;
    body.nowDate = day;
    body.frameList = std::vector<fc::FrameListBody>{{eve + " 21:00:00", eve + " 23:00:00"},
                                                    {day + " 09:00:00", day + " 10:15:00"},
                                                    {day + " 10:30:00", day + " 11:30:00"},
                                                    {day + " 13:30:00", day + " 15:00:00"}};
    body.startDateTime = eve + " 21:00:00";
    body.endDateTime = day + " 15:00:00";
    return body;
}

}  // namespace bench
