#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The group of a technical indicator: the chart pane it is offered in and the section of the
// favourite-indicator screen. The raw value is also the group's title; JSON is the raw value.
enum class IndicatorGroup { trend, wave, volume };

// trend, wave, volume.
std::span<const IndicatorGroup> allIndicatorGroups();

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<IndicatorGroup> {
    static constexpr std::array values{std::pair{IndicatorGroup::trend, "趋势指标"},
                                       std::pair{IndicatorGroup::wave, "摆动指标"},
                                       std::pair{IndicatorGroup::volume, "量仓指标"}};
};

}  // namespace fc::json
