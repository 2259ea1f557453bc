#pragma once

#include <array>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The group of a technical indicator: the chart pane it is offered in. The raw value is also the
// group's title.
enum class IndicatorGroup { trend, wave, volume };

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<IndicatorGroup> {
    static constexpr std::array values{std::pair{IndicatorGroup::trend, "趋势指标"},
                                       std::pair{IndicatorGroup::wave, "摆动指标"},
                                       std::pair{IndicatorGroup::volume, "量仓指标"}};
};

}  // namespace fc::json
