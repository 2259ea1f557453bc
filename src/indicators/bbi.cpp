#include "indicators/bbi.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void BBI::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    std::span<const int> four(kDefaultPeriods);
    if (periods.size() >= 4 &&
        std::all_of(periods.begin(), periods.begin() + 4, [](int p) { return p >= 1; })) {
        four = periods.first(4);
    }
    const auto closes = bars.presentCloses();
    const std::size_t m = closes.size();
    const std::size_t n = bars.size();
    const auto longest = static_cast<std::size_t>(*std::max_element(four.begin(), four.end()));
    out.reset(1);
    auto bounds = series_support::sentinelBounds();
    if (m > 0 && m >= longest) {
        // The four means of each bar, summed in order as they come.
        const std::size_t count = m - longest + 1;
        double* const bbi = out[0].fill(static_cast<double>(n - count), count);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto width = static_cast<std::size_t>(four[i]);
            window_math::SlidingSum sums(closes, width);
            for (std::size_t k = 0; k < longest - width; ++k) sums.next();
            const auto divisor = static_cast<double>(width);
            for (std::size_t t = 0; t < count; ++t) {
                const double mean = sums.next() / divisor;
                bbi[t] = i == 0 ? 0.0 + mean : bbi[t] + mean;
            }
        }
        for (std::size_t t = 0; t < count; ++t) bbi[t] *= 0.25;
        foldBounds(out[0].y, bounds.minValue, bounds.maxValue);
    }
    out.minValue = bounds.minValue;
    out.maxValue = bounds.maxValue;
}

std::pair<std::vector<BarValue>, std::shared_ptr<const BBILineBody>> BBI::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    IndicatorValues v;
    values(BarColumns(bars), periods, v);
    std::vector<BarValue> records(v[0].size());
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = {v[0].x(i), v[0].y[i]};
    auto line = std::make_shared<BBILineBody>();
    line->bbi = entriesOf(v[0]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> BBI::makeLineData(const BBILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->bbi, ChartColors::common1()}}, 1);
}

}  // namespace fc
