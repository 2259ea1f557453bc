#pragma once

#include <array>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The kind of an analysis line drawn on a chart; written as its number 0 to 4.
enum class DrawAnalysisType { straight, tendency, passage, broken, gold };

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<DrawAnalysisType> {
    static constexpr std::array values{
        std::pair{DrawAnalysisType::straight, 0}, std::pair{DrawAnalysisType::tendency, 1},
        std::pair{DrawAnalysisType::passage, 2}, std::pair{DrawAnalysisType::broken, 3},
        std::pair{DrawAnalysisType::gold, 4}};
};

}  // namespace fc::json
