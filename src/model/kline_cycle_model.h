#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The unit of a K-line period.
enum class KlineCycleUnit { second, minute, hour, day, week, month, season, year };

// The unit's text form: "秒", "分钟", "小时", "日", "周", "月", "季", "年".
std::string_view text(KlineCycleUnit unit);

// A K-line period: `number` units. Every key is required when decoding; the unit is one of the
// eight raw texts exactly.
struct KlineCycleModel {
    std::int64_t number = 0;
    KlineCycleUnit unit = KlineCycleUnit::minute;
    bool enable = false;

    // The number followed by the unit's text form: "5分钟", "1季". The chart caches key a cycle's
    // bars by it.
    std::string description() const;

    // Two cycles are the same period when number and unit agree; `enable` is not compared.
    friend bool operator==(const KlineCycleModel& a, const KlineCycleModel& b) {
        return a.number == b.number && a.unit == b.unit;
    }

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("number", &KlineCycleModel::number),
                      required("unit", &KlineCycleModel::unit),
                      required("enable", &KlineCycleModel::enable));
    }
};

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<KlineCycleUnit> {
    static constexpr std::array values{
        std::pair{KlineCycleUnit::second, "second"}, std::pair{KlineCycleUnit::minute, "minute"},
        std::pair{KlineCycleUnit::hour, "hour"},     std::pair{KlineCycleUnit::day, "day"},
        std::pair{KlineCycleUnit::week, "week"},     std::pair{KlineCycleUnit::month, "month"},
        std::pair{KlineCycleUnit::season, "season"}, std::pair{KlineCycleUnit::year, "year"}};
};

}  // namespace fc::json
