#pragma once

// The texts and colours of the rows of the trade lists, one per column (the column order of
// tradeListTitles), from one record: positions, pending orders, orders and deals, and the totals
// rows of the positions and deals lists. Free of Qt; the list screen paints them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "model/deal.h"
#include "model/order.h"
#include "model/position.h"
#include "model/trade_enums.h"
#include "net/liveness.h"
#include "trade/trade_list_columns.h"

namespace fc {

// One column of a row: its text and the named colour it is written in.
struct TradeCell {
    std::string text;
    std::string_view color = kMainColor;

    static constexpr std::string_view kMainColor = "c.main";
    // Figures kept from before their link was lost.
    static constexpr std::string_view kNotLiveColor = kOutageColor;
    friend bool operator==(const TradeCell&, const TradeCell&) = default;
};
using TradeCells = std::vector<TradeCell>;

// The columns of the positions list that the quote refresh rewrites.
inline constexpr std::size_t kProfitColumn = 2;
inline constexpr std::size_t kPriceColumn = 4;

// Number texts of the rows.
// Rounded half away from zero to `d` decimals and written with exactly `d`: "3512.50".
std::string fixedText(const Decimal& value, std::int64_t d);
// Rounded half away from zero to d + 2 decimals and written with d to d + 2: "3512.4568".
std::string rangedText(const Decimal& value, std::int64_t d);
// Rounded half away from zero to 8 decimals, without trailing zeros; "NaN" for a text that is no
// number.
std::string plain8(std::string_view text);
std::string plain8(double value);
// "c.rise" above 0, "c.fall" below, "c.flat" at 0, for a text that is no number and for NaN.
std::string_view signColor(double value);
std::string_view signColor(std::string_view text);
// "c.rise" for buy, "c.fall" for sell, "c.main" without a direction.
std::string_view directionColor(const std::optional<Direction>& direction);

// A position row: name, 多/空, floating profit (in the contract's currency, or the base currency
// with `showInBaseCurrency`), lots, current price, open price, margin. The current price is the
// record's `lastPrice`, else `quotePrice` (the cached quote's), else "-". A position whose
// contract is unknown (`contractMissing`) shows "-" as price and profit.
TradeCells positionCells(const RspPosition& p, std::optional<double> quotePrice,
                         bool contractMissing, bool showInBaseCurrency);
// The totals row of the positions list: "合计(count)", lots, profit and margin of `total`.
TradeCells positionTotalCells(const RspPosition& total, std::size_t count, bool showInBaseCurrency);

// The price of an order: "市价" for a market order, else with the commodity's decimals when its
// commodity is known (`precisions`), else plain8.
std::string orderPriceText(const RspOrder& o, std::optional<std::int64_t> precisions);
// The time of day (the last 8 characters) and the date (the first 10) of a creation time.
std::string timeOfDay(std::string_view createTime);
std::string dateOf(std::string_view createTime);

TradeCells pendingCells(const RspOrder& o, std::optional<std::int64_t> precisions);
TradeCells entrustCells(const RspOrder& o, std::optional<std::int64_t> precisions);
// A deal row; the merge style writes the average price with the commodity's decimals.
TradeCells dealCells(const RspDeal& d, RecordShowStyle style,
                     std::optional<std::int64_t> precisions);
// The totals row of the deals list: "合计(count)", volume, fee and close profit.
TradeCells dealTotalCells(const RspDeal& total, std::size_t count, RecordShowStyle style);

}  // namespace fc
