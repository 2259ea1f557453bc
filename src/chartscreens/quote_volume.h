#pragma once

// The lots a chart page adds to its newest bar for a batch of quotes.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "model/quote.h"

namespace fc {

// The growth of the cumulative volume `ts` over `batch`, against the quote remembered per
// contract code in `last` (which then holds the batch's last quote of each code). The count
// restarts, adding nothing for that quote, when the remembered quote is of another trading day
// of `productCode` (by the quotes' times and the trading calendar) or has the larger `ts`; so the
// result is never negative. Sums are held within 64 bits.
std::int64_t batchVolume(std::span<const RspQuote> batch,
                         std::unordered_map<std::string, RspQuote>& last,
                         const std::string& productCode);

}  // namespace fc
