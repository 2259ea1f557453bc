#pragma once

// The trading day the chart pages show, from a product's days in the trading calendar. The
// calendar lists each product's days newest first; "today" is the date in the market's zone; a
// night session opens the next trading day, so once the next day's first period has begun its
// minutes belong to that day. Main loop only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "model/calendar_body.h"
#include "net/session_events.h"
#include "store/chart_stores.h"

namespace fc {

// The index in `days` (newest first) of the trading day at `now`:
// 1. the first entry whose `nowDate` is the latest date on or before today (the search never goes
//    past the oldest entry: nothing when every date lies after today or none is readable);
// 2. when that day is over (its end is missing, unreadable or before `now`) and the entry before
//    it, the next trading day, has a readable start that is not later than `now` (a night session
//    under way), that next day.
std::optional<std::size_t> tradingDayIndex(const std::vector<CalendarBody>& days, TimePoint now);

// The trading day at `now` followed by the `earlier` days before it, most recent first: element 0
// is the trading day, element i the i-th earlier one; an element past the end of the list, and
// every element when there is no trading day, is none. Always 1 + `earlier` elements.
std::vector<std::optional<CalendarBody>> tradingDayWindow(const std::vector<CalendarBody>& days,
                                                          TimePoint now, std::size_t earlier);

// The market's trading day before the current one at `now`, "yyyy-MM-dd": the last one settled.
// Each product's is the entry after its trading day at `now` (tradingDayIndex); the latest of
// them counts, since a night session opens the next trading day for its products while those
// that trade by day only stay on theirs until the morning. None when no product has one.
std::optional<std::string> previousTradingDate(const TradingCalendar& calendar, TimePoint now);

// The same over the stores' trading calendar for a product code, at the server-corrected now;
// none (or all none) for an empty code, no calendar or no days.
std::optional<CalendarBody> currentTradingDay(const ChartStores& stores,
                                              const std::string& productCode);
std::vector<std::optional<CalendarBody>> currentTradingDayWindow(const ChartStores& stores,
                                                                 const std::string& productCode,
                                                                 std::size_t earlier);

// Follows the trading day of the cached chart data (the preference "trade_date"): when one is
// stored and `nowDate` (the trading day now shown; none counts as "") differs from it, the
// time-line and K-line caches are emptied and `nowDate` is stored. Nothing is stored while the
// preference holds nothing (the first day-0 answer stores it). True when the caches were emptied.
bool followTradeDate(const ChartStores& stores, const std::optional<std::string>& nowDate);

}  // namespace fc
