/*
 * Carries two exponential averages of the close, and a third of their difference, through a single
 * pass that writes all three lines. Their state passes from bar to bar, so bars must be visited in
 * order. Finished blocks are folded into per-line bounds, which are merged into the result last.
 */
#include "indicators/macd.h"

#include <algorithm>

#include "indicators/series_support.h"

namespace fc {

void MACD::values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out) {
    if (params.size() < 3 ||
        std::any_of(params.begin(), params.begin() + 3, [](int p) { return p < 1; })) {
        params = kDefaultParams;
    }
    // A period of 12 gives the newest close 2 / 13 of the weight and the running average the other
    // 11 / 13.
    const double aS = 2.0 / (params[0] + 1);
    const double aL = 2.0 / (params[1] + 1);
    const double aM = 2.0 / (params[2] + 1);

    const std::size_t n = bars.size();
    out.reset(3);
    double* const diffs = out[0].fill(0, n);
    double* const deas = out[1].fill(0, n);
    double* const macd = out[2].fill(0, n);
    double emaS = 0;
    double emaL = 0;
    double dea = 0;
    LineBounds lineBounds[3];
    for (std::size_t block = 0; block < n; block += kFoldBlock) {
        const std::size_t end = std::min(n, block + kFoldBlock);
        for (std::size_t i = block; i < end; ++i) {
            const double c = bars.close[i];
            if (i == 0) {
                emaS = emaL = c;
            } else {
                emaS = aS * c + (1 - aS) * emaS;
                emaL = aL * c + (1 - aL) * emaL;
            }
            const double diff = emaS - emaL;
            // At bar 0 both averages equal the close, so dea keeps its start of 0.
            if (i > 0) dea = (1 - aM) * dea + aM * diff;
            const double bar = (diff - dea) * 2;

            deas[i] = dea;
            diffs[i] = diff;
            macd[i] = bar;
        }
        lineBounds[0].add(diffs + block, end - block);
        lineBounds[1].add(deas + block, end - block);
        lineBounds[2].add(macd + block, end - block);
    }
    auto bounds = series_support::sentinelBounds();
    for (const auto& line : lineBounds) bounds.fold(line);
    bounds.setIn(out);
}

}  // namespace fc
