#pragma once

// Chart stores of the test's own (an empty chart cache, a calendar, remembered quotes, the stored
// trading day and the default cycles), so that the chart models are tested without the app's
// shared state and without a window. Not to be copied once `stores()` was taken.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/chart_stores.h"
#include "store/kline_cycles.h"

namespace fc::testing {

struct TestChartStores {
    KLineLocalSettings settings;
    std::optional<KLineLocalSettings> stored;  // the settings as last stored
    TradingCalendar calendar;
    std::unordered_map<std::string, RememberedQuote> timeLineQuotes, kLineQuotes;
    std::optional<std::string> tradeDate;
    std::vector<KlineCycleModel> cycles = defaultEnabledKlineCycles();

    ChartStores stores() {
        ChartStores s;
        s.lineSettings = [this] { return &settings; };
        s.saveLineSettings = [this] { stored = settings; };
        s.calendar = [this]() -> const TradingCalendar* { return &calendar; };
        s.timeLineQuotes = [this]() -> auto& {
            return timeLineQuotes;
        };
        s.kLineQuotes = [this]() -> auto& {
            return kLineQuotes;
        };
        s.tradeDate = [this] { return tradeDate; };
        s.setTradeDate = [this](std::string_view day) { tradeDate = std::string(day); };
        s.clearCaches = [this] {
            settings.timeLineMap.clear();
            settings.timeLineUpdateTimeMap.clear();
            settings.kLineMap.clear();
            settings.klineUpdateTimeMap.clear();
        };
        s.enabledCycles = [this] { return cycles; };
        return s;
    }
};

}  // namespace fc::testing
