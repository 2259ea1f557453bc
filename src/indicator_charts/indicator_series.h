#pragma once

// The chart series of the indicators: series holders (the chart series of one indicator) and
// series bodies (series plus bounds, for the indicators that return one record), and the chart
// entries built from an indicator's values. A chart entry's x is the index of the bar that its
// value belongs to; its y is the value. The chart builders create these records and never change
// them afterwards.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "indicators/indicator_records.h"
#include "indicators/indicator_values.h"
#include "ui/chart/chart_entry.h"

namespace fc {

// ---- Series holders ----------------------------------------------------------------------------

using ChartEntry = ui::chart::ChartEntry;
using BarEntry = ui::chart::BarEntry;
using ChartSeries = std::vector<ChartEntry>;
using BarSeries = std::vector<BarEntry>;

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

// The entries of the points of `line` whose x lies in [first, last] (every point by default).
template <class Entry = ChartEntry>
std::vector<Entry> entriesOf(const IndicatorLine& line,
                             double first = -std::numeric_limits<double>::infinity(),
                             double last = std::numeric_limits<double>::infinity()) {
    const std::size_t begin = line.lowerBound(first);
    const std::size_t end = std::max(begin, line.upperBound(last));
    std::vector<Entry> entries;
    entries.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) entries.emplace_back(line.x(i), line.y[i]);
    return entries;
}

// The records and chart lines of a family of averages from their values: each bar's record
// holds the value of every line (up to Body::kLines).
template <class Body, class LineBody>
std::pair<std::vector<Body>, std::shared_ptr<const LineBody>> averageLines(
    const IndicatorValues& values, std::size_t n) {
    auto line = std::make_shared<LineBody>();
    const std::size_t lines = std::min(values.lines.size(), Body::kLines);
    std::vector<Body> records(n);
    for (std::size_t k = 0; k < lines; ++k) {
        line->line(k) = entriesOf(values[k]);
        for (std::size_t j = 0; j < n; ++j) records[j].field(k) = values[k].y[j];
    }
    line->minValue = values.minValue;
    line->maxValue = values.maxValue;
    return {std::move(records), std::move(line)};
}

}  // namespace fc
