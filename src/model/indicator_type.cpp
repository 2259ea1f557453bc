/*
 * Maps indicator types to their stored names and back, and serves the catalogue and its groups as
 * views of constant arrays, so the returned spans never dangle.
 */
#include "model/indicator_type.h"

#include <array>
#include <cstddef>

namespace fc {

namespace {

using enum IndicatorType;

// Must list every enumerator, since the name lookup searches only these and the size of kNames
// comes from here.
constexpr std::array kAll{MA, EXPMA, SAR, BOLL, PUBU, BBI, MACD, KDJ, RSI,
                          WR, BIAS,  CCI, PSY,  CR,   DMA, CJL,  OBV};
constexpr std::array kTrend{MA, EXPMA, SAR, BOLL, PUBU, BBI};
constexpr std::array kWave{MACD, KDJ, RSI, WR, BIAS, CCI, PSY, CR, DMA};
constexpr std::array kVolume{CJL, OBV};

// Indexed by enumerator value, so the order must match the enum: RSI has value 8 and kNames[8] is
// "RSI".
constexpr std::array<std::string_view, kAll.size()> kNames{
    "MA", "EXPMA", "SAR", "BOLL", "PUBU", "BBI", "MACD", "KDJ", "RSI",
    "WR", "BIAS",  "CCI", "PSY",  "CR",   "DMA", "CJL",  "OBV"};

}  // namespace

std::string_view rawValue(IndicatorType type) {
    return kNames[static_cast<std::size_t>(type)];
}

std::string_view title(IndicatorType type) {
    return rawValue(type);
}

std::optional<IndicatorType> indicatorTypeFromRawValue(std::string_view name) {
    for (IndicatorType type : kAll) {
        if (rawValue(type) == name) return type;
    }
    return std::nullopt;
}

std::span<const IndicatorType> allIndicatorTypes() {
    return kAll;
}
std::span<const IndicatorType> trendTypes() {
    return kTrend;
}
std::span<const IndicatorType> waveTypes() {
    return kWave;
}
std::span<const IndicatorType> volumeTypes() {
    return kVolume;
}

}  // namespace fc
