#pragma once

#include <array>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// What the quote header of the chart screens shows. Stored in the keyed form, e.g. {"hidden":{}}
// (the first case keeps its historical spelling).
enum class KlineQuoteContentType { askBidPosiiton, highLowVolume, highLowPosition, hidden };

}  // namespace fc

namespace fc::json {

template <>
struct CaseNames<KlineQuoteContentType> {
    static constexpr std::array values{
        std::pair{KlineQuoteContentType::askBidPosiiton, "askBidPosiiton"},
        std::pair{KlineQuoteContentType::highLowVolume, "highLowVolume"},
        std::pair{KlineQuoteContentType::highLowPosition, "highLowPosition"},
        std::pair{KlineQuoteContentType::hidden, "hidden"}};
};

}  // namespace fc::json
