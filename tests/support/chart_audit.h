#pragma once

// The chart audit: what a chart page draws, held against the market itself. The demo broker makes
// every bar it serves and every quote it pushes from one second-by-second path of prices and
// volumes; the audit keeps a twin of that market (the same seed and day), so it reads the
// market's own bars whether the broker runs now or not.
//
// For the minutes the page heard, a bar it draws is the market's: a minute may be missing, never
// added or different. A finished bar is the market's whole bar; the newest one is the market's
// bar up to the second of the last quote the page heard, price and volume. Besides those, the
// newest bar may be one the page's once-a-second tick opened at the end of the bar before while
// the quote was live, not yet traded in: flat at the close before it, volume 0. Every figure the
// page works from its bars (each indicator of each chart) is what the same charts work from the
// market's bars; a cross-hair, its read-out and the legends name one bar.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/app_clock.h"
#include "broker/market.h"
#include "store/pref.h"

namespace broker {
class ReferenceData;
}

namespace fc {
class KLineView;
class TimeLineView;
}  // namespace fc

namespace fc::testing {

class ChartAudit {
public:
    // The market of the demo broker started with `seed` at `start`.
    ChartAudit(std::uint64_t seed, TimePoint start);
    ~ChartAudit();
    ChartAudit(const ChartAudit&) = delete;
    ChartAudit& operator=(const ChartAudit&) = delete;

    // Fails the test with every bar the K-line chart `chart` of `code` draws that the market did
    // not make, every figure worked from them that the market's bars do not give, and a
    // cross-hair, read-out or legend that names another bar. The page's quote was live up to
    // `liveUntil` (now while the market link is up). `page` names the page in the findings.
    // Cycles of a day and longer are not read.
    void expectKLineAsMarket(const std::string& page, const std::string& code, KLineView& chart,
                             Preferences prefs, TimePoint liveUntil);
    // The same of the time line `chart` of `code`: each minute of the current trading day it
    // holds (its last price and volume) is the market's minute, up to the last quote it heard,
    // or the newest minute its tick opened while the quote was live.
    void expectTimeLineAsMarket(const std::string& page, const std::string& code,
                                const TimeLineView& chart, TimePoint liveUntil);

    // The market's bars of `seconds` length of the trading day that holds `start`, with what
    // traded before `until`: the one that starts at `start`, none when the market has none.
    std::optional<broker::Bar> marketBar(const std::string& code, broker::SysSeconds start,
                                         int seconds, broker::SysSeconds until);

    // Whether the market trades `code` at some second from `from` to `to` (a minute at a time).
    bool tradesBetween(const std::string& code, broker::SysSeconds from, broker::SysSeconds to);

private:
    std::unique_ptr<broker::ReferenceData> reference_;
    std::unique_ptr<broker::Market> market_;
    // The bars of one trading day, by contract, day, length and end.
    std::map<std::tuple<std::string, broker::SysDays, int, broker::SysSeconds>,
             std::map<broker::SysSeconds, broker::Bar>>
        days_;
    // The chart that works the market's figures, made on first use.
    std::unique_ptr<KLineView> twin_;
};

}  // namespace fc::testing
