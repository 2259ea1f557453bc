/*
 * Finds a product's trading day and the days before it in its calendar, and empties the cached
 * chart data when that day changes. The lookups by product code reduce a missing or empty calendar
 * to null first, then search it at appNow(); both windows are filled by tradingDayWindow.
 */
#include "chartscreens/trading_day.h"

namespace fc {

namespace {

const std::vector<CalendarBody>* productDays(const ChartStores& stores,
                                             const std::string& productCode) {
    const auto* days = stores.productDays(productCode);
    return days && !days->empty() ? days : nullptr;
}

}  // namespace

std::vector<std::optional<CalendarBody>> tradingDayWindow(const std::vector<CalendarBody>& days,
                                                          TimePoint now, std::size_t earlier) {
    std::vector<std::optional<CalendarBody>> window(earlier + 1);
    const auto first = tradingDayIndex(days, now);
    if (!first) return window;
    // The days run most recent first, so a higher index is an earlier day. With five days, the
    // trading day at index 3 and `earlier` 4, elements 0 and 1 are filled and the other three stay
    // none.
    for (std::size_t i = 0; i < window.size() && *first + i < days.size(); ++i) {
        window[i] = days[*first + i];
    }
    return window;
}

std::optional<CalendarBody> currentTradingDay(const ChartStores& stores,
                                              const std::string& productCode) {
    const auto* days = productDays(stores, productCode);
    if (!days) return std::nullopt;
    const auto index = tradingDayIndex(*days, appNow());
    if (!index) return std::nullopt;
    return (*days)[*index];
}

std::vector<std::optional<CalendarBody>> currentTradingDayWindow(const ChartStores& stores,
                                                                 const std::string& productCode,
                                                                 std::size_t earlier) {
    const auto* days = productDays(stores, productCode);
    if (!days) return std::vector<std::optional<CalendarBody>>(earlier + 1);
    return tradingDayWindow(*days, appNow(), earlier);
}

bool followTradeDate(const ChartStores& stores, const std::optional<std::string>& nowDate) {
    const auto stored = stores.tradeDate();
    if (!stored) return false;
    const std::string shown = nowDate.value_or("");
    if (*stored == shown) return false;
    // Storing the new date makes the next call with it return false above, so the caches are
    // emptied once per change.
    stores.clearCaches();
    stores.setTradeDate(shown);
    return true;
}

}  // namespace fc
