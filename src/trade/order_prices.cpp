/*
 * Works out the texts of the buy, sell and close lines from the price field's text and the quote.
 * updateOrderPrices picks the rule: a term copies quote prices, crosses them or computes new ones,
 * and a number is copied as typed. Computed prices pass through offeredPrice and fixedPriceText,
 * which bound them and turn a missing price into "--"; copied texts skip both. Where a rule finds
 * nothing to compute from, the line keeps its former text.
 */
#include "trade/order_prices.h"

#include <algorithm>

#include "intl/number_text.h"
#include "model/shared_enums.h"
#include "trade/trade_list_rows.h"

namespace fc {
namespace {

bool isPositive(const Decimal& value) {
    return !value.isNaN() && value > Decimal();
}

// A worked-out price of a line: within the day's limits, "--" when it is no price.
std::string workedOutText(const Decimal& price, const PriceTermInputs& in) {
    return fixedPriceText(offeredPrice(price, in.limits), in.precisions);
}

void copyTerm(const std::string& price, OrderPriceLines& lines) {
    lines.buy = price;
    lines.sell = price;
    lines.setClose(price);
}

// Buys one tick above the bid, sells one tick below the ask, and closes overpricePoint ticks past
// the last price. With bid 3850, ask 3852, last 3851, tick 1 and 20 points, buy is 3851, sell is
// 3851, and a long position closes at 3831, a short one at 3871, if the day's limits allow.
void fastPrices(const PriceTermInputs& in, OrderPriceLines& lines) {
    const auto& q = in.quote;
    if (in.tick.isNaN()) {
        // Without a tick there is no fast price at all, not the last term's.
        copyTerm(std::string(kNoPriceText), lines);
        return;
    }
    // Unlike a missing tick, a missing bid or ask leaves all three lines as they were.
    if (q.ask == kNoPriceText || q.bid == kNoPriceText) return;
    if (const Decimal bid = makeDecimalNumber(q.bid); !bid.isNaN()) {
        lines.buy = workedOutText(bid + in.tick, in);
    }
    if (const Decimal ask = makeDecimalNumber(q.ask); !ask.isNaN()) {
        lines.sell = workedOutText(ask - in.tick, in);
    }
    if (!in.position) return;
    // Only the close line needs the last price; without one, buy and sell are already written and
    // close stays as it was.
    const Decimal last = makeDecimalNumber(q.last);
    if (last.isNaN()) return;
    const Decimal distance = in.tick * Decimal::fromInt(in.overpricePoint);
    lines.setClose(
        workedOutText(*in.position == Direction::buy ? last - distance : last + distance, in));
}

void overPrices(const PriceTermInputs& in, OrderPriceLines& lines) {
    const auto& q = in.quote;
    if (q.last == kNoPriceText) return;
    const Decimal last = makeDecimalNumber(q.last);
    if (last.isNaN()) return;
    // With last 3850, tick 0.5 and 20 points the step is 10: buy is 3860 and sell 3840. A day's
    // upper limit of 3855 would bring buy down to 3855.
    const Decimal step = in.tick * Decimal::fromInt(in.overpricePoint);
    lines.buy = workedOutText(last + step, in);
    lines.sell = workedOutText(last - step, in);
    // A long position closes by selling, a short one by buying; "--" when that price is none.
    if (in.position) lines.setClose(*in.position == Direction::buy ? lines.sell : lines.buy);
}

}  // namespace

Decimal offeredPrice(const Decimal& price, const DayLimits& limits) {
    // Not a number is passed on before the comparisons below, which could not order it.
    if (price.isNaN()) return price;
    Decimal bounded = price;
    if (limits.up > 0) bounded = std::min(bounded, Decimal::fromDouble(limits.up));
    // The lower limit is applied last: with limits 4000 and 3600, a price of 4010 becomes 4000 and
    // one of 3590 becomes 3600. A limit that is not positive is skipped.
    if (limits.down > 0) bounded = std::max(bounded, Decimal::fromDouble(limits.down));
    return isPositive(bounded) ? bounded : Decimal::nan();
}

void OrderPriceLines::setClose(std::string_view text) {
    // The no-position text holds against every write made here, so a caller that learns of a
    // position must assign `close` directly before a price can appear in it.
    if (close == kNoPositionText) return;
    close.assign(text);
}

void updateOrderPrices(std::string_view text, const PriceTermInputs& in, OrderPriceLines& lines) {
    const auto& q = in.quote;
    const bool withPosition = in.position.has_value();
    if (text == price_terms::last) {
        copyTerm(q.last, lines);
    } else if (text == price_terms::ask) {
        copyTerm(q.ask, lines);
    } else if (text == price_terms::bid) {
        copyTerm(q.bid, lines);
    } else if (text == price_terms::counter) {
        // Each side trades at the other side's price: with ask 3851 and bid 3850, buy shows 3851
        // and sell 3850. Closing a short buys at 3851, closing a long sells at 3850.
        lines.buy = q.ask;
        if (withPosition && *in.position == Direction::sell) lines.setClose(q.ask);
        lines.sell = q.bid;
        if (withPosition && *in.position == Direction::buy) lines.setClose(q.bid);
    } else if (text == price_terms::fast) {
        fastPrices(in, lines);
    } else if (text == price_terms::over) {
        overPrices(in, lines);
    } else if (text == price_terms::market) {
        copyTerm(std::string(price_terms::market), lines);
    } else if (!makeDecimalNumber(text).isNaN()) {
        // A typed number, exactly as typed: "3850." stays so until editing ends.
        copyTerm(std::string(text), lines);
    } else {
        // Neither a number nor a word (an emptied field, "."): no price to trade at.
        copyTerm(std::string(kNoPriceText), lines);
    }
}

Decimal priceForTerm(std::string_view term, const ShownQuote& quote, const OrderPriceLines& lines) {
    // Tested before the other terms because under this word the buy line holds the word itself,
    // not a number.
    if (term == price_terms::market) return makeDecimalNumber(quote.last);
    if (price_terms::isOrderTerm(term)) return makeDecimalNumber(lines.buy);
    return Decimal::nan();
}

std::string defaultPriceTerm(const std::optional<std::string>& setting) {
    // The four words a default may be are the wire texts of the price terms.
    const auto term = setting ? json::fromWire<PlaceOrderPriceTerm>(*setting) : std::nullopt;
    return std::string(json::toWire(term.value_or(PlaceOrderPriceTerm::marketPrice)));
}

std::optional<std::string> normalizedPrice(std::string_view text, const Decimal& tick,
                                           std::int64_t precisions) {
    Decimal value = makeDecimalNumber(text);
    if (value.isNaN()) return std::nullopt;
    // With tick 0.5, 3850.3 is 7700.6 ticks, which rounds to 7701 and gives 3850.5. The test for a
    // positive tick also keeps the division from meeting zero.
    if (isPositive(tick)) value = (value / tick).rounded(0) * tick;
    return fixedPriceText(value, precisions);
}

std::string fixedPriceText(const Decimal& value, std::int64_t precisions) {
    return value.isNaN() ? std::string(kNoPriceText) : fixedText(value, precisions);
}

}  // namespace fc
