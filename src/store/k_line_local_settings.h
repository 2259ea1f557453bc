#pragma once

// The chart screens' settings and caches, kept as one record in the user defaults.

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/json_codec.h"
#include "model/intraday_type.h"
#include "model/kline_cycle_model.h"
#include "model/time_line.h"
#include "store/indicator_model.h"

namespace fc::json {

// A map with integer keys is a JSON object whose member names are the decimal keys ("0", "4");
// a member name that is no integer fails the map.
template <class T>
struct Coder<std::map<std::int64_t, T>> {
    static Result<std::map<std::int64_t, T>> decode(const Value& v) {
        const auto* o = v.if_object();
        if (!o)
            return makeError(
                v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected an object");
        std::map<std::int64_t, T> out;
        for (const auto& kv : *o) {
            std::string_view name = kv.key();
            std::int64_t key = 0;
            auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), key);
            if (ec != std::errc() || end != name.data() + name.size()) {
                return makeError(DecodeErrorKind::typeMismatch,
                                 "expected an integer key, found " + std::string(name));
            }
            auto r = Coder<T>::decode(kv.value());
            if (!r) return r.error();
            out.emplace(key, std::move(*r));
        }
        return out;
    }
    static Value encode(const std::map<std::int64_t, T>& map) {
        Object o;
        for (const auto& [k, e] : map) o[std::to_string(k)] = Coder<T>::encode(e);
        return o;
    }
};

}  // namespace fc::json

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

}  // namespace fc
