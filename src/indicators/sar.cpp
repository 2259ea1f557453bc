/*
 * Walks the bars once with a trailing stop that moves towards the furthest price of the current
 * trend and changes sides when a bar crosses it. The stop, the extreme, the acceleration and the
 * direction carry over from bar to bar, so the order of the bars matters. With fewer than two bars
 * no point is written and the bounds keep their starting values.
 */
#include "indicators/sar.h"

#include <algorithm>

#include "indicators/series_support.h"

namespace fc {

void SAR::values(const BarColumns& bars, double start, double step, double maximum,
                 IndicatorValues& out) {
    out.reset(2);
    auto bounds = series_support::sentinelBounds();
    const std::size_t n = bars.size();
    if (n >= 2) {
        auto high = [&](std::size_t i) { return bars.high[i]; };
        auto low = [&](std::size_t i) { return bars.low[i]; };
        // Point p is at bar p + 1.
        double* const sars = out[0].fill(1, n - 1);
        double* const trend = out[1].fill(1, n - 1);

        bool rising = high(0) <= high(1);
        double sar = rising ? high(0) : low(0);
        double ep = rising ? high(1) : low(1);
        double af = start;
        sars[0] = sar;
        trend[0] = rising ? 1 : 0;

        // Points p .. of a block are folded into the bounds once written.
        LineBounds sarBounds;
        std::size_t folded = 0;
        for (std::size_t i = 2; i < n; ++i) {
            // Point i - 1 is not written yet, so the block folded here ends at point i - 2.
            if (i - 1 - folded == kFoldBlock) {
                sarBounds.add(sars + folded, kFoldBlock);
                folded += kFoldBlock;
            }
            // With sar 10, ep 12 and af 0.04 the stop moves to 10.08, before this bar's own
            // extreme counts.
            const double s = sar + af * (ep - sar);
            const double accelerated = std::min(af + step, maximum);
            const double h = high(i);
            const double l = low(i);
            if (rising) {
                const bool newHigh = h > ep;
                const double ep2 = newHigh ? h : ep;
                const double af2 = newHigh ? accelerated : af;
                // On a reversal the stop jumps to the ending trend's extreme, this bar's high
                // included, and the new extreme starts at this bar's low.
                if (l < s) {
                    sar = ep2;
                    rising = false;
                    ep = l;
                    af = start;
                } else {
                    sar = s;
                    ep = ep2;
                    af = af2;
                }
            } else {
                const bool newLow = l < ep;
                const double ep2 = newLow ? l : ep;
                const double af2 = newLow ? accelerated : af;
                if (h > s) {
                    sar = ep2;
                    rising = true;
                    ep = h;
                    af = start;
                } else {
                    sar = s;
                    ep = ep2;
                    af = af2;
                }
            }
            sars[i - 1] = sar;
            trend[i - 1] = rising ? 1 : 0;
        }
        // The last point is written after any fold in the loop, so at least one is left here.
        sarBounds.add(sars + folded, n - 1 - folded);
        bounds.fold(sarBounds);
    }
    bounds.setIn(out);
}

}  // namespace fc
