#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The unit of a K-line period.
enum class KlineCycleUnit { second, minute, hour, day, week, month, season, year };

// A K-line period: `number` units. Every key is required when decoding.
struct KlineCycleModel {
    std::int64_t number = 0;
    KlineCycleUnit unit = KlineCycleUnit::minute;
    bool enable = false;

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
