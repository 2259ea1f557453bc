#include "indicators/cci.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void CCI::values(const BarColumns& bars, int n, IndicatorValues& out) {
    out.reset(1);
    const auto highs = bars.presentHighs();
    const auto lows = bars.presentLows();
    const auto closes = bars.presentCloses();
    auto bounds = series_support::sentinelBounds();

    const auto width = series_support::width(n);
    if (width && highs.size() == closes.size() && lows.size() == closes.size() &&
        closes.size() >= *width) {
        // The typical prices in the line's array; value k takes the place of price k after
        // price k + width - 1 is read.
        auto& line = out[0];
        const std::size_t n = closes.size();
        double* const typical = line.fill(0, n);
        // Two at a time, which the compiler turns into vector divisions.
        std::size_t i = 0;
        for (; i + 2 <= n; i += 2) {
            typical[i] = (highs[i] + lows[i] + closes[i]) / 3;
            typical[i + 1] = (highs[i + 1] + lows[i + 1] + closes[i + 1]) / 3;
        }
        for (; i < n; ++i) typical[i] = (highs[i] + lows[i] + closes[i]) / 3;
        auto& means = out.work[0];
        auto& deviations = out.work[1];
        window_math::meanDeviations({typical, n}, *width, means, deviations);
        const std::size_t count = means.size();
        LineBounds lineBounds;
        bool gaps = false;
        for (std::size_t block = 0; block < count; block += kFoldBlock) {
            const std::size_t end = std::min(count, block + kFoldBlock);
            for (std::size_t k = block; k < end; ++k) {
                // A flat window has no deviation.
                const double deviation = deviations[k];
                gaps |= deviation <= 0;
                typical[k] = deviation <= 0
                                 ? kNoPoint
                                 : (typical[k + *width - 1] - means[k]) / (deviation * 0.015);
            }
            lineBounds.add(typical + block, end - block);
        }
        line.y.resize(count);
        line.setConsecutive(static_cast<double>(*width - 1));
        if (gaps) {
            line.dropNoPoints();
            lineBounds = LineBounds();
            lineBounds.add(line.y);
        }
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
}

std::pair<std::vector<CCIBody>, std::shared_ptr<const CCILineBody>> CCI::calculate(
    std::span<const TimeLineBody> bars, int n) {
    IndicatorValues v;
    values(BarColumns(bars), n, v);
    static constexpr std::optional<double> CCIBody::*kFields[] = {&CCIBody::cci};
    auto records =
        recordsOf(v, series_support::presentCount(bars, &TimeLineBody::closePrice), kFields);
    auto line = std::make_shared<CCILineBody>();
    line->cci = entriesOf(v[0]);
    line->minValue = v.minValue;
    line->maxValue = v.maxValue;
    return {std::move(records), std::move(line)};
}

std::shared_ptr<ui::chart::LineChartData> CCI::makeLineData(const CCILineBody* holder) {
    if (!holder) return nullptr;
    return indicator_chart_data::nonEmptyLines({{&holder->cci, ChartColors::common1()}}, 1);
}

}  // namespace fc
