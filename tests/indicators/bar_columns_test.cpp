#include "indicators/bar_columns.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bar_series.h"

namespace fc {
namespace {

using testing::walk;

std::vector<double> copy(std::span<const double> values) {
    return {values.begin(), values.end()};
}

// What the bounds give a line folded from nothing.
std::pair<double, double> folded(const LineBounds& bounds) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    bounds.applyTo(low, high);
    return {low, high};
}

void expectSameColumns(const BarColumns& kept, const BarColumns& fresh, const std::string& name) {
    EXPECT_EQ(kept.open, fresh.open) << name;
    EXPECT_EQ(kept.high, fresh.high) << name;
    EXPECT_EQ(kept.low, fresh.low) << name;
    EXPECT_EQ(kept.close, fresh.close) << name;
    EXPECT_EQ(kept.avg, fresh.avg) << name;
    EXPECT_EQ(kept.volume, fresh.volume) << name;
    EXPECT_EQ(kept.count, fresh.count) << name;
    EXPECT_EQ(copy(kept.presentHighs()), copy(fresh.presentHighs())) << name;
    EXPECT_EQ(copy(kept.presentLows()), copy(fresh.presentLows())) << name;
    EXPECT_EQ(copy(kept.presentCloses()), copy(fresh.presentCloses())) << name;
    EXPECT_EQ(folded(kept.avgBounds()), folded(fresh.avgBounds())) << name;
    EXPECT_EQ(folded(kept.openBounds()), folded(fresh.openBounds())) << name;
    EXPECT_EQ(folded(kept.presentCloseBounds()), folded(fresh.presentCloseBounds())) << name;
}

// Columns kept from earlier bars and given the bars again after a change to the newest (a quote,
// a new bar, a price gone) are those read afresh from the new bars: the newest row and the
// bounds follow the change both ways, also where the newest bar held an extreme it has left.
TEST(BarColumnsTest, ColumnsKeptAcrossAChangeToTheNewestBarAreReadAfresh) {
    using Change = std::function<void(std::vector<TimeLineBody>&)>;
    const auto setNewest = [](double open, double close, double avg) {
        return [=](std::vector<TimeLineBody>& bars) {
            auto& bar = bars.back();
            bar.openPrice = open;
            bar.closePrice = close;
            bar.highPrice = std::max(open, close);
            bar.lowPrice = std::min(open, close);
            bar.avgPrice = avg;
            bar.volume = 7;
        };
    };
    const Change none = [](std::vector<TimeLineBody>&) {};
    struct Case {
        const char* name;
        Change before, after;
    };
    const Case cases[] = {
        {"a quote above every price", none, setNewest(3500, 9000, 9000)},
        {"a quote below every price", none, setNewest(3500, 100, 100)},
        {"highest newest bar back among the others", setNewest(9000, 9000, 9000),
         setNewest(3500, 3500, 3500)},
        {"lowest newest bar back among the others", setNewest(100, 100, 100),
         setNewest(3500, 3500, 3500)},
        {"the newest close gone", none,
         [](std::vector<TimeLineBody>& bars) { bars.back().closePrice.reset(); }},
        {"the newest close back",
         [](std::vector<TimeLineBody>& bars) { bars.back().lowPrice.reset(); },
         setNewest(3500, 3501, 3500)},
        {"a bar added", none, [](std::vector<TimeLineBody>& bars) { bars.push_back(bars.back()); }},
    };
    // The newest bar alone in its block, ending a full block, and within a longer one.
    for (std::size_t count : {1u, 5u, 1024u, 1025u, 3000u}) {
        for (const auto& c : cases) {
            auto bars = walk(count);
            c.before(bars);
            BarColumns kept(bars);
            c.after(bars);
            kept.assignNewest(bars);
            expectSameColumns(kept, BarColumns(bars), c.name + (" of " + std::to_string(count)));
        }
    }
}

// The columns say a zero may be among the present closes whenever one is, also after a change to
// the newest bar alone; they say none is only when their bounds keep every close off 0.
TEST(BarColumnsTest, TellWhetherAZeroMayBeAmongThePresentCloses) {
    using Change = std::function<void(std::vector<TimeLineBody>&)>;
    const auto closeAt = [](std::size_t i, std::optional<double> close) -> Change {
        return [=](std::vector<TimeLineBody>& bars) { bars[i].closePrice = close; };
    };
    const auto allCloses = [](double close) -> Change {
        return [=](std::vector<TimeLineBody>& bars) {
            for (auto& bar : bars) bar.closePrice = close;
        };
    };
    const Change none = [](std::vector<TimeLineBody>&) {};
    struct Case {
        const char* name;
        Change before, after;
        bool mayHoldZero;
    };
    const std::size_t count = 1500;
    const Case cases[] = {
        {"prices above 0", none, none, false},
        {"a zero close", closeAt(700, 0.0), none, true},
        {"a negative zero close", closeAt(700, -0.0), none, true},
        {"prices below 0", allCloses(-3500), none, false},
        {"prices on both sides of 0", closeAt(700, -1.0), none, true},
        {"an absent close among prices above 0", closeAt(700, std::nullopt), none, false},
        {"the newest close to 0", none, closeAt(count - 1, 0.0), true},
        {"the newest close off 0 again", closeAt(count - 1, 0.0), closeAt(count - 1, 3500), false},
    };
    for (const auto& c : cases) {
        auto bars = walk(count);
        c.before(bars);
        BarColumns kept(bars);
        c.after(bars);
        kept.assignNewest(bars);
        EXPECT_EQ(kept.presentClosesMayHoldZero(), c.mayHoldZero) << c.name << ", kept";
        EXPECT_EQ(BarColumns(bars).presentClosesMayHoldZero(), c.mayHoldZero) << c.name;
    }
}

}  // namespace
}  // namespace fc
