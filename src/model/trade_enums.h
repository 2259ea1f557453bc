#pragma once

// The enumerations of the trade records and order payloads, with their wire values. Reading a
// value that is not one of them gives nothing (json::fromWire); a lenient field of one of these
// types holds its empty value instead.

#include <array>
#include <string_view>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// Buy or sell: "B" / "S".
enum class Direction { buy, sell };

// Open or close: 1 / 2 / 3. Positions, orders, deals and stop-loss orders carry it as a plain
// integer; condition orders and the payloads as this enumeration.
enum class OpenOffset { open, close, closeToday };

// Market or limit order: "M" / "L".
enum class PriceType { marketPrice, limitPrice };

// How long a server-held order stays valid: 0 for the trading day, 2 until cancelled (1 is not a
// value).
enum class TradeTimeCondition { tradingDay, perpetual };

// The price that triggers a stop-loss order: "M" / "L" / "N". No empty value: fields of this
// type are optional.
enum class TriggerType { marketPrice, limitPrice, lastPrice };

// How many lots a condition order's stop-loss / take-profit orders when the position is
// insufficient: 1 / 2 / 3.
enum class DealControlCondition { control1, control2, control3 };

// Price >= or <= the trigger price: 1 / 2.
enum class TriggerCondition { greaterThanOrEqual, lessThanOrEqual };

// Which market price a condition compares: "N" / "B1" / "S1".
enum class TriggerConditionPriceType { lastPrice, bid1, ask1 };

// The rows of the condition-order dialog's "控制方式：" in their order, and their texts.
inline constexpr std::array allDealControlConditions{
    DealControlCondition::control1, DealControlCondition::control2, DealControlCondition::control3};
std::string_view title(DealControlCondition c);

// The trigger price types in their order, and their names: "最新价", "买一价", "卖一价".
inline constexpr std::array allTriggerConditionPriceTypes{TriggerConditionPriceType::lastPrice,
                                                          TriggerConditionPriceType::bid1,
                                                          TriggerConditionPriceType::ask1};
std::string_view displayName(TriggerConditionPriceType t);

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<Direction> {
    static constexpr std::array values{std::pair{Direction::buy, "B"},
                                       std::pair{Direction::sell, "S"}};
};
template <>
struct EmptyValue<Direction> {
    static Direction get() { return Direction::buy; }
};

template <>
struct WireValues<OpenOffset> {
    static constexpr std::array values{std::pair{OpenOffset::open, 1},
                                       std::pair{OpenOffset::close, 2},
                                       std::pair{OpenOffset::closeToday, 3}};
};
template <>
struct EmptyValue<OpenOffset> {
    static OpenOffset get() { return OpenOffset::open; }
};

template <>
struct WireValues<PriceType> {
    static constexpr std::array values{std::pair{PriceType::marketPrice, "M"},
                                       std::pair{PriceType::limitPrice, "L"}};
};
template <>
struct EmptyValue<PriceType> {
    static PriceType get() { return PriceType::limitPrice; }
};

template <>
struct WireValues<TradeTimeCondition> {
    static constexpr std::array values{std::pair{TradeTimeCondition::tradingDay, 0},
                                       std::pair{TradeTimeCondition::perpetual, 2}};
};
template <>
struct EmptyValue<TradeTimeCondition> {
    static TradeTimeCondition get() { return TradeTimeCondition::tradingDay; }
};

template <>
struct WireValues<TriggerType> {
    static constexpr std::array values{std::pair{TriggerType::marketPrice, "M"},
                                       std::pair{TriggerType::limitPrice, "L"},
                                       std::pair{TriggerType::lastPrice, "N"}};
};

template <>
struct WireValues<DealControlCondition> {
    static constexpr std::array values{std::pair{DealControlCondition::control1, 1},
                                       std::pair{DealControlCondition::control2, 2},
                                       std::pair{DealControlCondition::control3, 3}};
};
template <>
struct EmptyValue<DealControlCondition> {
    static DealControlCondition get() { return DealControlCondition::control2; }
};

template <>
struct WireValues<TriggerCondition> {
    static constexpr std::array values{std::pair{TriggerCondition::greaterThanOrEqual, 1},
                                       std::pair{TriggerCondition::lessThanOrEqual, 2}};
};
template <>
struct EmptyValue<TriggerCondition> {
    static TriggerCondition get() { return TriggerCondition::greaterThanOrEqual; }
};

template <>
struct WireValues<TriggerConditionPriceType> {
    static constexpr std::array values{std::pair{TriggerConditionPriceType::lastPrice, "N"},
                                       std::pair{TriggerConditionPriceType::bid1, "B1"},
                                       std::pair{TriggerConditionPriceType::ask1, "S1"}};
};
template <>
struct EmptyValue<TriggerConditionPriceType> {
    static TriggerConditionPriceType get() { return TriggerConditionPriceType::lastPrice; }
};

}  // namespace fc::json
