#pragma once

// The chart series of the indicators: series holders (the chart series of one indicator) and
// series bodies (series plus bounds, for the indicators that return one record), and the chart
// entries built from an indicator's values. A chart entry's x is the index of the bar that its
// value belongs to; its y is the value. A holder or body that has been handed over never changes
// while anyone but its keeper shares it.
//
// A chart view recalculates its indicators at every reload. It keeps an IndicatorWorkspace and
// its results, and hands both back to the next calculation, which writes into their storage: the
// records, the series and the holder the view alone keeps are rewritten in place, so that a
// reload of as many bars as the last one allocates nothing and touches no memory it has not
// touched before.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "indicators/large_block.h"
#include "model/time_line.h"
#include "ui/chart/chart_entry.h"

namespace fc {

// ---- Series holders ----------------------------------------------------------------------------

using ChartEntry = ui::chart::ChartEntry;
using BarEntry = ui::chart::BarEntry;
// A series has as many entries as the bars: its storage is a large block (large_block.h).
using ChartSeries = std::vector<ChartEntry, LargeBlockAllocator<ChartEntry>>;
using BarSeries = std::vector<BarEntry, LargeBlockAllocator<BarEntry>>;

// The entries of a series, as a data set of a chart takes them.
template <class Entry>
std::vector<Entry> dataSetEntries(const std::vector<Entry, LargeBlockAllocator<Entry>>& series) {
    return {series.begin(), series.end()};
}

struct MALineBody {
    ChartSeries ma1, ma2, ma3, ma4, ma5, ma6, ma7, ma8;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct EXPMALineBody {
    ChartSeries ema1, ema2, ema3, ema4, ema5, ema6, ema7, ema8;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct PUBULineBody {
    ChartSeries pubu1, pubu2, pubu3, pubu4, pubu5, pubu6;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct BBILineBody {
    ChartSeries bbi;
    double minValue = 0;
    double maxValue = 0;
};

struct BOLLLineBody {
    ChartSeries midEntry, upperEntry, lowerEntry;
    double minValue = 0;
    double maxValue = 0;
};

struct SARLineBody {
    ChartSeries sar, fallSar, riseSar;
    double minValue = 0;
    double maxValue = 0;
};

struct WRLineBody {
    ChartSeries wr;
    double minValue = 0;
    double maxValue = 0;
};

struct CCILineBody {
    ChartSeries cci;
    double minValue = 0;
    double maxValue = 0;
};

struct BIASLineBody {
    ChartSeries bias1, bias2, bias3;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct PSYLineBody {
    ChartSeries psy, ma;
    double minValue = 0;
    double maxValue = 0;
};

struct CRLineBody {
    ChartSeries psy;  // the CR line
    ChartSeries ma1, ma2, ma3;
    double minValue = 0;
    double maxValue = 0;
};

struct DMALineBody {
    ChartSeries dif, ama;
    double minValue = 0;
    double maxValue = 0;
};

// ---- Series bodies -----------------------------------------------------------------------------

struct MACDBody {
    ChartSeries DIFF, DEA;
    BarSeries MACD;       // one bar per input bar
    BarSeries MACDRises;  // the bars above 0
    BarSeries MACDFalls;  // the bars at or below 0
    double minValue = 0;
    double maxValue = 0;
};

struct KDJBody {
    ChartSeries d, k, j;
    double minValue = 0;
    double maxValue = 0;
};

struct KDBody {
    ChartSeries d, k;
    double minValue = 0;
    double maxValue = 0;
};

struct RSIBody {
    ChartSeries rsi7;   // the line of the first period
    ChartSeries rsi14;  // the line of the second period
    double minValue = 0;
    double maxValue = 0;
};

struct CJLBody {
    BarSeries volume, volumeFalls, volumeRises, volumeFlats;
    ChartSeries indexs;  // the bars' counts
    double minValue = 0;
    double maxValue = 0;
};

struct OBVBody {
    ChartSeries obv;
    double minValue = 0;
    double maxValue = 0;
};

// The calculators of the chart series, each with its own scratch values in a workspace.
enum class IndicatorCalculator {
    ma,
    expma,
    sar,
    boll,
    pubu,
    bbi,
    macd,
    kdj,
    kd,
    rsi,
    wr,
    bias,
    cci,
    psy,
    cr,
    dma,
    cjl,
    cjlIntraday,
    obv,
    count
};

// What a chart view keeps between recalculations: the bars' price columns, read when the bars
// come and kept in step with them by the view, and the storage of the values each calculator
// writes. A calculator's values serve only to write its records and series, before the next
// calculator starts; so all of them share one storage, and a reload of every indicator touches the
// memory of one indicator's values instead of one per calculator.
class IndicatorWorkspace {
public:
    IndicatorWorkspace() = default;
    explicit IndicatorWorkspace(std::span<const TimeLineBody> bars) : bars(bars) {}

    // The values of `calculator`'s last calculation, until another calculator writes its own.
    IndicatorValues& values(IndicatorCalculator) { return values_; }

    BarColumns bars;

private:
    IndicatorValues values_;
};

// The holder or body to fill: the one `kept` points to when its keeper alone has it (nobody else
// can see it change), else a new one, which `kept` then points to. The caller writes all of it.
template <class Holder>
Holder& reusedHolder(std::shared_ptr<const Holder>& kept) {
    if (!kept || kept.use_count() != 1) {
        auto made = std::make_shared<Holder>();
        Holder& out = *made;
        kept = std::move(made);
        return out;
    }
    // Made non-const by make_shared above: changing it is allowed, and nobody else holds it.
    return const_cast<Holder&>(*kept);
}

// The entries of the points of `line` whose x lies in [first, last] (every point by default),
// written over `entries` (its storage kept).
template <class Entry, class Allocator>
void fillEntries(std::vector<Entry, Allocator>& entries, const IndicatorLine& line,
                 double first = -std::numeric_limits<double>::infinity(),
                 double last = std::numeric_limits<double>::infinity()) {
    const std::size_t begin = line.lowerBound(first);
    const std::size_t count = std::max(begin, line.upperBound(last)) - begin;
    reserveToWriteOver(entries, count);
    entries.resize(count);
    Entry* out = entries.data();
    const double* y = line.y.data() + begin;
    if (line.consecutive()) {
        const double x = line.x(0);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = Entry(x + static_cast<double>(begin + i), y[i]);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = Entry(line.x(begin + i), y[i]);
    }
}

// The entries of the points of `line` whose x lies in [first, last] (every point by default).
template <class Entry = ChartEntry>
std::vector<Entry> entriesOf(const IndicatorLine& line,
                             double first = -std::numeric_limits<double>::infinity(),
                             double last = std::numeric_limits<double>::infinity()) {
    std::vector<Entry> entries;
    fillEntries(entries, line, first, last);
    return entries;
}

// Per-bar records of `count` bars from the lines, written over `records` (its storage kept):
// the value of line k at bar x goes to field k of record x, every other field is absent (lines
// beyond the fields are not stored).
template <class Body, std::size_t N>
void writeRecords(const IndicatorValues& values, std::size_t count,
                  OptionalValue Body::*const (&fields)[N], RecordArray<Body>& records) {
    reserveToWriteOver(records, count);
    records.resize(count);
    const std::size_t lines = std::min(N, values.lines.size());
    // Lines of consecutive points are written record by record, each record once.
    struct Run {
        std::size_t begin = 0, end = 0;  // the bars the line has points at
        const double* y = nullptr;
    };
    Run runs[N] = {};
    bool consecutive = true;
    for (std::size_t k = 0; k < lines; ++k) {
        const auto& line = values.lines[k];
        if (line.empty()) continue;
        if (!line.consecutive()) {
            consecutive = false;
            break;
        }
        const auto begin = static_cast<std::size_t>(line.x(0));
        runs[k] = {begin, std::min(count, begin + line.size()), line.y.data()};
    }
    if (consecutive) {
        for (std::size_t j = 0; j < count; ++j) {
            Body& record = records[j];
            for (std::size_t k = 0; k < N; ++k) {
                const Run& run = runs[k];
                record.*fields[k] = j >= run.begin && j < run.end
                                        ? OptionalValue(run.y[j - run.begin])
                                        : OptionalValue();
            }
        }
        return;
    }
    for (auto& record : records) {
        for (std::size_t k = 0; k < N; ++k) record.*fields[k] = OptionalValue();
    }
    for (std::size_t k = 0; k < lines; ++k) {
        const auto& line = values.lines[k];
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto x = static_cast<std::size_t>(line.x(i));
            if (x < count) records[x].*fields[k] = line.y[i];
        }
    }
}

// The results of a calculation made in a workspace of its own, for a caller that keeps none.
template <class Records, class Holder, class Calculate>
std::pair<Records, std::shared_ptr<const Holder>> freshResults(std::span<const TimeLineBody> bars,
                                                               Calculate calculate) {
    IndicatorWorkspace work(bars);
    std::pair<Records, std::shared_ptr<const Holder>> out;
    calculate(work, out.first, out.second);
    return out;
}
template <class Body, class Calculate>
std::shared_ptr<const Body> freshBody(std::span<const TimeLineBody> bars, Calculate calculate) {
    IndicatorWorkspace work(bars);
    std::shared_ptr<const Body> out;
    calculate(work, out);
    return out;
}

// Entries of `from` written over `rises` and `falls` (their storage kept) as `isRise` sorts them,
// in order.
template <class Series, class IsRise>
void splitEntries(const Series& from, Series& rises, Series& falls, IsRise isRise) {
    std::size_t riseCount = 0;
    for (const auto& e : from) riseCount += isRise(e) ? 1u : 0u;
    rises.clear();
    falls.clear();
    reserveToWriteOver(rises, riseCount);
    reserveToWriteOver(falls, from.size() - riseCount);
    for (const auto& e : from) (isRise(e) ? rises : falls).push_back(e);
}

inline constexpr OptionalValue MABody::*kMALineFields[] = {&MABody::ma1, &MABody::ma2, &MABody::ma3,
                                                           &MABody::ma4, &MABody::ma5, &MABody::ma6,
                                                           &MABody::ma7, &MABody::ma8};
inline constexpr OptionalValue EXPMABody::*kEXPMALineFields[] = {
    &EXPMABody::ema1, &EXPMABody::ema2, &EXPMABody::ema3, &EXPMABody::ema4,
    &EXPMABody::ema5, &EXPMABody::ema6, &EXPMABody::ema7, &EXPMABody::ema8};

// The records and chart lines of a family of averages from their values, written over the kept
// ones: each bar's record holds the value of every line (up to Body::kLines).
template <class Body, class LineBody, std::size_t N>
void writeAverageLines(const IndicatorValues& values, std::size_t n,
                       OptionalValue Body::*const (&fields)[N], RecordArray<Body>& records,
                       std::shared_ptr<const LineBody>& kept) {
    static_assert(N == Body::kLines);
    LineBody& line = reusedHolder(kept);
    const std::size_t lines = std::min(values.lines.size(), Body::kLines);
    for (std::size_t k = 0; k < Body::kLines; ++k) {
        if (k < lines) {
            fillEntries(line.line(k), values[k]);
        } else {
            line.line(k).clear();
        }
    }
    writeRecords(values, n, fields, records);
    line.minValue = values.minValue;
    line.maxValue = values.maxValue;
}

}  // namespace fc
