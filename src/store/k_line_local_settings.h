#pragma once

// The chart screens' settings and caches, kept as one record in the user defaults.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "model/contract_model.h"
#include "model/intraday_type.h"
#include "model/kline_cycle_model.h"
#include "model/time_line.h"
#include "store/indicator_model.h"

namespace fc {

// What the chart screens keep between runs: the time-line and K-line bars of each contract with
// the time each was stored, and the user's choices on the charts. Shared by reference
// (Global::lineSettings) and changed in place; reaches the user defaults only when saved.
// Decoding is strict: a missing map, number or intraday type, or any nested record that does not
// decode, fails the whole record. The four optional choices are left out while absent.
struct KLineLocalSettings {
    // Contract key to its time-line days: day offset (0 the latest trading day) to that day.
    using TimeLineDays = std::map<std::int64_t, std::optional<AllTimeLineModel>>;
    // Contract key to its K-line bars: cycle title ("5分钟") to that cycle's bars.
    using KLineCycles = std::map<std::string, std::optional<std::vector<TimeLineBody>>>;

    std::map<std::string, double> timeLineUpdateTimeMap;  // seconds since 1970, per contract key
    std::int64_t timeLineDayBack = 0;  // earlier trading days shown besides the latest
    IntradayType timeLineIntradayType = IntradayType::CJL;
    std::map<std::string, TimeLineDays> timeLineMap;
    std::optional<IndicatorModel> klineTrend;
    std::optional<IndicatorModel> klineVolume;
    std::optional<IndicatorModel> klineWave;
    std::optional<KlineCycleModel> cycle;
    double endTime = 0;  // end of the next page of older K-line bars, seconds since 1970
    std::map<std::string, double> klineUpdateTimeMap;
    std::map<std::string, KLineCycles> kLineMap;

    static constexpr auto jsonFields() {
        using namespace json;
        using S = KLineLocalSettings;
        return fields(
            required("timeLineUpdateTimeMap", &S::timeLineUpdateTimeMap),
            required("timeLineDayBack", &S::timeLineDayBack),
            required("timeLineIntradayType", &S::timeLineIntradayType),
            required("timeLineMap", &S::timeLineMap), optional("klineTrend", &S::klineTrend),
            optional("klineVolume", &S::klineVolume), optional("klineWave", &S::klineWave),
            optional("cycle", &S::cycle), required("endTime", &S::endTime),
            required("klineUpdateTimeMap", &S::klineUpdateTimeMap),
            required("kLineMap", &S::kLineMap));
    }
};

// The key of a series' K-line bars in `kLineMap` (and of its update times): the contract code,
// followed by "_main" for a main contract; a main-series row (the product's continuous series,
// asked for by its product code) keeps its own bars apart under the product code followed by
// "_series".
inline std::string kLineBarCacheKey(const ContractModel& contract, bool isMainSeriel) {
    if (isMainSeriel) return contract.productCode + "_series";
    return contract.contractCode + (contract.isMain ? "_main" : "");
}

// Forgets the K-line bars of one series and the update times of each of its cycles (kept as the
// series' key, "/" and the cycle's title).
inline void clearKLineCacheOf(KLineLocalSettings& settings, const std::string& key) {
    settings.kLineMap[key] = {};
    settings.klineUpdateTimeMap[key] = 0;
    const std::string cycles = key + "/";
    for (auto it = settings.klineUpdateTimeMap.lower_bound(cycles);
         it != settings.klineUpdateTimeMap.end() && it->first.starts_with(cycles);) {
        it = settings.klineUpdateTimeMap.erase(it);
    }
}

}  // namespace fc
