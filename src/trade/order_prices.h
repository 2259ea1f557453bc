#pragma once

// The prices the trade tab's order buttons show above their titles, worked out from the price
// field's text (a number or a price-term word), the quote box as shown and the held position.
// The buttons send exactly these texts, so these rules decide the prices of the orders. Free of
// Qt; texts in and texts out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "model/price_terms.h"
#include "model/trade_enums.h"

namespace fc {

// A price line that has no price.
inline constexpr std::string_view kNoPriceText = "--";
// The close line while there is no position of the contract.
inline constexpr std::string_view kNoPositionText = "无仓位";

// The quote box's prices as shown (without their prefixes), "--" while none came.
struct ShownQuote {
    std::string last{kNoPriceText};
    std::string ask{kNoPriceText};
    std::string bid{kNoPriceText};
};

// The day's limit prices of a contract as its quote gives them; a limit of 0 or below is none.
struct DayLimits {
    double up = 0;    // 涨停
    double down = 0;  // 跌停
};

// A price worked out for an order as it may be offered: past one of the day's limits it is that
// limit, and a price of zero or below is none (not a number).
Decimal offeredPrice(const Decimal& price, const DayLimits& limits);

// What the terms are worked out from.
struct PriceTermInputs {
    ShownQuote quote;
    DayLimits limits;
    Decimal tick = Decimal::nan();  // the contract's tick size
    std::int64_t precisions = 0;    // the contract's decimals
    std::int64_t overpricePoint = 20;
    // The side of the position the close button acts on; none without one (or without a side).
    std::optional<Direction> position;
};

// The three price lines: buy (买多), sell (卖空) and close (平仓).
struct OrderPriceLines {
    std::string buy{kNoPriceText};
    std::string sell{kNoPriceText};
    std::string close{kNoPositionText};

    // Writes the close line, unless it shows that there is no position.
    void setClose(std::string_view text);
    friend bool operator==(const OrderPriceLines&, const OrderPriceLines&) = default;
};

// The lines for the price field's text `text`, after a key, a quote or a change of position. A
// number is shown as typed on all three lines (the buttons follow each key); a term word gives
// each line its price from the quote, a worked-out one never past the day's limits; any other text
// (empty, ".") shows "--" on all three.
void updateOrderPrices(std::string_view text, const PriceTermInputs& inputs,
                       OrderPriceLines& lines);

// The price "+" and "-" step from while the field holds the word `term`: the last price for
// "市价", the buy line's price for the other words, not a number otherwise.
Decimal priceForTerm(std::string_view term, const ShownQuote& quote, const OrderPriceLines& lines);

// The term a contract switch writes into the price field: the stored default order price when
// it is one of the four words a default may be, else "市价".
std::string defaultPriceTerm(const std::optional<std::string>& setting);

// A typed price as it leaves the field: rounded to the nearest multiple of `tick` (halves away
// from zero; to `precisions` decimals alone when the tick is no positive number) and written
// with exactly `precisions` decimals. Nothing for a text that is no number.
std::optional<std::string> normalizedPrice(std::string_view text, const Decimal& tick,
                                           std::int64_t precisions);

// `value` rounded half away from zero to `precisions` decimals and written with exactly that
// many, at least one integer digit and no grouping; "--" for not a number.
std::string fixedPriceText(const Decimal& value, std::int64_t precisions);

}  // namespace fc
