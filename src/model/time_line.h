#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fc {

// One bar: a minute point of the time line or a candle of a K-line chart of any period. Every
// field may hold no value; the charts and the indicators decide what an absent value means.
struct TimeLineBody {
    std::optional<double> avgPrice{};  // average price up to this bar (the time line's average line)
    std::optional<double> closePrice{};  // closing (last) price of the bar
    std::optional<double> highPrice{};
    std::optional<double> lowPrice{};
    std::optional<double> openPrice{};
    std::optional<std::string> date{};  // trading date, "yyyy-MM-dd"
    std::optional<std::string> time{};  // "yyyy-MM-dd HH:mm:ss" once kept by a chart screen
    std::optional<std::int64_t> volume{};
    std::optional<std::int64_t> count{};
    std::optional<double> pslp{};  // previous settlement price
    std::optional<std::int64_t> tr{};  // open interest

    friend bool operator==(const TimeLineBody&, const TimeLineBody&) = default;
};

}  // namespace fc
