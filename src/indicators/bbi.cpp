#include "indicators/bbi.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

std::pair<std::vector<BarValue>, std::shared_ptr<const BBILineBody>> BBI::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    std::span<const int> four(kDefaultPeriods);
    if (periods.size() >= 4 &&
        std::all_of(periods.begin(), periods.begin() + 4, [](int p) { return p >= 1; })) {
        four = periods.first(4);
    }
    const auto closes = series_support::collect(bars, &TimeLineBody::closePrice);
    const std::size_t m = closes.size();
    const std::size_t n = bars.size();
    const auto longest = static_cast<std::size_t>(*std::max_element(four.begin(), four.end()));

    std::vector<BarValue> values;
    auto line = std::make_shared<BBILineBody>();
    auto bounds = series_support::sentinelBounds();
    if (m > 0 && m >= longest) {
        std::array<std::vector<double>, 4> means;
        for (std::size_t i = 0; i < 4; ++i)
            means[i] = window_math::windowMeans(closes, static_cast<std::size_t>(four[i]));
        const std::size_t count = m - longest + 1;
        values.reserve(count);
        line->bbi.reserve(count);
        for (std::size_t t = 0; t < count; ++t) {
            double sum = 0;
            for (std::size_t i = 0; i < 4; ++i)
                sum += means[i][longest - static_cast<std::size_t>(four[i]) + t];
            const double b = sum * 0.25;
            const auto x = static_cast<double>(n - count + t);
            values.push_back({x, b});
            line->bbi.push_back({x, b});
            bounds.fold(b);
        }
    }
    line->minValue = bounds.minValue;
    line->maxValue = bounds.maxValue;
    return {std::move(values), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> BBI::makeLineData(const BBILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->bbi, ChartColors::common1()}}, 1);
}

}  // namespace fc
