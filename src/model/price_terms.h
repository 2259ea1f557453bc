#pragma once

// The price-term words: what a price field may hold instead of a number. The price keyboard
// writes them, its "+" and "-" step from a term's current price, and the order screens give
// each its price. The one list of them.

#include <algorithm>
#include <array>
#include <string_view>

namespace fc::price_terms {

inline constexpr std::string_view counter = "对手价";  // the other side's best price
inline constexpr std::string_view ask = "卖一价";
inline constexpr std::string_view bid = "买一价";
inline constexpr std::string_view over = "超价";  // the last price some ticks beyond
inline constexpr std::string_view market = "市价";
inline constexpr std::string_view last = "最新价";
inline constexpr std::string_view fast = "快速价";     // one tick inside the best prices
inline constexpr std::string_view trigger = "触发价";  // the condition orders' trigger price

// Every word, in the order the keyboard tests a field against them.
inline constexpr std::array<std::string_view, 8> all = {counter, ask,  bid,  over,
                                                        market,  last, fast, trigger};
// The words an order's price may be (all but the trigger price).
inline constexpr std::array<std::string_view, 7> order = {counter, ask,  bid,   last,
                                                          fast,    over, market};

// Whether `text` is one of `all`.
constexpr bool isTerm(std::string_view text) {
    return std::find(all.begin(), all.end(), text) != all.end();
}
// Whether `text` is one of `order`.
constexpr bool isOrderTerm(std::string_view text) {
    return std::find(order.begin(), order.end(), text) != order.end();
}

}  // namespace fc::price_terms
