#pragma once

// The trading day the chart pages show, from a product's days in the trading calendar (the
// calendar's own rules: store/trading_days.h). Main loop only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "model/calendar_body.h"
#include "net/session_events.h"
#include "store/chart_stores.h"
#include "store/trading_days.h"

namespace fc {

// The trading day at `now` followed by the `earlier` days before it, most recent first: element 0
// is the trading day, element i the i-th earlier one; an element past the end of the list, and
// every element when there is no trading day, is none. Always 1 + `earlier` elements.
std::vector<std::optional<CalendarBody>> tradingDayWindow(const std::vector<CalendarBody>& days,
                                                          TimePoint now, std::size_t earlier);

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
