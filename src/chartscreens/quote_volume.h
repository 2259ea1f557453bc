#pragma once

// The lots a chart page adds to its newest bar for a batch of quotes: the growth of each
// contract's cumulative volume since the quote remembered for it.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "model/quote.h"
#include "store/global.h"

namespace fc {

// Contract code to the last quote counted, with its trading day (the chart stores' time-line and
// K-line quotes).
using RememberedQuotes = std::unordered_map<std::string, RememberedQuote>;

// Where the trading day of a quote comes from.
class QuoteTradingDay {
public:
    // Every quote belongs to `day` (a page's current trading day; empty when unknown).
    static QuoteTradingDay fixed(std::string day);
    // The day of `productCode`'s trading calendar that holds the quote's time (a night session
    // belongs to the next day); empty without a readable time or a calendar entry. The calendar
    // outlives the value.
    static QuoteTradingDay byTime(std::string productCode, const TradingCalendar* calendar);

    // The day of `quote`; `before` is the quote remembered for its contract, if any.
    std::string of(const RspQuote& quote, const RememberedQuote* before) const;

private:
    bool fixed_ = true;
    std::string value_;  // the day, or the product code
    const TradingCalendar* calendar_ = nullptr;
};

// The growth of the cumulative volume `ts` over `batch`, against the quote remembered per
// contract code in `remembered` (which then holds the batch's last quote of each code). A quote
// with nothing remembered, or whose remembered quote is of another trading day or has the larger
// `ts`, adds nothing and starts the count again; so the result is never negative. A quote that
// bars counted from (`countFrom`) already hold adds nothing and leaves the count where it is.
// Sums are held within 64 bits.
std::int64_t batchVolume(std::span<const RspQuote> batch, RememberedQuotes& remembered,
                         const QuoteTradingDay& tradingDay);

// After fresh history of `contractCode`: its bars hold every trade up to now, so the next batch
// counts from its own first quote, not from one remembered before the page last closed.
void forgetQuote(RememberedQuotes& remembered, const std::string& contractCode);

// After fresh history of `contractCode` whose bars of the trading day `tradingDay` hold `traded`
// lots (the day's volume when the market answered): the next quote counts from there, so what
// traded between the answer and that quote is not lost.
void countFrom(RememberedQuotes& remembered, const std::string& contractCode, std::int64_t traded,
               std::string tradingDay);

// Whether the bars `remembered` counts from already hold `quote`: a quote of their trading day,
// heard while they were on their way, with no more volume than they hold.
bool heldByBars(const RememberedQuotes& remembered, const RspQuote& quote,
                const QuoteTradingDay& tradingDay);

}  // namespace fc
