#include "indicators/cr.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void CR::values(const BarColumns& bars, int n, std::span<const int> maPeriods,
                IndicatorValues& out) {
    out.reset(1 + maPeriods.size());
    const auto highs = bars.presentHighs();
    const auto lows = bars.presentLows();
    const auto closes = bars.presentCloses();
    const std::size_t count = closes.size();
    auto bounds = series_support::sentinelBounds();
    const auto width = series_support::width(n);
    if (width && highs.size() == count && lows.size() == count && count > *width) {
        // Force of bar k against the middle price of bar k - 1, stored at k - 1.
        std::vector<double> up(count - 1);
        std::vector<double> down(count - 1);
        for (std::size_t k = 1; k < count; ++k) {
            const double previousMid = (highs[k - 1] + lows[k - 1]) * 0.5;
            up[k - 1] = std::max(0.0, highs[k] - previousMid);
            down[k - 1] = std::max(0.0, previousMid - lows[k]);
        }
        window_math::SlidingSum ups(up, *width);
        window_math::SlidingSum downs(down, *width);
        double* const cr = out[0].fill(static_cast<double>(*width), count - *width);
        for (std::size_t i = *width; i < count; ++i) {
            const double upSum = std::max(ups.next(), 0.0);
            const double downSum = std::max(downs.next(), 0.0);
            cr[i - *width] = downSum != 0 ? upSum / downSum : 0.0;
        }
        for (std::size_t k = 0; k < maPeriods.size(); ++k) {
            series_support::trailingMeans(out[0].y, maPeriods[k], count - 1, out[1 + k]);
        }
    }
    series_support::foldLines(out, bounds);
}

std::pair<std::vector<CRBody>, std::shared_ptr<const CRLineBody>> CR::calculate(
    std::span<const TimeLineBody> bars, int n, std::span<const int> maPeriods) {
    IndicatorValues v;
    values(BarColumns(bars), n, maPeriods, v);
    static constexpr std::optional<double> CRBody::*kFields[] = {&CRBody::cr, &CRBody::ma1,
                                                                 &CRBody::ma2, &CRBody::ma3};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<CRLineBody>();
    ChartSeries CRLineBody::*const lines[] = {&CRLineBody::psy, &CRLineBody::ma1, &CRLineBody::ma2,
                                              &CRLineBody::ma3};
    for (std::size_t k = 0; k < std::min(std::size(lines), v.lines.size()); ++k) {
        (*line).*lines[k] = entriesOf(v[k]);
    }
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::pair<std::vector<CRBody>, std::shared_ptr<const CRLineBody>> CR::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> params) {
    if (params.size() < 4) params = kDefaultParams;
    return calculate(bars, params[0], params.subspan(1, 3));
}

std::shared_ptr<ui::chart::LineChartData> CR::makeLineData(const CRLineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->psy, ChartColors::common1()},
                                                {&holder->ma1, ChartColors::common2()},
                                                {&holder->ma2, ChartColors::common3()},
                                                {&holder->ma3, ChartColors::common4()}},
                                               1);
}

}  // namespace fc
