/*
 * Turns cumulative traded counts into the lots to add to a chart bar, by comparing each quote with
 * the one remembered for its code. The caller owns the map of remembered quotes and passes it to
 * each call. A batch moves the remembered quotes forward, while fresh history either plants a mark
 * to count from or erases the entry. QuoteTradingDay supplies the day of each quote, because
 * counts of different trading days are never subtracted from each other.
 */
#include "chartscreens/quote_volume.h"

#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "chartscreens/trading_day.h"
#include "intl/date_text.h"

namespace fc {

namespace {

// The trading day a quote was made on; none without a readable time or calendar entry.
std::optional<std::string> quoteTradingDay(const RspQuote& quote, const std::string& productCode,
                                           const TradingCalendar* calendar) {
    if (!calendar || quote.time.size() < 19) return std::nullopt;
    static const DateFormatter format("yyyy-MM-dd HH:mm:ss");
    auto at = format.parse(std::string_view(quote.time).substr(0, 19));
    if (!at) return std::nullopt;
    const auto days = calendar->find(productCode);
    if (days == calendar->end()) return std::nullopt;
    const auto index = tradingDayIndex(days->second, *at);
    if (!index) return std::nullopt;
    return days->second[*index].nowDate;
}

// Two times of one date, both before or both after the evening, lie in one session's trading
// day; any other pair is looked up in the calendar.
bool obviouslySameDay(std::string_view a, std::string_view b) {
    // Thirteen characters reach through the hour. Hours 09 and 14 of one date both sort before
    // "18" and match; 14 and 21 do not, so the caller turns to the calendar.
    if (a.size() < 13 || b.size() < 13 || a.substr(0, 10) != b.substr(0, 10)) return false;
    return (a.substr(11, 2) < "18") == (b.substr(11, 2) < "18");
}

std::int64_t addHeld(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<std::int64_t>::max();
    return sum;
}

}  // namespace

QuoteTradingDay QuoteTradingDay::fixed(std::string day) {
    QuoteTradingDay d;
    d.value_ = std::move(day);
    return d;
}

QuoteTradingDay QuoteTradingDay::byTime(std::string productCode, const TradingCalendar* calendar) {
    QuoteTradingDay d;
    d.fixed_ = false;
    d.value_ = std::move(productCode);
    d.calendar_ = calendar;
    return d;
}

std::string QuoteTradingDay::of(const RspQuote& quote, const RememberedQuote* before) const {
    if (fixed_) return value_;
    // Reusing the remembered day spares a parse and a calendar search for most quotes of a running
    // session.
    if (before && obviouslySameDay(before->quote.time, quote.time)) return before->tradingDay;
    return quoteTradingDay(quote, value_, calendar_).value_or("");
}

std::int64_t batchVolume(std::span<const RspQuote> batch, RememberedQuotes& remembered,
                         const QuoteTradingDay& tradingDay) {
    std::int64_t volume = 0;
    for (const RspQuote& quote : batch) {
        auto it = remembered.find(quote.cd);
        if (it == remembered.end()) {
            remembered.emplace(quote.cd, RememberedQuote{quote, tradingDay.of(quote, nullptr)});
            continue;
        }
        RememberedQuote& before = it->second;
        // Worked out before the remembered quote is overwritten below, since its time is part of
        // the comparison.
        std::string day = tradingDay.of(quote, &before);
        const bool sameDay = before.tradingDay == day;
        // A quote the bars hold adds nothing; one at just their count is the base from then.
        if (before.fromBars && sameDay && quote.ts < before.quote.ts) continue;
        // With 100 remembered, counts of 103 and 110 add 3 and 7. A following 90 adds nothing and
        // becomes the new base.
        if (sameDay && before.quote.ts <= quote.ts)
            volume = addHeld(volume, quote.ts - before.quote.ts);
        before.quote = quote;
        before.tradingDay = std::move(day);
        before.fromBars = false;
    }
    return volume;
}

void forgetQuote(RememberedQuotes& remembered, const std::string& contractCode) {
    remembered.erase(contractCode);
}

void countFrom(RememberedQuotes& remembered, const std::string& contractCode, std::int64_t traded,
               std::string tradingDay) {
    RememberedQuote mark;
    mark.quote.cd = contractCode;
    mark.quote.ts = traded;
    mark.tradingDay = std::move(tradingDay);
    // Makes batchVolume pass over lower counts of this day until a quote replaces the mark.
    mark.fromBars = true;
    remembered.insert_or_assign(contractCode, std::move(mark));
}

bool heldByBars(const RememberedQuotes& remembered, const RspQuote& quote,
                const QuoteTradingDay& tradingDay) {
    const auto it = remembered.find(quote.cd);
    // A count equal to the mark is still held by the bars.
    if (it == remembered.end() || !it->second.fromBars || quote.ts > it->second.quote.ts)
        return false;
    return tradingDay.of(quote, &it->second) == it->second.tradingDay;
}

}  // namespace fc
