#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace fc {

// The seventeen indicators of the K-line charts, in their catalogue order. KD, which only the
// time-line sub chart shows, is not one of them.
enum class IndicatorType {
    MA,
    EXPMA,
    SAR,
    BOLL,
    PUBU,
    BBI,
    MACD,
    KDJ,
    RSI,
    WR,
    BIAS,
    CCI,
    PSY,
    CR,
    DMA,
    CJL,
    OBV,
};

// The stored name of a type ("MA", "EXPMA", ...); also its display title.
std::string_view rawValue(IndicatorType type);
std::string_view title(IndicatorType type);

// The type with exactly this name (case-sensitive, no trimming); nothing for any other text.
std::optional<IndicatorType> indicatorTypeFromRawValue(std::string_view name);

// All seventeen types in catalogue order.
std::span<const IndicatorType> allIndicatorTypes();

// The three groups: the main K-line chart, the wave sub chart and the volume chart. Every type
// lies in exactly one of them.
std::span<const IndicatorType> trendTypes();
std::span<const IndicatorType> waveTypes();
std::span<const IndicatorType> volumeTypes();

}  // namespace fc
