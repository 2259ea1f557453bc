#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The four-digit operation codes of the trade socket. Encoded, compared and hashed by their wire
// value (the enumeration's order is the table's).
enum class TradeCode {
    subAccount,              // "2001" fund account of the logged-in user
    placeOrder,              // "2500"
    cancelOrder,             // "2501"
    closeSpecifiedPosition,  // "2502"
    intradayOrders,          // "3000" orders of the day
    positions,               // "3001"
    dealsInfo,               // "3002" deals
    conditionOrders,         // "3003"
    stopLossOrders,          // "3004" stop-loss / take-profit orders
    userMessages,            // "4000"
    updateContracts,         // "7000" the contract tables must be reloaded
};

// Every code, in table order.
const std::array<TradeCode, 11>& allTradeCodes();

// The wire value, e.g. "2500".
std::string_view rawValue(TradeCode code);
// The code of a wire value; nothing unless the text is exactly one of them.
std::optional<TradeCode> tradeCodeFromRaw(std::string_view raw);
// The short Chinese title written in the trade socket's log lines.
std::string_view title(TradeCode code);

}  // namespace fc

template <>
struct fc::json::WireValues<fc::TradeCode> {
    static constexpr std::array values{
        std::pair{fc::TradeCode::subAccount, "2001"},
        std::pair{fc::TradeCode::placeOrder, "2500"},
        std::pair{fc::TradeCode::cancelOrder, "2501"},
        std::pair{fc::TradeCode::closeSpecifiedPosition, "2502"},
        std::pair{fc::TradeCode::intradayOrders, "3000"},
        std::pair{fc::TradeCode::positions, "3001"},
        std::pair{fc::TradeCode::dealsInfo, "3002"},
        std::pair{fc::TradeCode::conditionOrders, "3003"},
        std::pair{fc::TradeCode::stopLossOrders, "3004"},
        std::pair{fc::TradeCode::userMessages, "4000"},
        std::pair{fc::TradeCode::updateContracts, "7000"},
    };
};
