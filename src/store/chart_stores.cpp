/*
 * Connects the chart to its stored state through a set of callbacks over ChartState and the user
 * defaults, and looks up a product's trading days through the calendar callback.
 */
#include "store/chart_stores.h"

#include "platform/user_defaults.h"
#include "store/pref.h"

namespace fc {

const std::vector<CalendarBody>* ChartStores::productDays(const std::string& productCode) const {
    // The callback may be unset, or may have no calendar to give; both end in a null result.
    const TradingCalendar* days = calendar ? calendar() : nullptr;
    if (!days || productCode.empty()) return nullptr;
    auto it = days->find(productCode);
    return it == days->end() ? nullptr : &it->second;
}

ChartStores chartStoresOf(ChartState& charts, platform::UserDefaults& defaults) {
    // The lambdas hold references, so charts and defaults must outlive the returned stores and
    // their copies.
    ChartStores stores;
    stores.lineSettings = [&charts] { return charts.lineSettings().get(); };
    stores.saveLineSettings = [&charts] { charts.saveLineChoices(); };
    stores.calendar = [&charts]() -> const TradingCalendar* {
        const auto& calendar = charts.tradingCalendar();
        return calendar ? &*calendar : nullptr;
    };
    // The reference return type matters: plain deduction would return a copy of the quotes.
    stores.timeLineQuotes = [&charts]() -> auto& {
        return charts.timeLineLastQuotes();
    };
    stores.kLineQuotes = [&charts]() -> auto& {
        return charts.kLineLastQuotes();
    };
    stores.tradeDate = [&defaults] { return defaults.string(Pref::kTradeDate); };
    stores.setTradeDate = [&defaults](std::string_view day) {
        defaults.setString(Pref::kTradeDate, day);
    };
    stores.clearCaches = [&charts] {
        charts.clearTimeLineCache();
        charts.clearKLineCache();
    };
    stores.enabledCycles = [&defaults] { return Pref::enabledKlineCycles(defaults); };
    return stores;
}

}  // namespace fc
