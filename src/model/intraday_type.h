#pragma once

#include <array>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// What the sub chart of the time-line chart shows, in the order of its menu.
enum class IntradayType { CJL, MACD, RSI, KD };

}  // namespace fc

namespace fc::json {

// Stored as its integer raw value; any other integer does not decode.
template <>
struct WireValues<IntradayType> {
    static constexpr std::array values{
        std::pair{IntradayType::CJL, 0}, std::pair{IntradayType::MACD, 1},
        std::pair{IntradayType::RSI, 2}, std::pair{IntradayType::KD, 3}};
};

}  // namespace fc::json
