/*
 * Fills in a place-order request for the current user and turns a contract's cached quote into the
 * price text that a market order carries.
 */
#include "model/order_payloads.h"

#include <algorithm>

#include "intl/number_text.h"
#include "model/env.h"

namespace fc {

PlaceOrderPayload::PlaceOrderPayload(std::string contractId, Direction direction,
                                     OpenOffset openOffset, std::string price, std::int64_t volume,
                                     PriceType priceType, std::int64_t stopProfitLoss,
                                     std::int64_t stopLossPoint, std::int64_t stopProfitPoint)
    : contractId(std::move(contractId)),
      direction(direction),
      openOffset(openOffset),
      price(std::move(price)),
      volume(volume),
      priceType(priceType),
      stopProfitLoss(stopProfitLoss),
      stopLossPoint(stopLossPoint),
      stopProfitPoint(stopProfitPoint) {
    // Read once, at construction: a payload kept across a change of login still carries the
    // earlier user's id.
    if (auto user = Env::userInfo()) userId = user->userId;
}

std::string marketPriceText(const std::string& contractCode, const DataCache& cache) {
    const RspQuote* quote = cache.quote(contractCode);
    if (!quote) return "0";
    // The server's `py` is not bounded; clamp before rounding so that the formatter does not
    // round a second time.
    auto decimals = static_cast<int>(std::clamp<std::int64_t>(quote->py, 0, kMaxFractionDigits));
    // With `lp` 3500.5, a `py` of 0 gives "3501" and a `py` of 2 gives "3500.50"; a negative `py`
    // counts as 0.
    Decimal price = Decimal::fromDouble(quote->lp).rounded(decimals);
    return formatNumber(price, decimals, decimals);
}

}  // namespace fc
