/*
 * Feeds KLineAlertView one bar at a time and compares the texts and colour names it leaves in its
 * rows. candle() and quoteWith() build the input; panels made with true go through updateKLine,
 * those made with false through updateTimeLine. Each panel is reused within its test, so a later
 * expectation also covers what an earlier call left behind.
 */
#include "charts/kline_alert_view.h"

#include <gtest/gtest.h>

#include <limits>

namespace fc {
namespace {

using Row = KLineAlertView::Row;

TimeLineBody candle(const char* time, double open, double high, double low, double close,
                    std::int64_t volume) {
    TimeLineBody b;
    b.time = time;
    b.openPrice = open;
    b.highPrice = high;
    b.lowPrice = low;
    b.closePrice = close;
    b.volume = volume;
    return b;
}

// py sets how many decimals the rows show: with 1 the price 10.23 reads "10.2", with 0 the average
// 3510.5 reads "3511".
RspQuote quoteWith(std::int64_t py) {
    RspQuote q;
    q.py = py;
    q.lp = 10.4;
    return q;
}

TEST(KLineAlertView, CandleTextsAgainstThePreviousClose) {
    KLineAlertView panel(true);
    const TimeLineBody previous = candle("2024-03-07 00:00:00", 9.8, 10.2, 9.7, 10.0, 5);
    const TimeLineBody bar = candle("2024-03-08 00:00:00", 9.9, 10.6, 9.8, 10.5, 1200);
    panel.updateKLine(bar, previous, 10.23, false, quoteWith(1), {1, KlineCycleUnit::day, true});
    EXPECT_EQ(panel.price.text, "10.2");
    EXPECT_EQ(panel.time.text, "2024-03-08");
    EXPECT_EQ(panel.latestPrice, (Row{"9.9", "c.fall"}));  // open below the previous close
    EXPECT_EQ(panel.avg, (Row{"10.6", "c.rise"}));
    EXPECT_EQ(panel.label1, (Row{"9.8", "c.fall"}));
    EXPECT_EQ(panel.label2, (Row{"10.5", "c.rise"}));
    EXPECT_EQ(panel.chg, (Row{"0.5", "c.rise"}));
    EXPECT_EQ(panel.gain, (Row{"5.00%", "c.rise"}));  // 0.5 of 10.0
    EXPECT_EQ(panel.volume, (Row{"1200", "c.main"}));

    // A live refresh keeps the price row; the first bar has no change; no quote: 3 decimals.
    panel.updateKLine(bar, TimeLineBody{}, 0, true, std::nullopt, {1, KlineCycleUnit::day, true});
    EXPECT_EQ(panel.price.text, "10.2");
    EXPECT_EQ(panel.chg.text, "0.000");
    EXPECT_EQ(panel.gain.text, "0.00%");
    // The same open of 9.9 was c.fall against the close of 10.0; with an empty previous bar there
    // is nothing to fall below.
    EXPECT_EQ(panel.latestPrice, (Row{"9.900", "c.rise"}));
}

TEST(KLineAlertView, DateFormFollowsTheCycle) {
    struct Case {
        KlineCycleUnit unit;
        const char* time;
        const char* shown;
    };
    // The panel is shared by all cases, so the unreadable time of the last one must also clear the
    // "2024" left by the year before it.
    const Case cases[] = {
        {KlineCycleUnit::day, "2024-03-08 00:00:00", "2024-03-08"},
        {KlineCycleUnit::minute, "2024-03-08 09:35:00", "03/08 09:35"},
        {KlineCycleUnit::second, "2024-03-08 09:35:30", "03/08 09:35:30"},
        {KlineCycleUnit::year, "2024-01-01 00:00:00", "2024"},
        {KlineCycleUnit::minute, "not a time", ""},
    };
    KLineAlertView panel(true);
    for (const Case& c : cases) {
        panel.updateKLine(candle(c.time, 1, 1, 1, 1, 0), {}, 0, false, std::nullopt,
                          {1, c.unit, true});
        EXPECT_EQ(panel.time.text, c.shown) << c.time;
    }
}

TEST(KLineAlertView, MinuteTextsAgainstTheReferencePrice) {
    KLineAlertView panel(false);
    TimeLineBody minute = candle("2024-03-08 21:05:00", 0, 0, 0, 3520, 120);
    minute.avgPrice = 3510.5;
    minute.pslp = 3500;
    minute.tr = 88000;
    TimeLineBody before;
    before.volume = 150;
    // The change is taken from pslp, not from the 3521 passed in: 3520 - 3500 = 20, and 20 / 3500
    // = 0.57%. The num row is the volume less that of the bar before, 120 - 150 = -30.
    panel.updateTimeLine(minute, before, 3521, false, quoteWith(0));
    EXPECT_EQ(panel.time.text, "21:05");
    EXPECT_EQ(panel.latestPrice.text, "3520");
    EXPECT_EQ(panel.avg.text, "3511");
    EXPECT_EQ(panel.chg.text, "20");
    EXPECT_EQ(panel.gain.text, "0.57%");
    EXPECT_EQ(panel.totalNum.text, "88000");
    EXPECT_EQ(panel.num, (Row{"-30", "c.fall"}));

    minute.pslp.reset();
    // 120 minus the smallest 64-bit number does not fit, so the difference has to stop at the
    // largest one instead of wrapping to a negative.
    before.volume = std::numeric_limits<std::int64_t>::min();
    panel.updateTimeLine(minute, before, 0, true, std::nullopt);
    EXPECT_EQ(panel.chg.text, "0.000");
    EXPECT_EQ(panel.gain.text, "0.00%");
    EXPECT_EQ(panel.num.text, std::to_string(std::numeric_limits<std::int64_t>::max()));
    minute.time.reset();
    // One bar serves as both arguments, which makes the volume difference 0 and its colour c.flat.
    // A missing time reads "--", unlike an unreadable one in updateKLine.
    panel.updateTimeLine(minute, minute, 0, true, std::nullopt);
    EXPECT_EQ(panel.time.text, "--");
    EXPECT_EQ(panel.num, (Row{"0", "c.flat"}));
}

}  // namespace
}  // namespace fc
