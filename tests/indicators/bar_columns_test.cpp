#include "indicators/bar_columns.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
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

}  // namespace
}  // namespace fc
