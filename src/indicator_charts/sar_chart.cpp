/*
 * Calculates SAR values with a trend flag for each, writes every value to the records, and sorts
 * all but the first into rising and falling dots for a scatter chart. The overloads with integer
 * parameters scale them and pass them to the overloads with doubles, and the work is done in the
 * workspace one. makeScatterData then draws the two sorted series from the holder.
 */
#include "indicator_charts/sar_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<BarValue>, std::shared_ptr<const SARLineBody>> SARChart::calculate(
    std::span<const TimeLineBody> bars, double start, double step, double maximum) {
    return freshResults<RecordArray<BarValue>, SARLineBody>(
        bars, [&](auto& work, auto& records, auto& line) {
            calculate(work, start, step, maximum, records, line);
        });
}

void SARChart::calculate(IndicatorWorkspace& work, double start, double step, double maximum,
                         RecordArray<BarValue>& records, std::shared_ptr<const SARLineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::sar);
    SAR::values(work.bars, start, step, maximum, v);
    // v[0] holds the values and v[1] the trend flags, nonzero for rising; both are read with the
    // same index.
    const auto& sars = v[0];
    reserveToWriteOver(records, sars.size());
    records.resize(sars.size());
    for (std::size_t i = 0; i < sars.size(); ++i) records[i] = {sars.x(i), sars.y[i]};
    SARLineBody& line = reusedHolder(kept);
    std::size_t rises = 0;
    // Counts the rising dots first so that each series can be reserved at its exact size. It
    // starts at 1 like the loop that fills them; the two ranges have to stay equal.
    for (std::size_t i = 1; i < sars.size(); ++i) rises += v[1].y[i] != 0 ? 1u : 0u;
    // The size is unsigned, so without the test for empty, 0 - 1 would wrap to a huge count.
    const std::size_t dots = sars.empty() ? 0 : sars.size() - 1;
    line.sar.clear();
    line.riseSar.clear();
    line.fallSar.clear();
    reserveToWriteOver(line.sar, dots);
    reserveToWriteOver(line.riseSar, rises);
    // Cannot wrap, as rises counts a part of the same dots. Five values with flags 1, 1, 0, 1
    // after the first give 4 dots: 3 rising, 1 falling.
    reserveToWriteOver(line.fallSar, dots - rises);
    for (std::size_t i = 1; i < sars.size(); ++i) {  // the first value starts the dots
        // The dot takes the colour of the trend after the bar.
        const ChartEntry dot{sars.x(i), sars.y[i]};
        (v[1].y[i] != 0 ? line.riseSar : line.fallSar).push_back(dot);
        // line.sar takes every dot, so it keeps the full run in bar order next to the two split
        // series.
        line.sar.push_back(dot);
    }
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;
}

std::pair<RecordArray<BarValue>, std::shared_ptr<const SARLineBody>> SARChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    // A list that is too short is replaced as a whole, not filled up; values past the third are
    // ignored.
    if (params.size() < 3) params = SAR::kDefaultParams;
    // The divisor is a double on purpose of scale: 2 becomes 0.02, where integer division would
    // give 0.
    return calculate(bars, params[0] / 100.0, params[1] / 100.0, params[2] / 100.0);
}

void SARChart::calculate(IndicatorWorkspace& work, std::span<const int> params,
                         RecordArray<BarValue>& records, std::shared_ptr<const SARLineBody>& line) {
    // Applies the same fallback and scaling as the overload above, so both give equal results for
    // equal settings.
    if (params.size() < 3) params = SAR::kDefaultParams;
    calculate(work, params[0] / 100.0, params[1] / 100.0, params[2] / 100.0, records, line);
}

namespace {

// Builds one set of plain circles in a single colour. Values and highlighting are switched off, so
// the dots do not react to the crosshair or carry labels.
std::shared_ptr<ui::chart::ScatterDataSet> dots(const ChartSeries& entries,
                                                const ui::Color& color) {
    auto set = std::make_shared<ui::chart::ScatterDataSet>(dataSetEntries(entries), "");
    set->drawValues = false;
    set->drawHorizontalHighlightIndicator = false;
    set->drawVerticalHighlightIndicator = false;
    set->highlightEnabled = false;
    set->setColor(color);
    set->shape = ui::chart::ScatterShape::circle;
    set->shapeSize = 3;
    return set;
}

}  // namespace

std::shared_ptr<ui::chart::ScatterChartData> SARChart::makeScatterData(const SARLineBody* holder) {
    if (!holder) return nullptr;
    auto data = std::make_shared<ui::chart::ScatterChartData>();
    // Two sets are needed because each set is given one colour. With no dots at all the result is
    // an empty data object, not null.
    if (!holder->riseSar.empty())
        data->addDataSet(dots(holder->riseSar, ChartColors::candleRise()));
    if (!holder->fallSar.empty())
        data->addDataSet(dots(holder->fallSar, ChartColors::candleFall()));
    return data;
}

}  // namespace fc
