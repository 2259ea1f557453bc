/*
 * Pins the axis ranges that IndexRange sets on a CombinedChart for intraday prices, intraday sub
 * charts, candles, volume and wave indicators. The tests are tables: a case gets a new chart, runs
 * one update on bars or indicator results built in the test, and then compares the minimum and
 * maximum of both axes with fixed numbers. One table presets the axes first, to show that input
 * without usable values leaves them alone. The chart's count of data changes tells whether an
 * update went through or stopped early.
 */
#include "indicator_charts/index_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace fc {
namespace {

using ui::chart::CombinedChart;

// Open equals the low and close equals the high, so the body fills the whole candle and the two
// arguments are the only prices a range can pick up.
TimeLineBody candle(double low, double high) {
    TimeLineBody bar;
    bar.openPrice = low;
    bar.closePrice = high;
    bar.lowPrice = low;
    bar.highPrice = high;
    return bar;
}

// Sets only the average and the close, the two prices the intraday range is taken from here.
// Either can be absent, and the cases below also use 0 for a price that must not count.
TimeLineBody minute(std::optional<double> avg, std::optional<double> close) {
    TimeLineBody bar;
    bar.avgPrice = avg;
    bar.closePrice = close;
    return bar;
}

// Both axes must carry the same range. The comparison has a tolerance because the margins come
// from floating-point products.
void expectAxes(const CombinedChart& chart, double min, double max, const char* name) {
    EXPECT_NEAR(chart.leftAxis().axisMinimum(), min, 1e-9) << name;
    EXPECT_NEAR(chart.leftAxis().axisMaximum(), max, 1e-9) << name;
    EXPECT_NEAR(chart.rightAxis().axisMinimum(), min, 1e-9) << name;
    EXPECT_NEAR(chart.rightAxis().axisMaximum(), max, 1e-9) << name;
}

// Presets both axes to a range that an operation that changes nothing leaves behind.
void presetAxes(CombinedChart& chart) {
    for (auto* axis : {&chart.leftAxis(), &chart.rightAxis()}) {
        axis->setAxisMinimum(-123);
        axis->setAxisMaximum(456);
    }
}

TEST(IndexRangeTest, TimeLinePriceIsSymmetricAroundTheReference) {
    // The third bar has no average and a close of 0. Taken as a price, that 0 would pull the
    // minimum from 99 down to 0.
    const std::vector<TimeLineBody> day{minute(100, 99), minute(101, 102), minute(std::nullopt, 0)};
    struct Case {
        const char* name;
        std::vector<TimeLineBody> bars;
        double reference;
        double leftMin, leftMax, rightMin, rightMax;
    };
    // Without a reference the right axis is measured from the middle of the widened range, here
    // 100.50015.
    const double r0 = (98.9901 + 102.0102) / 2;
    // With reference 100 the prices run from 99 to 102, so the larger distance, 2, counts on both
    // sides and gives 98 to 102. The margins follow: 98 * 0.9999 = 97.9902 and 102 * 1.0001 =
    // 102.0102. The right axis holds the same ends as fractions of the reference: (97.9902 - 100)
    // / 100 = -0.020098. Without bars the margins apply twice to the reference: 100 * 0.9999 *
    // 0.9999 = 99.980001.
    const Case cases[] = {
        {"reference 100", day, 100, 97.9902, 102.0102, -0.020098, 0.020102},
        {"no reference: the middle", day, 0, 98.9901, 102.0102, (98.9901 - r0) / r0,
         (102.0102 - r0) / r0},
        {"no bars: widened twice", {}, 100, 99.980001, 100.020001, -0.00019999, 0.00020001},
        // A day whose bars carry no price: as a day without bars, not from min 999999999999 to 0.
        {"no price",
         {minute(std::nullopt, 0), minute(0, std::nullopt)},
         100,
         99.980001,
         100.020001,
         -0.00019999,
         0.00020001},
    };
    for (const Case& c : cases) {
        CombinedChart chart;
        chart.leftAxis().addLimitLine({});
        IndexRange::updateTimeLinePriceAxis(chart, c.bars, c.reference);
        EXPECT_NEAR(chart.leftAxis().axisMinimum(), c.leftMin, 1e-9) << c.name;
        EXPECT_NEAR(chart.leftAxis().axisMaximum(), c.leftMax, 1e-9) << c.name;
        EXPECT_NEAR(chart.rightAxis().axisMinimum(), c.rightMin, 1e-9) << c.name;
        EXPECT_NEAR(chart.rightAxis().axisMaximum(), c.rightMax, 1e-9) << c.name;
        auto lines = chart.leftAxis().limitLines();
        // A wrong size has to end the test here, because the next checks index both lines.
        ASSERT_EQ(lines.size(), 2u) << c.name;  // the earlier line is gone
        EXPECT_DOUBLE_EQ(lines[0].limit, chart.leftAxis().axisMinimum());
        EXPECT_DOUBLE_EQ(lines[1].limit, chart.leftAxis().axisMaximum());
        EXPECT_EQ(lines[0].lineWidth, 0.5);
        EXPECT_TRUE(lines[0].lineDashLengths.empty());
        EXPECT_EQ(chart.dataChangeCount(), 1u);
    }

    // Without reference and price the range sits around half the sentinel, the right way up.
    CombinedChart chart;
    IndexRange::updateTimeLinePriceAxis(chart, {}, 0);
    EXPECT_LT(chart.leftAxis().axisMinimum(), chart.leftAxis().axisMaximum());
    EXPECT_LT(chart.rightAxis().axisMinimum(), chart.rightAxis().axisMaximum());
}

TEST(IndexRangeTest, TimeLineSubChartOverTheWholeDay) {
    auto macd = std::make_shared<MACDBody>();
    // The extremes come from different series, -5 from DIFF and 3 from DEA, so all of them have to
    // be read. The NaN in MACD must not spread into either end.
    macd->DIFF = {{0, -5}, {1, 2}};
    macd->DEA = {{0, 1}, {1, 3}};
    macd->MACD = {{0, -1}, {1, std::numeric_limits<double>::quiet_NaN()}};
    auto cjl = std::make_shared<CJLBody>();
    cjl->volume = {{0, 300}, {1, 1200}};
    auto flatKD = std::make_shared<KDBody>();
    flatKD->k = {{0, 0}};

    IndexCalculateBody holder;
    holder.MACD = macd;
    holder.CJL = cjl;
    holder.KD = flatKD;
    struct Case {
        IntradayType type;
        double min, max;
    };
    // CJL starts at 0 although its smallest volume is 300, and ends at 1200 * 1.0001 = 1200.12. KD
    // holds only a 0 and RSI has no body in the holder; both give the range of -1 to 1 with the
    // margins applied.
    for (const Case& c :
         {Case{IntradayType::MACD, -4.999, 3.0003}, Case{IntradayType::CJL, 0, 1200.12},
          Case{IntradayType::KD, -0.9998, 1.0001}, Case{IntradayType::RSI, -0.9998, 1.0001}}) {
        CombinedChart chart;
        IndexRange::updateTimeLineIndexAxis(chart, holder, c.type);
        expectAxes(chart, c.min, c.max, "time-line sub chart");
        EXPECT_FALSE(chart.rightAxis().enabled);
    }
}

// 10 candles from 3500 to 3520 (bar i: low 3500 + i, high 3511 + i, the last one high 3520).
IndexKLineCalculateBody klineHolder() {
    IndexKLineCalculateBody h;
    for (int i = 0; i < 10; ++i) h.kModels.push_back(candle(3500 + i, std::min(3511 + i, 3520)));
    return h;
}

TEST(IndexRangeTest, MainChartRangeFromCandlesAndTheTrendIndicator) {
    IndexKLineCalculateBody flat;
    // Equal lows and highs leave no span to take a margin from, yet the axis still needs some
    // height.
    for (int i = 0; i < 5; ++i) flat.kModels.push_back(candle(10.0, 10.0));
    IndexKLineCalculateBody narrow;
    for (int i = 0; i < 5; ++i) narrow.kModels.push_back(candle(3519, 3520));

    IndexKLineCalculateBody ma = klineHolder();
    ma.MA.resize(10);
    for (auto& r : ma.MA) r.ma1 = 3510;
    ma.MA[3].ma1.reset();  // a bar without a value keeps the MA low in play
    // Only the second line goes below the candles, so reading ma1 alone would miss this low.
    ma.MA[4].ma2 = 3495;
    IndexKLineCalculateBody maHigh = klineHolder();
    maHigh.MA.resize(10);
    for (auto& r : maHigh.MA) r.ma1 = 3510;
    // Only bar 9 rises above the candles. Windows ending at 8 and at 9 therefore show that the
    // last index belongs to the window.
    maHigh.MA[9].ma1 = 3530;

    // SAR and BBI start after the first bar: a window is read by x. By position, bars 0 ... 4
    // would reach the values of bars 5 ... 7 (far outside the candles).
    IndexKLineCalculateBody late = klineHolder();
    for (int x = 3; x < 10; ++x) {
        // 3495 lies below the lowest candle, 3500, so the window 0 to 4 also shows that the
        // indicator is read at all.
        double v = x <= 4 ? 3495 : 9000;
        late.SAR.push_back({static_cast<double>(x), v});
        late.BBI.push_back({static_cast<double>(x), v});
        BOLLBody b;
        b.x = x;
        b.mid = v;
        late.BOLL.push_back(b);
        PUBUBody p;
        p.x = x;
        p.pubu1 = v;
        late.PUBU.push_back(p);
    }

    struct Case {
        const char* name;
        const IndexKLineCalculateBody* holder;
        std::ptrdiff_t low, high;
        std::optional<IndicatorType> type;
        int precision;
        double min, max;
    };
    // For the wider spans the minimum drops by a tenth of the span and is rounded down, then the
    // maximum rises by a tenth of its distance to that new minimum and is rounded up. Candles from
    // 3500 to 3520 give 3500 - 2 = 3498, then 3520 + 2.2 = 3522.2, so 3523. With an MA of 3530 the
    // ends are 3500 - 3 = 3497 and 3530 + 3.3 = 3533.3, so 3534.
    const Case cases[] = {
        {"candles only: the maximum's margin from 3520 - 3498", &ma, 0, 9, std::nullopt, 0, 3498,
         3523},
        {"a trend type of no use here", &ma, 0, 9, IndicatorType::MACD, 0, 3498, 3523},
        {"a span of 1", &narrow, 0, 4, std::nullopt, 0, 3517, 3521},
        {"flat at 2 decimals", &flat, 0, 4, std::nullopt, 2, 9.98, 10.02},
        {"MA inside the candles", &maHigh, 0, 8, IndicatorType::MA, 0, 3498, 3522},
        {"MA above the candles", &maHigh, 0, 9, IndicatorType::MA, 0, 3497, 3534},
        {"MA below the candles, a bar without value in the window", &ma, 0, 9, IndicatorType::MA, 0,
         3492, 3523},
        {"SAR by x", &late, 0, 4, IndicatorType::SAR, 0, 3493, 3518},
        {"BBI by x", &late, 0, 4, IndicatorType::BBI, 0, 3493, 3518},
        {"BOLL by x", &late, 0, 4, IndicatorType::BOLL, 0, 3493, 3518},
        {"PUBU by x", &late, 0, 4, IndicatorType::PUBU, 0, 3493, 3518},
        {"window past the last bar", &ma, 8, 20, std::nullopt, 0, 3506, 3522},
    };
    for (const Case& c : cases) {
        CombinedChart chart;
        IndexRange::updateMainChartRange(chart, *c.holder, c.low, c.high, c.type, c.precision);
        expectAxes(chart, c.min, c.max, c.name);
        EXPECT_EQ(chart.dataChangeCount(), 1u) << c.name;
    }
}

TEST(IndexRangeTest, KLineChartsWithoutValuesKeepTheirRange) {
    IndexKLineCalculateBody zeros;
    zeros.kModels.assign(5, candle(0, 0));
    // These candles have real prices, so in the cases that use them only the window can be the
    // reason that nothing changes.
    IndexKLineCalculateBody candles = klineHolder();
    IndexLiangCangCalculateBody volume;
    volume.CJL = std::make_shared<CJLBody>();  // no bars
    IndexMinorCalculateBody wave;
    wave.WR.resize(5);  // zero range everywhere: no WR value
    wave.CR.resize(5);  // before the CR series starts
    auto rsi = std::make_shared<RSIBody>();
    rsi->rsi7 = {{0, 0}, {1, 0}};
    wave.RSI = rsi;

    struct Case {
        const char* name;
        std::function<void(CombinedChart&)> call;
    };
    const Case cases[] = {
        {"prices all 0",
         [&](CombinedChart& c) {
             IndexRange::updateMainChartRange(c, zeros, 0, 4, std::nullopt, 0);
         }},
        {"window beyond the bars",
         [&](CombinedChart& c) {
             IndexRange::updateMainChartRange(c, candles, 20, 30, std::nullopt, 0);
         }},
        {"one visible position",
         [&](CombinedChart& c) { IndexRange::updateMainChartRange(c, candles, 3, 3, {}, 0); }},
        {"no volume",
         [&](CombinedChart& c) {
             IndexRange::updateVolumeChartRange(c, volume, 0, 4, IndicatorType::CJL);
         }},
        {"no OBV body",
         [&](CombinedChart& c) {
             IndexRange::updateVolumeChartRange(c, volume, 0, 4, IndicatorType::OBV);
         }},
        {"no WR value",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 4, IndicatorType::WR);
         }},
        {"no CR value",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 4, IndicatorType::CR);
         }},
        {"RSI all 0",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 4, IndicatorType::RSI);
         }},
        {"no MACD body",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 4, IndicatorType::MACD);
         }},
    };
    for (const Case& c : cases) {
        CombinedChart chart;
        presetAxes(chart);
        c.call(chart);
        expectAxes(chart, -123, 456, c.name);
        // No data change may be reported either: an update without values stops before it notifies
        // the chart.
        EXPECT_EQ(chart.dataChangeCount(), 0u) << c.name;
    }
}

TEST(IndexRangeTest, VolumeAndWaveChartsGrowOutwardWhateverTheSigns) {
    IndexLiangCangCalculateBody volume;
    auto obv = std::make_shared<OBVBody>();
    // The 5000 sits at bar 3, just outside the window 0 to 2, and would take over the maximum if
    // it were read.
    obv->obv = {{0, -50}, {1, 200}, {2, 100}, {3, 5000}};
    volume.OBV = obv;
    auto cjl = std::make_shared<CJLBody>();
    cjl->volume = {{0, 300}, {1, 1200}, {2, 700}};
    volume.CJL = cjl;

    IndexMinorCalculateBody wave;
    auto kdj = std::make_shared<KDJBody>();
    kdj->k = {{0, -8}, {1, -2}};
    kdj->d = {{0, -3}, {1, -4}};
    // The infinity must be skipped, or the maximum would not be the -2 from k.
    kdj->j = {{0, -5}, {1, std::numeric_limits<double>::infinity()}};
    wave.KDJ = kdj;
    wave.WR.resize(4);
    wave.WR[2].wr = -80;  // the others have no value (a window without range)
    wave.WR[3].wr = -20;
    wave.BIAS.resize(4);  // the first two bars come before the series
    wave.BIAS[2].bias1 = 1.5;
    wave.BIAS[3].bias1 = 2.5;
    wave.BIAS[3].bias2 = 3.0;

    struct Case {
        const char* name;
        std::function<void(CombinedChart&)> call;
        double min, max;
    };
    // Each end moves away from the values, so the factor depends on its sign: 200 * 1.0001 =
    // 200.02 and -50 * 1.0001 = -50.005, but 300 * 0.9998 = 299.94 and -2 * 0.9998 = -1.9996.
    const Case cases[] = {
        {"OBV",
         [&](CombinedChart& c) {
             IndexRange::updateVolumeChartRange(c, volume, 0, 2, IndicatorType::OBV);
         },
         -50.005, 200.02},
        {"CJL: the smallest volume, not 0",
         [&](CombinedChart& c) {
             IndexRange::updateVolumeChartRange(c, volume, 0, 2, IndicatorType::CJL);
         },
         299.94, 1200.12},
        {"all negative",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 1, IndicatorType::KDJ);
         },
         -8.0008, -1.9996},
        {"WR values only",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 3, IndicatorType::WR);
         },
         -80.008, -19.996},
        {"BIAS records with values only",
         [&](CombinedChart& c) {
             IndexRange::updateWaveChartRange(c, wave, 0, 3, IndicatorType::BIAS);
         },
         1.4997, 3.0003},
    };
    for (const Case& c : cases) {
        CombinedChart chart;
        c.call(chart);
        expectAxes(chart, c.min, c.max, c.name);
    }
}

}  // namespace
}  // namespace fc
