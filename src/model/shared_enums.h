#pragma once

// Small enumerations that screens, chart tools and stored settings share. The app's own integer
// enumerations take their position as raw value; json::fromWire gives nothing out of range.

#include <array>
#include <string_view>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// State of a line being drawn on a chart.
enum class DrawLineStatus { drawing, await, finish };

// Trade kind of a chart order line.
enum class TradeType { openShort, openLong, closeShort, closeLong };

// Kind of line on a chart.
enum class DrawLineType {
    warning,
    conditionOrder,
    stopLoss,
    positionLine,
    pendingLine,
    analysisLine
};

// Role of a button of the chart drawing panels.
enum class DrawButtonType { save, delete_, add };

// Direction shown by the buy/sell switch.
enum class TradeDirection { none, buy, sell };

// The price term an order is prefilled with; the raw value is also the text shown.
enum class PlaceOrderPriceTerm { counterPrice, marketPrice, lastPrice, overPrice };

inline constexpr std::array allPlaceOrderPriceTerms{
    PlaceOrderPriceTerm::counterPrice, PlaceOrderPriceTerm::marketPrice,
    PlaceOrderPriceTerm::lastPrice, PlaceOrderPriceTerm::overPrice};

// The buttons a screen can put on the right of its navigation bar; each "...Select" case is the
// selected form of the case before it.
enum class NavButtonType {
    optional,
    optionalSelect,
    set,
    draw,
    search,
    order,
    stopLossOpen,
    stopLossOpenSelect,
    reload,
    lighting,
    cycle,
    analysis,
    analysisSelect,
    lineOrder,
    lineOrderSelect,
    priceWarning,
    priceWarningSelect,
    lineSwitch,
};

// The name of the button's image in the app's image assets.
std::string_view imageName(NavButtonType type);

// A column of the quote list; stored in the keyed form {"latest":{}}.
enum class QuoteTitleType { name, latest, upsAndDowns, changePercent, volume, position };

std::string_view title(QuoteTitleType type);

// A kind of notice for which the user sets sound and vibration; stored in the keyed form.
enum class ReminderType { order, deal, withdrawal, priceTrigger };

std::string_view title(ReminderType type);

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<DrawLineStatus> {
    static constexpr std::array values{std::pair{DrawLineStatus::drawing, 0},
                                       std::pair{DrawLineStatus::await, 1},
                                       std::pair{DrawLineStatus::finish, 2}};
};

template <>
struct WireValues<TradeType> {
    static constexpr std::array values{
        std::pair{TradeType::openShort, 0}, std::pair{TradeType::openLong, 1},
        std::pair{TradeType::closeShort, 2}, std::pair{TradeType::closeLong, 3}};
};

template <>
struct WireValues<DrawLineType> {
    static constexpr std::array values{
        std::pair{DrawLineType::warning, 0},     std::pair{DrawLineType::conditionOrder, 1},
        std::pair{DrawLineType::stopLoss, 2},    std::pair{DrawLineType::positionLine, 3},
        std::pair{DrawLineType::pendingLine, 4}, std::pair{DrawLineType::analysisLine, 5}};
};

template <>
struct WireValues<DrawButtonType> {
    static constexpr std::array values{std::pair{DrawButtonType::save, 0},
                                       std::pair{DrawButtonType::delete_, 1},
                                       std::pair{DrawButtonType::add, 2}};
};

template <>
struct WireValues<TradeDirection> {
    static constexpr std::array values{std::pair{TradeDirection::none, 0},
                                       std::pair{TradeDirection::buy, 1},
                                       std::pair{TradeDirection::sell, 2}};
};

template <>
struct WireValues<PlaceOrderPriceTerm> {
    static constexpr std::array values{std::pair{PlaceOrderPriceTerm::counterPrice, "对手价"},
                                       std::pair{PlaceOrderPriceTerm::marketPrice, "市价"},
                                       std::pair{PlaceOrderPriceTerm::lastPrice, "最新价"},
                                       std::pair{PlaceOrderPriceTerm::overPrice, "超价"}};
};

template <>
struct CaseNames<QuoteTitleType> {
    static constexpr std::array values{std::pair{QuoteTitleType::name, "name"},
                                       std::pair{QuoteTitleType::latest, "latest"},
                                       std::pair{QuoteTitleType::upsAndDowns, "upsAndDowns"},
                                       std::pair{QuoteTitleType::changePercent, "changePercent"},
                                       std::pair{QuoteTitleType::volume, "volume"},
                                       std::pair{QuoteTitleType::position, "position"}};
};

template <>
struct CaseNames<ReminderType> {
    static constexpr std::array values{std::pair{ReminderType::order, "order"},
                                       std::pair{ReminderType::deal, "deal"},
                                       std::pair{ReminderType::withdrawal, "withdrawal"},
                                       std::pair{ReminderType::priceTrigger, "priceTrigger"}};
};

}  // namespace fc::json
