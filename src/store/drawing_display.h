#pragma once

// The kinds of drawings the chart screens can show or hide, and the stored show/hide setting of
// each (a JSON list under the preference "drawing.display").

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The raw value is also the settings row title; JSON is the raw value.
enum class DrawingDisplayItem { analysisLine, orderLine, stopLossLine, positionLine, pendingLine };

// The five items in order.
std::span<const DrawingDisplayItem> allDrawingDisplayItems();

// {"item":"持仓线","state":1}: both keys required, "item" one of the five texts, "state" an
// integer (1 shows the item's drawings, 0 hides them).
struct DrawingDisplaySetting {
    DrawingDisplayItem item = DrawingDisplayItem::analysisLine;
    std::int64_t state = 1;

    friend bool operator==(const DrawingDisplaySetting&, const DrawingDisplaySetting&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("item", &DrawingDisplaySetting::item),
                      required("state", &DrawingDisplaySetting::state));
    }
};

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<DrawingDisplayItem> {
    static constexpr std::array values{std::pair{DrawingDisplayItem::analysisLine, "画线分析"},
                                       std::pair{DrawingDisplayItem::orderLine, "画线下单"},
                                       std::pair{DrawingDisplayItem::stopLossLine, "止损止盈线"},
                                       std::pair{DrawingDisplayItem::positionLine, "持仓线"},
                                       std::pair{DrawingDisplayItem::pendingLine, "挂单线"}};
};

}  // namespace fc::json
