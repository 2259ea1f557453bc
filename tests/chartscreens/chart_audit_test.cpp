// The chart audit on a K-line chart given bars by hand, against the market of the demo broker's
// first day: the market's own bars pass, with the figures worked from them; a volume unlike the
// market's, a bar the tick opened with the quote lost, a bar in a break and a read-out that names
// another bar than its line are found.

#include "support/chart_audit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "broker/reference_data.h"
#include "charts/kline_view.h"
#include "support/demo_broker_thread.h"
#include "support/screen_fixture.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

constexpr const char* kCode = "rb2702";

class ChartAuditTest : public testing::ScreenFixture {
protected:
    // The market's minutes from 10:00 on, the last one up to 10:04:59.
    void SetUp() override {
        ScreenFixture::SetUp();
        const auto start = broker::marketTime(
            broker::SysDays(std::chrono::year(2026) / std::chrono::December / 15), 10 * 60);
        for (int minute = 0; minute < 5; ++minute) {
            const auto at = start + std::chrono::minutes(minute);
            const auto bar = audit.marketBar(kCode, at, 60, heard + 1s);
            ASSERT_TRUE(bar);
            bars.push_back(shownAs(at, *bar));
        }
    }
    // The market's bar starting `at` as a page shows it.
    static TimeLineBody shownAs(broker::SysSeconds at, const broker::Bar& bar) {
        TimeLineBody body;
        body.time = broker::dateTimeText(at);
        body.openPrice = bar.open;
        body.highPrice = bar.high;
        body.lowPrice = bar.low;
        body.closePrice = bar.close;
        body.volume = bar.volume;
        return body;
    }
    // The chart of `shown` with the quote heard at `quoteAt`, audited with the quote live up to
    // `live`.
    void check(const std::vector<TimeLineBody>& shown, broker::SysSeconds quoteAt,
               broker::SysSeconds live, const std::function<void(KLineView&)>& then = {}) {
        RspQuote quote;
        quote.cd = kCode;
        quote.lp = *shown.back().closePrice;
        quote.time = broker::dateTimeText(quoteAt) + ".000";
        KLineView chart(context().prefs(), quote);
        chart.resize(360, 500);
        chart.show();
        chart.cycleModel = KlineCycleModel{1, KlineCycleUnit::minute, true};
        chart.setIndicators(IndicatorChoice{IndicatorType::MA, {5, 10}},
                            IndicatorChoice{IndicatorType::CJL, {}},
                            IndicatorChoice{IndicatorType::MACD, {12, 26, 9}});
        chart.reloadModels(shown, true);
        processUntilIdle();
        if (then) then(chart);
        audit.expectKLineAsMarket("K线", kCode, chart, context().prefs(), live);
    }
    // A flat bar at the close of the newest, opened at 10:05.
    std::vector<TimeLineBody> withOpenedBar(const char* at = "2026-12-15 10:05:00") const {
        auto shown = bars;
        TimeLineBody flat = shown.back();
        flat.time = at;
        flat.openPrice = flat.highPrice = flat.lowPrice = flat.closePrice;
        flat.volume = 0;
        shown.push_back(flat);
        return shown;
    }

    // Whether `run` reports a finding that contains `text` (its findings are kept from the test).
    static bool finds(const std::function<void()>& run, const std::string& text) {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            run();
        }
        for (int i = 0; i < results.size(); ++i)
            if (std::string(results.GetTestPartResult(i).message()).find(text) != std::string::npos)
                return true;
        return false;
    }

    testing::ChartAudit audit{11, testing::kDemoStart};
    const broker::SysSeconds heard =
        broker::marketTime(broker::SysDays(std::chrono::year(2026) / std::chrono::December / 15),
                           10 * 60 + 4) +
        59s;
    std::vector<TimeLineBody> bars;
};

TEST_F(ChartAuditTest, TheMarketsBarsPass) {
    check(bars, heard, heard);
    // The bar the tick opened at the end of 10:04 with the quote live, before a quote of 10:05.
    check(withOpenedBar(), heard, heard + 1s);
}

// The market's newest bar asked for again holds what traded up to its answer: a few seconds past
// the last quote heard, but not past now.
TEST_F(ChartAuditTest, ANewestBarAnsweredPastTheLastQuoteIsTheMarketsUpToNow) {
    const auto opened = heard + 1s;
    const auto bar = audit.marketBar(kCode, opened, 60, opened + 3s);
    ASSERT_TRUE(bar);
    auto shown = bars;
    shown.push_back(shownAs(opened, *bar));
    check(shown, opened, opened + 2s);
    EXPECT_TRUE(finds([&] { check(shown, opened, opened); }, "the market's"));
}

TEST_F(ChartAuditTest, BarsTheMarketDidNotMakeAreFound) {
    const struct {
        const char* what;
        std::vector<TimeLineBody> shown;
        broker::SysSeconds live;
        const char* found;
    } cases[] = {
        {"a volume of more than was traded",
         [&] {
             auto shown = bars;
             shown.back().volume = *shown.back().volume + 60;
             return shown;
         }(),
         heard, "the market's"},
        {"a bar the tick opened with the quote lost", withOpenedBar(), heard,
         "opened with the quote not live"},
        {"a bar in the 10:15 break", withOpenedBar("2026-12-15 10:16:00"), heard + 12min,
         "at a time the market made no bar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(finds([&] { check(c.shown, heard, c.live); }, c.found));
    }
}

// A cross-hair's read-out names the bar under its line; here it is read on one bar while the
// line stands on another.
TEST_F(ChartAuditTest, ACrossHairReadingAnotherBarIsFound) {
    EXPECT_TRUE(finds(
        [&] {
            check(bars, heard, heard, [](KLineView& chart) {
                chart.showCrossHair(chart.mainWidget().width() / 2.0);
                if (chart.crossHairShown()) chart.mainChart().highlighted->x += 1;
            });
        },
        "its line at x"));
}

}  // namespace
}  // namespace fc
