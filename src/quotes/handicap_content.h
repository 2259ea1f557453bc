#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/queue.h"
#include "model/quote.h"

namespace fc {

// `value` rounded half away from zero to `py` decimals, written with exactly that many.
std::string handicapPriceText(double value, std::int64_t py);

// One cell of the quote fields grid: its title and, once a quote was shown, its value text and
// named colour.
struct HandicapFieldCell {
    std::string title;
    std::string value;
    std::string color = "c.main";
    friend bool operator==(const HandicapFieldCell&, const HandicapFieldCell&) = default;
};
using HandicapFieldCells = std::array<HandicapFieldCell, 20>;

// The grid before any quote: titles, no values (the last five cells are blank).
HandicapFieldCells handicapFieldTitles();
// The grid after a contract change: "--" in every titled cell.
HandicapFieldCells handicapFieldPlaceholders();
// The grid for `quote`.
HandicapFieldCells handicapFields(const RspQuote& quote);

// The deal a quote stands for, given the contract's cumulative volume (`ts`) before it (none:
// not known yet): a copy whose `ls` is the lots the volume grew by. None when the volume did not
// grow (an unchanged quote pushed again, a quote between deals) or no earlier volume is known.
std::optional<RspQuote> dealOf(const RspQuote& quote, std::optional<std::int64_t> volumeBefore);

// One row of the deal tape.
struct HandicapDealRow {
    std::string time, price, priceColor, volume, volumeColor, type;
    friend bool operator==(const HandicapDealRow&, const HandicapDealRow&) = default;
};
// The newest `count` deals of `queue` (none: no deals), oldest first.
std::vector<HandicapDealRow> handicapDeals(const Queue<RspQuote>* queue, std::size_t count);
// The number of deal rows for an area `height` high with text `lineHeight` high, at most 100.
std::size_t handicapDealRowCount(double height, double lineHeight);

// One order-book row: its title ("卖5" … "买5"), price, volume, volume accumulated from the best
// level outwards, and the colour of the title and price (bid "c.rise", ask "c.fall").
struct HandicapLevelRow {
    std::string title, price = "--", volume = "--", cumulative = "--", sideColor;
    friend bool operator==(const HandicapLevelRow&, const HandicapLevelRow&) = default;
};
// The titles of `levels` levels a side (10 for 10, else 5): the asks from the deepest down, then
// the bids from the best.
std::vector<std::string> handicapLevelTitles(int levels);
// The row of `title` for `quote` (none: placeholders).
HandicapLevelRow handicapLevel(const std::string& title, const RspQuote* quote);

}  // namespace fc
