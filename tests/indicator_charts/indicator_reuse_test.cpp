// Recalculating into the results a chart view keeps: the same results as a fresh calculation,
// written over the kept storage, and never a change to results somebody else still shares.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "indicator_charts/boll_chart.h"
#include "indicator_charts/cjl_chart.h"
#include "indicator_charts/cr_chart.h"
#include "indicator_charts/ma_chart.h"
#include "indicator_charts/macd_chart.h"
#include "indicator_charts/pubu_chart.h"
#include "indicator_charts/sar_chart.h"
#include "indicator_charts/wr_chart.h"

namespace fc {
namespace {

// A walk of candles; every seventh bar has no close (the calculators that skip such bars count
// fewer records than bars).
std::vector<TimeLineBody> makeBars(std::size_t count, double start) {
    std::vector<TimeLineBody> out;
    double close = start;
    // The fixed start value makes each run produce the same bars, so a failure can be repeated.
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
        state = state * 1664525u + 1013904223u;
        const double open = close;
        // The remainder runs from 0 to 20, so a step lies between -5 and 5 in halves. A remainder
        // of 13, for example, moves the price by 1.5.
        close = open + static_cast<double>(static_cast<int>((state >> 16) % 21) - 10) * 0.5;
        TimeLineBody bar;
        bar.openPrice = open;
        // Bars 3, 10, 17 and so on get no close, but the walk itself goes on, and the next bar
        // opens at the price left out here. Even the 5 bars of kTiny contain one such gap.
        if (i % 7 != 3) bar.closePrice = close;
        // The extra 1 on each side keeps high and low at least 2 apart, so a bar that does not
        // move still has a range.
        bar.highPrice = std::max(open, close) + 1;
        bar.lowPrice = std::min(open, close) - 1;
        bar.avgPrice = (open + close) / 2;
        bar.volume = static_cast<std::int64_t>(100 + (state >> 20) % 50);
        out.push_back(bar);
    }
    return out;
}

// Everything a result holds, as text, so that two results compare whole.
struct Dump {
    std::ostringstream out;
    // 17 significant digits are enough to tell any two different doubles apart, so equal text
    // means equal values. Text also lets a NaN match a NaN, which == would not.
    Dump() { out.precision(17); }
    // An absent value gets its own mark, so it cannot pass for a 0.
    Dump& operator<<(const std::optional<double>& v) {
        if (v) {
            out << *v << ' ';
        } else {
            out << "- ";
        }
        return *this;
    }
    Dump& operator<<(double v) {
        out << v << ' ';
        return *this;
    }
    // The brackets keep neighbouring series apart: a point that moves from the end of one series
    // to the start of the next changes the text. The allocator is a parameter so that series with
    // a custom one fit too.
    template <class Entry, class Allocator>
    Dump& operator<<(const std::vector<Entry, Allocator>& series) {
        out << '[';
        for (const auto& e : series) out << e.x << ',' << e.y << ' ';
        out << "] ";
        return *this;
    }
};

// Goes through all lines, including those without a period in the test, so that a value left
// behind in an unused line shows up.
void put(Dump& d, const MABody& r) {
    for (std::size_t k = 0; k < MABody::kLines; ++k) d << r.field(k);
}
void put(Dump& d, const PUBUBody& r) {
    d << r.x;
    for (std::size_t k = 0; k < PUBUBody::kLines; ++k) d << r.field(k);
}
void put(Dump& d, const BOLLBody& r) {
    d << r.x << r.mid << r.upper << r.lower;
}
void put(Dump& d, const BarValue& r) {
    d << r.x << r.value;
}
void put(Dump& d, const WRBody& r) {
    d << r.wr << r.minValue << r.maxValue;
}
void put(Dump& d, const CRBody& r) {
    d << r.cr << r.ma1 << r.ma2 << r.ma3;
}

void put(Dump& d, const MALineBody& h) {
    for (std::size_t k = 0; k < MABody::kLines; ++k) d << h.line(k);
    d << h.minValue << h.maxValue;
}
void put(Dump& d, const PUBULineBody& h) {
    for (std::size_t k = 0; k < PUBUBody::kLines; ++k) d << h.line(k);
    d << h.minValue << h.maxValue;
}
void put(Dump& d, const BOLLLineBody& h) {
    d << h.midEntry << h.upperEntry << h.lowerEntry << h.minValue << h.maxValue;
}
void put(Dump& d, const SARLineBody& h) {
    d << h.sar << h.fallSar << h.riseSar << h.minValue << h.maxValue;
}
void put(Dump& d, const WRLineBody& h) {
    d << h.wr << h.minValue << h.maxValue;
}
void put(Dump& d, const CRLineBody& h) {
    d << h.psy << h.ma1 << h.ma2 << h.ma3 << h.minValue << h.maxValue;
}
// The rises and falls are dumped beside the MACD series, so an entry sorted into the wrong one of
// them is caught as well.
void put(Dump& d, const MACDBody& b) {
    d << b.DIFF << b.DEA << b.MACD << b.MACDRises << b.MACDFalls << b.minValue << b.maxValue;
}
void put(Dump& d, const CJLBody& b) {
    d << b.volume << b.volumeFalls << b.volumeRises << b.volumeFlats << b.indexs << b.minValue
      << b.maxValue;
}

// A missing holder gets a text of its own, so it differs from a holder whose series are empty.
template <class Holder>
std::string dump(const std::shared_ptr<const Holder>& holder) {
    Dump d;
    if (holder) {
        put(d, *holder);
    } else {
        d.out << "no holder";
    }
    return d.out.str();
}
// Records come first, then a bar as separator, then the holder, so one string comparison covers
// both parts of a result.
template <class Record, class Holder>
std::string dump(const RecordArray<Record>& records, const std::shared_ptr<const Holder>& holder) {
    Dump d;
    for (const auto& r : records) put(d, r);
    return d.out.str() + "| " + dump(holder);
}

const std::vector<TimeLineBody> kLong = makeBars(300, 3500);
const std::vector<TimeLineBody> kShort = makeBars(40, 120);
const std::vector<TimeLineBody> kTiny = makeBars(5, 80);

// An indicator with records and a holder: `fresh(bars)` gives the results a caller that keeps
// nothing gets, `into(work, records, holder)` writes them over kept ones.
template <class Fresh, class Into>
void checkRecordsAndHolder(Fresh fresh, Into into) {
    // Workspace, records and holder live through all the passes below, and that is what makes each
    // later pass a recalculation over old results.
    IndicatorWorkspace work;
    // decltype does not run the calculation; it only takes over the types that `fresh` returns.
    decltype(fresh(kLong).first) records;
    decltype(fresh(kLong).second) holder;
    // Captures by reference, so each call compares what records and holder contain at that moment.
    const auto expect = [&](const std::vector<TimeLineBody>& bars) {
        const auto [r, h] = fresh(bars);
        EXPECT_EQ(dump(records, holder), dump(r, h));
    };

    work.bars.assign(kLong);
    into(work, records, holder);
    expect(kLong);

    // Fewer bars over the kept results: nothing of the longer calculation is left.
    const auto* kept = holder.get();
    work.bars.assign(kShort);
    into(work, records, holder);
    expect(kShort);
    // An indicator may give no holder for one of the two inputs, and then there is no address to
    // compare. The raw pointer taken above does not count as an owner, so it does not prevent the
    // reuse it checks.
    if (holder && kept) {
        EXPECT_EQ(holder.get(), kept) << "the holder nobody else has is reused";
    }

    // A holder somebody else still has stays as it was; the next one is another.
    const auto shared = holder;
    // The text is taken before the next calculation, because afterwards it could no longer show
    // what the shared holder contained.
    const std::string before = dump(shared);
    work.bars.assign(kLong);
    into(work, records, holder);
    expect(kLong);
    EXPECT_EQ(dump(shared), before);
    // Two null pointers would compare equal, so the check needs both holders.
    if (shared && holder) {
        EXPECT_NE(holder.get(), shared.get());
    }

    // Too few bars for some indicators: no holder and no records.
    work.bars.assign(kTiny);
    into(work, records, holder);
    expect(kTiny);
}

// An indicator with one body.
template <class Fresh, class Into>
void checkBody(Fresh fresh, Into into) {
    // Follows the same steps as checkRecordsAndHolder up to the shared result, without the pass
    // over kTiny. The pointer checks have no null guards, so the indicator has to give a body for
    // both kLong and kShort.
    IndicatorWorkspace work;
    decltype(fresh(kLong)) body;
    const auto expect = [&](const std::vector<TimeLineBody>& bars) {
        EXPECT_EQ(dump(body), dump(fresh(bars)));
    };
    work.bars.assign(kLong);
    into(work, body);
    expect(kLong);
    const auto* kept = body.get();
    work.bars.assign(kShort);
    into(work, body);
    expect(kShort);
    EXPECT_EQ(body.get(), kept);

    const auto shared = body;
    // From here on `shared` is a second owner, so the calculation has to switch to another body
    // instead of writing into this one.
    const std::string before = dump(shared);
    work.bars.assign(kLong);
    into(work, body);
    expect(kLong);
    EXPECT_EQ(dump(shared), before);
    EXPECT_NE(body.get(), shared.get());
}

TEST(IndicatorReuseTest, KeptResultsAreWrittenOverAsAFreshCalculationWouldMakeThem) {
    // The period of 60 is longer than the 40 bars of kShort, so its window fills in the long pass
    // and never in the short one.
    const std::vector<int> ma{5, 10, 60};
    const std::vector<int> pubu{4, 6, 9, 13, 18, 24};
    {
        // The checks sit in shared templates and fail at the same place for each indicator; the
        // trace tells which one it was.
        SCOPED_TRACE("MA");
        checkRecordsAndHolder([&](const auto& b) { return MAChart::calculate(b, ma); },
                              [&](auto& w, auto& r, auto& h) { MAChart::calculate(w, ma, r, h); });
    }
    {
        SCOPED_TRACE("PUBU");
        checkRecordsAndHolder(
            [&](const auto& b) { return PUBUChart::calculate(b, pubu); },
            [&](auto& w, auto& r, auto& h) { PUBUChart::calculate(w, pubu, r, h); });
    }
    {
        SCOPED_TRACE("BOLL");
        checkRecordsAndHolder(
            [](const auto& b) { return BOLLChart::calculate(b, 20, 26, 2); },
            [](auto& w, auto& r, auto& h) { BOLLChart::calculate(w, 20, 26, 2, r, h); });
    }
    {
        SCOPED_TRACE("SAR");
        checkRecordsAndHolder(
            [](const auto& b) { return SARChart::calculate(b, 0.02, 0.02, 0.2); },
            [](auto& w, auto& r, auto& h) { SARChart::calculate(w, 0.02, 0.02, 0.2, r, h); });
    }
    {
        SCOPED_TRACE("WR");
        checkRecordsAndHolder([](const auto& b) { return WRChart::calculate(b, 14); },
                              [](auto& w, auto& r, auto& h) { WRChart::calculate(w, 14, r, h); });
    }
    {
        SCOPED_TRACE("CR");
        checkRecordsAndHolder(
            [](const auto& b) { return CRChart::calculate(b, CR::kDefaultParams); },
            [](auto& w, auto& r, auto& h) { CRChart::calculate(w, CR::kDefaultParams, r, h); });
    }
    {
        SCOPED_TRACE("MACD");
        checkBody([](const auto& b) { return MACDChart::calculate(b, MACD::kDefaultParams); },
                  [](auto& w, auto& body) { MACDChart::calculate(w, MACD::kDefaultParams, body); });
    }
    {
        SCOPED_TRACE("CJL");
        checkBody([](const auto& b) { return CJLChart::calculate(b); },
                  [](auto& w, auto& body) { CJLChart::calculate(w, body); });
    }
}

// A reload of as many bars as the last one writes into the storage it already has.
TEST(IndicatorReuseTest, ARepeatedReloadKeepsItsStorage) {
    const std::vector<int> ma{5, 10, 20, 40, 60};
    IndicatorWorkspace work;
    RecordArray<MABody> records;
    std::shared_ptr<const MALineBody> line;
    work.bars.assign(kLong);
    MAChart::calculate(work, ma, records, line);
    // The three addresses cover the three places results are kept: the records, the entries inside
    // the holder, and the workspace's value arrays. They are raw pointers, so `line` stays the
    // holder's only owner and the second calculation may write into it.
    const auto* recordData = records.data();
    const auto* entryData = line->ma1.data();
    const auto* valueData = work.values(IndicatorCalculator::ma)[0].y.data();
    work.bars.assign(kLong);
    MAChart::calculate(work, ma, records, line);
    EXPECT_EQ(records.data(), recordData);
    EXPECT_EQ(line->ma1.data(), entryData);
    EXPECT_EQ(work.values(IndicatorCalculator::ma)[0].y.data(), valueData);
}

// One workspace for several indicators, as a chart view shows them: each one's results are those
// it gets alone, whatever the others calculated before it in the same workspace.
TEST(IndicatorReuseTest, IndicatorsSharingAWorkspaceGetWhatEachGetsAlone) {
    const std::vector<int> ma{5, 10, 20, 40, 60};
    const std::vector<int> pubu{4, 6, 9, 13, 18, 24};
    IndicatorWorkspace work;
    RecordArray<MABody> maRecords;
    std::shared_ptr<const MALineBody> maLine;
    RecordArray<PUBUBody> pubuRecords;
    std::shared_ptr<const PUBULineBody> pubuLine;
    RecordArray<BarValue> sarRecords;
    std::shared_ptr<const SARLineBody> sarLine;
    RecordArray<WRBody> wrRecords;
    std::shared_ptr<const WRLineBody> wrLine;
    RecordArray<CRBody> crRecords;
    std::shared_ptr<const CRLineBody> crLine;
    std::shared_ptr<const MACDBody> macd;
    std::shared_ptr<const CJLBody> cjl;
    // The order long, short, long makes the shared workspace shrink and then grow again. Pointers
    // are listed because an initializer list of vectors would copy them.
    for (const auto* bars : {&kLong, &kShort, &kLong}) {
        work.bars.assign(*bars);
        // All seven calculations run before the first comparison, so an indicator that damages the
        // results of an earlier one is noticed too.
        MAChart::calculate(work, ma, maRecords, maLine);
        SARChart::calculate(work, 0.02, 0.02, 0.2, sarRecords, sarLine);
        PUBUChart::calculate(work, pubu, pubuRecords, pubuLine);
        WRChart::calculate(work, 14, wrRecords, wrLine);
        MACDChart::calculate(work, MACD::kDefaultParams, macd);
        CRChart::calculate(work, CR::kDefaultParams, crRecords, crLine);
        CJLChart::calculate(work, cjl);
        // The fresh results come from the bars alone and never touch `work`, which makes them the
        // measure for the shared ones.
        const auto [r1, h1] = MAChart::calculate(*bars, ma);
        EXPECT_EQ(dump(maRecords, maLine), dump(r1, h1));
        const auto [r2, h2] = SARChart::calculate(*bars, 0.02, 0.02, 0.2);
        EXPECT_EQ(dump(sarRecords, sarLine), dump(r2, h2));
        const auto [r3, h3] = PUBUChart::calculate(*bars, pubu);
        EXPECT_EQ(dump(pubuRecords, pubuLine), dump(r3, h3));
        const auto [r4, h4] = WRChart::calculate(*bars, 14);
        EXPECT_EQ(dump(wrRecords, wrLine), dump(r4, h4));
        EXPECT_EQ(dump(macd), dump(MACDChart::calculate(*bars, MACD::kDefaultParams)));
        const auto [r5, h5] = CRChart::calculate(*bars, CR::kDefaultParams);
        EXPECT_EQ(dump(crRecords, crLine), dump(r5, h5));
        EXPECT_EQ(dump(cjl), dump(CJLChart::calculate(*bars)));
    }
}

}  // namespace
}  // namespace fc
