#pragma once

#include <optional>
#include <string>

#include "base/app_clock.h"
#include "model/calendar_body.h"
#include "net/session_events.h"

namespace fc {

// Whether a product is trading now, from the trading calendar loaded at launch
// (Global::tradingCalendar) and the server-corrected clock. Main loop only.
class Market {
public:
    Market() = delete;

    // The trading day of `code` at `now`: the day whose own span (startDateTime to endDateTime)
    // holds `now` — a night session belongs to the next trading day — or else the latest day
    // whose date ("yyyy-MM-dd" in the market's zone) is on or before now's date; nothing for an
    // empty code, a code without days, or days that all lie after now.
    static std::optional<CalendarBody> tradingDay(const std::string& code,
                                                  const TradingCalendar& calendar, TimePoint now);
    static std::optional<CalendarBody> tradingDay(const std::string& code);

    // True when `now` lies strictly inside one of the sections of the trading day. A section
    // without a readable start counts from 1970, one without a readable end never trades.
    static bool isTrading(const std::string& code, const TradingCalendar& calendar, TimePoint now);
    static bool isTrading(const std::string& code);
    // True when the second that starts at `second` lies in one of the sections of the trading
    // day: a deal stamped with it (to the second) was made while the market traded. A section's
    // first second counts, its end does not.
    static bool tradesInSecond(const std::string& code, const TradingCalendar& calendar,
                               TimePoint second);
    // When the trading day of `code` at `now` begins trading: the start of its first section;
    // none when a section's start cannot be read.
    static std::optional<TimePoint> tradingDayOpens(const std::string& code,
                                                    const TradingCalendar& calendar, TimePoint now);
};

}  // namespace fc
