#pragma once

// What the chart models keep and read besides their history server: the chart cache (the line
// settings), the trading calendar, the last quote each chart page counted per contract, the
// trading day the cache belongs to and the enabled K-line cycles. The app's are the app context's
// (`AppContext::chartStores`); a test of a model makes its own. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/calendar_body.h"
#include "model/kline_cycle_model.h"
#include "net/session_events.h"
#include "store/global.h"
#include "store/k_line_local_settings.h"

namespace fc {

struct ChartStores {
    // The chart cache; none before it is loaded.
    std::function<KLineLocalSettings*()> lineSettings;
    // Stores the choices of the chart cache at once: a choice the user made on a chart (a cycle,
    // the days back, an indicator) is kept however the session or the app ends. The bars are
    // stored with the whole cache (at a logout, at the app's end, when a cache is cleared).
    std::function<void()> saveLineSettings;
    // The trading calendar; none before it is loaded.
    std::function<const TradingCalendar*()> calendar;
    // The last quote counted per contract by the time line and by the K-line page.
    std::function<std::unordered_map<std::string, RememberedQuote>&()> timeLineQuotes;
    std::function<std::unordered_map<std::string, RememberedQuote>&()> kLineQuotes;
    // The trading day of the cached chart data ("trade_date"); none while nothing is stored.
    std::function<std::optional<std::string>()> tradeDate;
    std::function<void(std::string_view)> setTradeDate;
    // Empties the time-line and the K-line caches (and keeps the emptied settings).
    std::function<void()> clearCaches;
    // The enabled K-line cycles, in the user's order.
    std::function<std::vector<KlineCycleModel>()> enabledCycles;

    // The calendar's days of `productCode`; none without them.
    const std::vector<CalendarBody>* productDays(const std::string& productCode) const;
};

// The stores of `charts` (the chart settings, calendar and remembered quotes) and the
// preferences kept in `defaults`.
ChartStores chartStoresOf(ChartState& charts, platform::UserDefaults& defaults);

}  // namespace fc
