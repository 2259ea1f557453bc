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
        auto& sums = out.work[0];
        for (std::size_t i = 0; i < 4; ++i) {
            const auto width = static_cast<std::size_t>(four[i]);
            sums.resize(m - width + 1);
            window_math::windowSums(closes, width, sums.data());
            const double* const windows = sums.data() + (longest - width);
            const auto divisor = static_cast<double>(width);
            // Two at a time, which the compiler turns into vector divisions.
            std::size_t t = 0;
            if (i == 0) {
                for (; t + 2 <= count; t += 2) {
                    bbi[t] = 0.0 + windows[t] / divisor;
                    bbi[t + 1] = 0.0 + windows[t + 1] / divisor;
                }
                for (; t < count; ++t) bbi[t] = 0.0 + windows[t] / divisor;
            } else {
                for (; t + 2 <= count; t += 2) {
                    bbi[t] = bbi[t] + windows[t] / divisor;
                    bbi[t + 1] = bbi[t + 1] + windows[t + 1] / divisor;
                }
                for (; t < count; ++t) bbi[t] = bbi[t] + windows[t] / divisor;
            }
        }
        LineBounds lineBounds;
        for (std::size_t block = 0; block < count; block += kFoldBlock) {
            const std::size_t end = std::min(count, block + kFoldBlock);
            for (std::size_t t = block; t < end; ++t) bbi[t] *= 0.25;
            lineBounds.add(bbi + block, end - block);
        }
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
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
