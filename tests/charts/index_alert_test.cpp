/*
 * Checks the legend text and colours that IndexAlert writes into a combined chart. The table tests
 * run each case against a new chart, read the legend back through legendOf and compare it, entry
 * by entry and in order, with strings such as "K:0.13@1". Values are first passed in directly,
 * which pins down rounding, titles and N/A. The last test instead hands over whole indicator
 * results with a bar number, so the lookup of that bar's value is covered too. One test between
 * them reuses a single chart to show which calls must leave an existing legend alone.
 */
#include "charts/index_alert.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chartstyle/chart_colors.h"

namespace fc {
namespace {

using ui::chart::CombinedChart;
using Chart = IndexAlert::Chart;

// The legend as "text@k" items, k the palette number of the text's colour.
std::vector<std::string> legendOf(const CombinedChart& chart) {
    std::vector<std::string> out;
    for (const auto& e : chart.legend().entries()) {
        // Stays 0 when the colour matches none of the nine palette entries. No expected legend
        // contains "@0", so an entry in a foreign colour fails the comparison.
        int k = 0;
        // Stops at the first match, so if two palette numbers shared a colour the lower one would
        // be reported.
        for (int i = 1; i <= 9; ++i) {
            if (e.labelColor == ChartColors::common(i)) {
                k = i;
                break;
            }
        }
        out.push_back(e.label + "@" + std::to_string(k));
    }
    return out;
}

using Strings = std::vector<std::string>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(IndexAlertTest, FixedShapeLegends) {
    // The titles echo whichever list is passed: the KDJ case reuses the MACD list and so expects
    // "KDJ(12,26,9)".
    const std::vector<int> macd{12, 26, 9}, rsi{6, 12}, one{14}, three{6, 12, 24}, psy{12, 6},
        cr{26, 5, 10, 20}, dma{10, 50, 10}, sar{4, 2, 20}, boll{26, 26, 2}, bbi{3, 6, 12, 24};
    // The lower band is left unset on purpose: the BOLL case expects "B:N/A" for it while the
    // other two bands still show their numbers.
    BOLLBody bollRecord;
    bollRecord.mid = 10;
    bollRecord.upper = 12.345;
    // `name` is printed when a case fails, `build` makes the one call under test, and `legend` is
    // the complete expected result, so an extra entry fails as well as a missing one.
    struct Case {
        const char* name;
        std::function<void(Chart&)> build;
        Strings legend;
    };
    // The title takes colour 9 and the values after it take 1, 9, 3 and 4 in turn. The ties are
    // exact in binary, so they really test the rounding: 0.125 must give 0.13 and 1234.5 must give
    // 1235, where rounding half to even would give 0.12 and 1234.
    const Case cases[] = {
        {"MACD",
         [&](Chart& c) { IndexAlert::setMACDLegend(c, macd, 2, 1.234, -0.5, 3.4681); },
         {"MACD(12,26,9)@9", "DIFF:1.23@1", "DEA:-0.50@9", "STICK:3.47@3"}},
        {"precision 0 means 2",
         [&](Chart& c) { IndexAlert::setRSILegend(c, rsi, 0, 55.5, 60); },
         {"RSI(6,12)@9", "RSI1:55.50@1", "RSI2:60.00@9"}},
        {"ties away from zero",
         [&](Chart& c) { IndexAlert::setKDLegend(c, 2, 0.125, -0.125); },
         {"KD(9,3,3)@9", "K:0.13@1", "D:-0.13@9"}},
        {"KD named by its parameters",
         [&](Chart& c) {
             // With a list in front of the precision the title takes its numbers. The shorter call
             // in the case above passes none and expects 9,3,3.
             IndexAlert::setKDLegend(c, std::vector{5, 2, 2}, 2, 1, 2);
         },
         {"KD(5,2,2)@9", "K:1.00@1", "D:2.00@9"}},
        {"KDJ",
         [&](Chart& c) { IndexAlert::setKDJLegend(c, macd, 3, 1, 2, 3); },
         {"KDJ(12,26,9)@9", "K:1.000@1", "D:2.000@9", "J:3.000@3"}},
        {"CJL with the volume",
         [&](Chart& c) { IndexAlert::setCJLLegend(c, true, 1234.5); },
         {"CJL@9", "VOL:1235@1"}},
        {"CJL alone", [&](Chart& c) { IndexAlert::setCJLLegend(c, false, 1234.5); }, {"CJL@9"}},
        {"OBV",
         [&](Chart& c) { IndexAlert::setOBVLegend(c, 2, 15000.5); },
         {"OBV@9", "15000.50@1"}},
        {"WR",
         [&](Chart& c) { IndexAlert::setWRLegend(c, one, 2, -20); },
         {"WR(14)@9", "WR:-20.00@1"}},
        {"CCI",
         [&](Chart& c) { IndexAlert::setCCILegend(c, one, 1, 105.55); },
         {"CCI(14)@9", "CCI:105.6@1"}},
        {"BIAS",
         [&](Chart& c) { IndexAlert::setBIASLegend(c, three, 2, 1, -2, 3); },
         {"BIAS(6,12,24)@9", "BIAS1:1.00@1", "BIAS2:-2.00@9", "BIAS3:3.00@3"}},
        {"PSY",
         [&](Chart& c) { IndexAlert::setPSYLegend(c, psy, 2, 50, 45); },
         {"PSY(12,6)@9", "PSY:50.00@1", "PSYMA:45.00@9"}},
        {"CR: the bare value first",
         [&](Chart& c) { IndexAlert::setCRLegend(c, cr, 2, 1.1, 1.2, 1.3, 1.4); },
         {"CR(26,5,10,20)@9", "1.10@1", "MA1:1.20@9", "MA2:1.30@3", "MA3:1.40@4"}},
        {"DMA",
         [&](Chart& c) { IndexAlert::setDMALegend(c, dma, 2, 0.5, -0.25); },
         {"DMA(10,50,10)@9", "DDD:0.50@1", "AMA:-0.25@9"}},
        {"SAR",
         [&](Chart& c) { IndexAlert::setSARLegend(c, 2, sar, false, 3501); },
         {"SAR(4,2,20)@9", "3501.00@1"}},
        {"SAR missing",
         [&](Chart& c) { IndexAlert::setSARLegend(c, 2, sar, true, 3501); },
         {"SAR(4,2,20)@9", "N/A@1"}},
        {"BOLL: an absent field",
         [&](Chart& c) { IndexAlert::setBOLLLegend(c, bollRecord, 2, boll, false); },
         {"BOLL(26,26,2)@9", "M:10.00@1", "T:12.35@9", "B:N/A@3"}},
        {"BOLL missing",
         [&](Chart& c) { IndexAlert::setBOLLLegend(c, bollRecord, 2, boll, true); },
         {"BOLL(26,26,2)@9", "M:N/A@1", "T:N/A@9", "B:N/A@3"}},
        {"BBI",
         [&](Chart& c) { IndexAlert::setBBILegend(c, 2, bbi, false, 3.5); },
         {"BBI(3,6,12,24)@9", "3.50@1"}},
        {"BBI without parameters",
         [&](Chart& c) { IndexAlert::setBBILegend(c, 2, {}, false, 3.5); },
         {"BBI()@9", "3.50@1"}},
        // A bar without a value (a window without range, a zero divisor) is N/A, never a number.
        {"no value",
         [&](Chart& c) { IndexAlert::setWRLegend(c, one, 2, std::nullopt); },
         {"WR(14)@9", "WR:N/A@1"}},
        {"not a number",
         [&](Chart& c) { IndexAlert::setBIASLegend(c, three, 2, kNaN, INFINITY, std::nullopt); },
         {"BIAS(6,12,24)@9", "BIAS1:N/A@1", "BIAS2:N/A@9", "BIAS3:N/A@3"}},
    };
    for (const Case& c : cases) {
        // A new chart for each case, so entries left by an earlier one can neither hide nor cause
        // a failure.
        CombinedChart chart;
        c.build(chart);
        EXPECT_EQ(legendOf(chart), c.legend) << c.name;
    }
}

// Unlike the legends above, the MA and EXPMA ones have no title: each entry carries its own
// period, and the MA colours run 1, 2, 3.
TEST(IndexAlertTest, AverageLinesAndPUBU) {
    const std::vector<int> ma{5, 10, 20};
    // ma2 stays unset, so the first MA case covers both an absent average and a zero one. With the
    // missing flag on, even ma3 must read N/A although the record holds it.
    MABody record;
    record.ma1 = 0;  // "0.00": written N/A
    record.ma3 = 3510.256;
    struct Case {
        const char* name;
        std::function<void(Chart&)> build;
        Strings legend;
    };
    // The same zero as ma1 above, but at three decimals it is expected as "0.000", not N/A.
    EXPMABody ema;
    ema.ema1 = 0;
    // Only the first and last lines have values, so the four between must read N/A and a value
    // landing under the wrong label would show.
    PUBUBody pubu;
    pubu.pubu1 = 1;
    pubu.pubu6 = 6;
    const std::vector<int> pubuParams{4, 6, 9, 13, 18, 24};
    const Case cases[] = {
        {"MA",
         [&](Chart& c) { IndexAlert::setMALegend(c, record, 2, ma, false); },
         {"MA5:N/A@1", "MA10:N/A@2", "MA20:3510.26@3"}},
        {"MA missing",
         [&](Chart& c) { IndexAlert::setMALegend(c, record, 2, ma, true); },
         {"MA5:N/A@1", "MA10:N/A@2", "MA20:N/A@3"}},
        {"EXPMA: a zero shows at three decimals",
         [&](Chart& c) { IndexAlert::setEXPMALegend(c, ema, 3, {{5}}, false); },
         {"EMA5:0.000@1"}},
        {"PUBU",
         [&](Chart& c) { IndexAlert::setPUBULegend(c, pubu, 1, pubuParams, false); },
         {"PUBU(4,6,9,13,18,24)@9", "PB1:1.0@1", "PB2:N/A@2", "PB3:N/A@3", "PB4:N/A@4", "PB5:N/A@5",
          "PB6:6.0@6"}},
    };
    for (const Case& c : cases) {
        CombinedChart chart;
        c.build(chart);
        EXPECT_EQ(legendOf(chart), c.legend) << c.name;
    }
}

TEST(IndexAlertTest, AnEmptyParameterListKeepsThePreviousLegend) {
    CombinedChart chart;
    // Gives the chart something to lose: on an empty legend, a call that wrongly cleared it would
    // go unnoticed.
    IndexAlert::setCJLLegend(chart, false, 1);
    const Strings before = legendOf(chart);
    // Not every indicator behaves this way: BBI with an empty list still writes its legend, titled
    // "BBI()".
    IndexAlert::setMACDLegend(chart, {}, 2, 1, 2, 3);
    IndexAlert::setWRLegend(chart, {}, 2, 1);
    IndexAlert::setPSYLegend(chart, {}, 2, 1, 2);
    IndexAlert::setMALegend(chart, MABody{}, 2, {}, false);
    IndexAlert::setPUBULegend(chart, PUBUBody{}, 2, {}, false);
    IndexAlert::setSARLegend(chart, 2, {}, false, 1);
    // One comparison covers all six calls, so a failure here does not tell which of them touched
    // the legend.
    EXPECT_EQ(legendOf(chart), before);
}

TEST(IndexAlertTest, KLineLegendsShowTheValuesOfTheBarTheyName) {
    // Ten bars. SAR starts at bar 1 and BBI at bar 7: by position, bar 8 would show the values
    // of bars 9 and (past the end) nothing or the last one.
    IndexKLineCalculateBody trend;
    // Nine points, with bar 8 at index 7. The value carries the bar number, so 108 is right and
    // 109 would mean the lookup went by index.
    for (int x = 1; x < 10; ++x) trend.SAR.push_back({static_cast<double>(x), 100.0 + x});
    // Only three points, with bar 8 at index 1. Bar 3 comes before the first of them and must read
    // N/A.
    for (int x = 7; x < 10; ++x) trend.BBI.push_back({static_cast<double>(x), 200.0 + x});
    // MA has no bar number of its own: the index is the bar. Bar 12 lies past these ten records
    // and must give N/A.
    trend.MA.resize(10);
    trend.MA[8].ma1 = 3;
    // Four numbers whatever the indicator uses, and the titles are expected to show them all, as
    // in "WR(1,2,3,4)".
    const std::vector<int> params{1, 2, 3, 4};

    IndexMinorCalculateBody wave;
    auto macd = std::make_shared<MACDBody>();
    // Each line gets a different value at the same bar, 8, -8 and 16 at bar 8, so swapped lines
    // would be caught.
    for (int x = 0; x < 10; ++x) {
        macd->DIFF.emplace_back(x, x);
        macd->DEA.emplace_back(x, -x);
        macd->MACD.emplace_back(x, 2.0 * x);
    }
    wave.MACD = macd;
    // Ten records but only bar 8 gets a value. The WR case asks for bar 2, where the record exists
    // and its value does not.
    wave.WR.resize(10);
    wave.WR[8].wr = -50;

    IndexLiangCangCalculateBody volume;
    auto obv = std::make_shared<OBVBody>();
    // A single point for bar 8 at index 0, found only by its bar number. CJL is left unset in this
    // body, as KDJ is in `wave`, for the "not computed" cases.
    obv->obv = {{8, 77}};
    volume.OBV = obv;

    struct Case {
        const char* name;
        std::function<void(Chart&)> build;
        Strings legend;
    };
    const Case cases[] = {
        {"SAR at bar 8",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::SAR, 8, 2, params); },
         {"SAR(1,2,3,4)@9", "108.00@1"}},
        {"BBI at bar 8",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::BBI, 8, 2, params); },
         {"BBI(1,2,3,4)@9", "208.00@1"}},
        {"BBI before it starts",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::BBI, 3, 2, params); },
         {"BBI(1,2,3,4)@9", "N/A@1"}},
        {"SAR at bar 0",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::SAR, 0, 2, params); },
         {"SAR(1,2,3,4)@9", "N/A@1"}},
        {"MA at bar 8",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::MA, 8, 2, {{5}}); },
         {"MA5:3.00@1"}},
        {"MA past the last bar",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::MA, 12, 2, {{5}}); },
         {"MA5:N/A@1"}},
        {"BOLL without records",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, IndicatorType::BOLL, 8, 2, params); },
         {"BOLL(1,2,3,4)@9", "M:N/A@1", "T:N/A@9", "B:N/A@3"}},
        {"no trend indicator",
         [&](Chart& c) { IndexAlert::setTrendLegend(c, trend, std::nullopt, 8, 2, params); },
         {}},
        {"MACD at bar 8",
         [&](Chart& c) { IndexAlert::setWaveLegend(c, wave, IndicatorType::MACD, 8, 2, params); },
         {"MACD(1,2,3,4)@9", "DIFF:8.00@1", "DEA:-8.00@9", "STICK:16.00@3"}},
        {"WR without a value",
         [&](Chart& c) { IndexAlert::setWaveLegend(c, wave, IndicatorType::WR, 2, 2, params); },
         {"WR(1,2,3,4)@9", "WR:N/A@1"}},
        {"KDJ not computed",
         [&](Chart& c) { IndexAlert::setWaveLegend(c, wave, IndicatorType::KDJ, 8, 2, params); },
         {"KDJ(1,2,3,4)@9", "K:N/A@1", "D:N/A@9", "J:N/A@3"}},
        {"OBV at bar 8",
         [&](Chart& c) { IndexAlert::setVolumeLegend(c, volume, IndicatorType::OBV, 8, 2); },
         {"OBV@9", "77.00@1"}},
        {"CJL not computed",
         [&](Chart& c) { IndexAlert::setVolumeLegend(c, volume, IndicatorType::CJL, 8, 2); },
         {"CJL@9", "VOL:N/A@1"}},
    };
    for (const Case& c : cases) {
        CombinedChart chart;
        // Every case has to replace this entry. It matters most for "no trend indicator", whose
        // expected legend is empty: without the entry, a call that did nothing would pass.
        chart.legend().setCustom({{"before"}});
        c.build(chart);
        EXPECT_EQ(legendOf(chart), c.legend) << c.name;
    }
}

}  // namespace
}  // namespace fc
