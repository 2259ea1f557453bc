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
        std::array<std::vector<double>, 4> means;
        for (std::size_t i = 0; i < 4; ++i)
            means[i] = window_math::windowMeans(closes, static_cast<std::size_t>(four[i]));
        const std::size_t count = m - longest + 1;
        out[0].reserve(count);
        for (std::size_t t = 0; t < count; ++t) {
            double sum = 0;
            for (std::size_t i = 0; i < 4; ++i)
                sum += means[i][longest - static_cast<std::size_t>(four[i]) + t];
            const double b = sum * 0.25;
            out[0].push(static_cast<double>(n - count + t), b);
            bounds.fold(b);
        }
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
