#pragma once

// One horizontal trading line on a chart: a pending order, an open position, a condition order,
// a price warning or a stop-loss / take-profit order. The overlay that builds it, the canvas that
// edits it and the line view that draws it share one object.

#include <cstdint>
#include <optional>
#include <string>

#include "model/shared_enums.h"

namespace fc {

struct DrawLineBody {
    std::optional<std::string> orderId;  // what the line stands for; none before it is saved
    std::optional<double> price;         // the saved price
    std::optional<double> changePrice;   // the price dragged or set to and not yet saved
    std::optional<double> orderPrice;    // order price of a condition order
    std::optional<double> tickSize;      // the contract's price step
    bool isChange = false;               // an edit not yet saved
    std::optional<std::int64_t> volume;  // lots
    std::optional<TradeType> tradeType;
    std::optional<TradeDirection> direction;
    std::optional<DrawLineStatus> status;
    std::optional<DrawLineType> lineType;
    std::optional<bool> isDown;               // warning lines: the lower bound
    std::optional<bool> hasTriggerLossPrice;  // stop-loss lines of an order: its stop-loss side
    bool trailing = false;  // the stop-loss side of a trailing order: the server moves its price
};

// Whether the links a trading line's figures can come from are live: the chart's quote (the
// market link) and the trade link.
struct LinksLive {
    bool quote = true;
    bool trade = true;
    friend bool operator==(const LinksLive&, const LinksLive&) = default;
};

}  // namespace fc
