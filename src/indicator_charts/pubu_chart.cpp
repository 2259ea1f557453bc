/*
 * Calculates one PUBU line per period, fills a holder with the lines and builds records that join
 * them by x. The lines start at different x, so the records cover just the stretch they share,
 * while the holder keeps each line whole. makeLineData later draws from the holder alone.
 */
#include "indicator_charts/pubu_chart.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicator_charts/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

std::pair<RecordArray<PUBUBody>, std::shared_ptr<const PUBULineBody>> PUBUChart::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    return freshResults<RecordArray<PUBUBody>, PUBULineBody>(
        bars,
        [&](auto& work, auto& records, auto& line) { calculate(work, periods, records, line); });
}

void PUBUChart::calculate(IndicatorWorkspace& work, std::span<const int> periods,
                          RecordArray<PUBUBody>& records,
                          std::shared_ptr<const PUBULineBody>& kept) {
    auto& v = work.values(IndicatorCalculator::pubu);
    PUBU::values(work.bars, periods, v);
    // Keeps only the periods that have a calculated line, so that periods[j] and v[j] belong
    // together below. first() requires that there are no more lines than periods.
    periods = periods.first(v.lines.size());
    const std::size_t m = work.bars.presentCloses().size();

    PUBULineBody& line = reusedHolder(kept);
    bool everyPeriodHasWindows = true;
    std::size_t longest = 0;
    for (std::size_t j = 0; j < PUBUBody::kLines; ++j) {
        if (j >= periods.size() || v[j].empty()) {
            // A line is empty here for one of two reasons: there is no j-th period, which is
            // harmless, or the period has no window, which rules out the records.
            if (j < periods.size()) everyPeriodHasWindows = false;
            // The holder is reused, so a line not filled in this run would otherwise keep the
            // entries of an earlier one.
            line.line(j).clear();
            continue;
        }
        longest = std::max(longest, static_cast<std::size_t>(periods[j]));
        fillEntries(line.line(j), v[j]);
    }
    line.minValue = v.minValue;
    line.maxValue = v.maxValue;

    static constexpr OptionalValue PUBUBody::*kFields[] = {&PUBUBody::pubu1, &PUBUBody::pubu2,
                                                           &PUBUBody::pubu3, &PUBUBody::pubu4,
                                                           &PUBUBody::pubu5, &PUBUBody::pubu6};
    // Without periods there is still one record per present close, made from its index alone.
    if (periods.empty()) {
        reserveToWriteOver(records, m);
        records.resize(m);
        for (std::size_t k = 0; k < m; ++k) records[k] = {static_cast<double>(k)};
    } else if (everyPeriodHasWindows) {
        // Every line has a value at x = longest .. m; the line of period a holds it at index x - a.
        reserveToWriteOver(records, m - longest + 1);
        // With m = 10 and periods 3 and 5, longest is 5 and there are 10 - 5 + 1 = 6 records, for
        // x = 5 to 10.
        records.resize(m - longest + 1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::size_t x = longest + i;
            PUBUBody record{static_cast<double>(x)};
            for (std::size_t j = 0; j < periods.size(); ++j) {
                // In that example the first record, x = 5, takes y[2] of the period 3 line and
                // y[0] of the period 5 line; the last, x = 10, takes y[7] and y[5].
                record.*kFields[j] = v[j].y[x - static_cast<std::size_t>(periods[j])];
            }
            records[i] = record;
        }
    } else {
        // Some period has no window, so there is no x at which every line has a value. The lines
        // that do have entries stay in the holder and can still be drawn.
        records.clear();
    }
}

std::shared_ptr<ui::chart::LineChartData> PUBUChart::makeLineData(const PUBULineBody* holder,
                                                                  std::span<const int> periods) {
    if (!holder) return nullptr;
    std::vector<indicator_chart_data::ColoredLine> lines;
    for (std::size_t k = 0; k < std::min(periods.size(), PUBUBody::kLines); ++k) {
        lines.push_back({&holder->line(k), ChartColors::common(static_cast<int>(k) + 1)});
    }
    return indicator_chart_data::nonEmptyLines(std::move(lines), 1);
}

}  // namespace fc
