#include "indicators/expma.h"

#include <algorithm>

#include "chartstyle/chart_colors.h"
#include "indicators/indicator_chart_data.h"
#include "indicators/series_support.h"

namespace fc {

void EXPMA::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    const std::size_t n = bars.size();
    const auto closes = std::span<const double>(bars.close);

    out.reset(periods.size());
    auto bounds = series_support::averageBounds(bars);
    // The lines four at a time, bar by bar: each line waits on its own last value only, so
    // the four run side by side. Each block of values is folded into its line's bounds while it
    // is in the cache; the lines' bounds go into the indicator's in line order.
    constexpr std::size_t kSide = 4;
    for (std::size_t from = 0; from < periods.size(); from += kSide) {
        const std::size_t to = std::min(from + kSide, periods.size());
        LineBounds lineBounds[kSide];
        double* e[kSide] = {};
        double a[kSide] = {};
        std::size_t lineOf[kSide] = {};
        std::size_t lines = 0;
        for (std::size_t k = from; k < to; ++k) {
            double* const values = out[k].fill(0, n);
            const int p = std::max(periods[k], 1);  // below 1 the weight would leave 0 .. 1
            if (n < static_cast<std::size_t>(p)) {
                std::fill_n(values, n, 0.0);  // a period longer than the bars: zeros throughout
                lineBounds[k - from].add(values, n);
                continue;
            }
            e[lines] = values;
            a[lines] = 2.0 / (p + 1);
            e[lines][0] = closes[0];
            lineOf[lines] = k - from;
            ++lines;
        }
        if (lines == kSide) {
            double last[kSide];
            double keep[kSide];
            for (std::size_t l = 0; l < kSide; ++l) {
                last[l] = closes[0];
                keep[l] = 1 - a[l];
            }
            for (std::size_t block = 0; block < n; block += kFoldBlock) {
                const std::size_t end = std::min(n, block + kFoldBlock);
                for (std::size_t j = std::max<std::size_t>(block, 1); j < end; ++j) {
                    for (std::size_t l = 0; l < kSide; ++l) {
                        last[l] = a[l] * closes[j] + keep[l] * last[l];
                        e[l][j] = last[l];
                    }
                }
                for (std::size_t l = 0; l < kSide; ++l) {
                    lineBounds[lineOf[l]].add(e[l] + block, end - block);
                }
            }
        } else {
            for (std::size_t l = 0; l < lines; ++l) {
                for (std::size_t j = 1; j < n; ++j) {
                    e[l][j] = a[l] * closes[j] + (1 - a[l]) * e[l][j - 1];
                }
                lineBounds[lineOf[l]].add(e[l], n);
            }
        }
        for (std::size_t k = from; k < to; ++k) bounds.fold(lineBounds[k - from]);
    }
    bounds.setIn(out);
}

std::pair<std::vector<EXPMABody>, std::shared_ptr<const EXPMALineBody>> EXPMA::calculate(
    std::span<const TimeLineBody> bars, std::span<const int> periods) {
    if (bars.empty() || periods.empty()) return {};
    IndicatorValues v;
    values(BarColumns(bars), periods, v);
    return series_support::averageLines<EXPMABody, EXPMALineBody>(v, bars.size());
}

std::shared_ptr<ui::chart::LineChartData> EXPMA::makeLineData(const EXPMALineBody* holder,
                                                              std::span<const int> periods) {
    if (!holder) return nullptr;
    std::vector<indicator_chart_data::ColoredLine> lines;
    for (std::size_t k = 0; k < std::min(periods.size(), EXPMABody::kLines); ++k) {
        lines.push_back({&holder->line(k), ChartColors::common(static_cast<int>(k) + 1)});
    }
    return indicator_chart_data::nonEmptyLines(std::move(lines), 1);
}

}  // namespace fc
