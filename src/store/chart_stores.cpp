#include "store/chart_stores.h"

#include "store/pref.h"

namespace fc {

const std::vector<CalendarBody>* ChartStores::productDays(const std::string& productCode) const {
    const TradingCalendar* days = calendar ? calendar() : nullptr;
    if (!days || productCode.empty()) return nullptr;
    auto it = days->find(productCode);
    return it == days->end() ? nullptr : &it->second;
}

ChartStores appChartStores() {
    ChartStores stores;
    stores.lineSettings = [] { return Global::lineSettings().get(); };
    stores.calendar = []() -> const TradingCalendar* {
        const auto& calendar = Global::tradingCalendar();
        return calendar ? &*calendar : nullptr;
    };
    stores.timeLineQuotes = []() -> auto& {
        return Global::timeLineLastQuotes();
    };
    stores.kLineQuotes = []() -> auto& {
        return Global::kLineLastQuotes();
    };
    stores.tradeDate = [] { return Pref::tradeDate(); };
    stores.setTradeDate = [](std::string_view day) { Pref::setTradeDate(day); };
    stores.clearCaches = [] {
        Global::clearTimeLineCache();
        Global::clearKLineCache();
    };
    stores.enabledCycles = [] { return Pref::enabledKlineCycles(); };
    return stores;
}

}  // namespace fc
