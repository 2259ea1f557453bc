#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/chart/chart_data_set.h"

namespace ui::chart {

// The data sets of one kind that a chart shows, in drawing order.
template <class Set>
class ChartData {
public:
    using SetPtr = std::shared_ptr<Set>;

    ChartData() = default;
    explicit ChartData(std::vector<SetPtr> dataSets) : dataSets_(std::move(dataSets)) {}
    virtual ~ChartData() = default;

    void addDataSet(SetPtr set) { dataSets_.push_back(std::move(set)); }
    std::span<const SetPtr> dataSets() const { return dataSets_; }
    std::size_t dataSetCount() const { return dataSets_.size(); }

    // The first set whose label equals `label`, or nullptr.
    SetPtr dataSetByLabel(std::string_view label) const {
        for (const SetPtr& set : dataSets_) {
            if (set && set->label == label) return set;
        }
        return nullptr;
    }

    std::size_t entryCount() const {
        std::size_t n = 0;
        for (const SetPtr& set : dataSets_) n += set ? set->entryCount() : 0;
        return n;
    }

    // The extent of all sets, or of the sets plotted against one axis; nothing without entries.
    std::optional<DataBounds> bounds() const { return bounds(std::nullopt); }
    std::optional<DataBounds> bounds(std::optional<AxisDependency> axis) const {
        std::optional<DataBounds> result;
        for (const SetPtr& set : dataSets_) {
            if (!set || (axis && set->axisDependency != *axis)) continue;
            result = unite(result, set->bounds());
        }
        return result;
    }

private:
    std::vector<SetPtr> dataSets_;
};

class LineChartData : public ChartData<LineDataSet> {
public:
    using ChartData::ChartData;
};

class BarChartData : public ChartData<BarDataSet> {
public:
    using ChartData::ChartData;

    double barWidth = 0.85;  // in x units
};

class CandleChartData : public ChartData<CandleDataSet> {
public:
    using ChartData::ChartData;
};

class ScatterChartData : public ChartData<ScatterDataSet> {
public:
    using ChartData::ChartData;
};

// The data of a combined chart: any of line, bar, candle and scatter data. Drawn bars first,
// then candles, lines and scatter shapes.
class CombinedChartData {
public:
    std::shared_ptr<LineChartData> lineData;
    std::shared_ptr<BarChartData> barData;
    std::shared_ptr<CandleChartData> candleData;
    std::shared_ptr<ScatterChartData> scatterData;

    std::optional<DataBounds> bounds() const { return bounds(std::nullopt); }
    std::optional<DataBounds> bounds(std::optional<AxisDependency> axis) const {
        std::optional<DataBounds> result;
        if (lineData) result = unite(result, lineData->bounds(axis));
        if (barData) result = unite(result, barData->bounds(axis));
        if (candleData) result = unite(result, candleData->bounds(axis));
        if (scatterData) result = unite(result, scatterData->bounds(axis));
        return result;
    }

    // The largest x of all entries; nothing without entries.
    std::optional<double> xMax() const {
        auto b = bounds();
        return b ? std::optional<double>(b->xMax) : std::nullopt;
    }
};

}  // namespace ui::chart
