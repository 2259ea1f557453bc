/*
 * Slides a count of rising closes along the present closes, turns it into a percentage of the
 * window and smooths that line into a second one.
 */
#include "indicators/psy.h"

#include <algorithm>

#include "indicators/series_support.h"

namespace fc {

bool PSY::values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out) {
    out.reset(2);
    if (params.size() != 2) return false;
    const auto closes = bars.presentCloses();
    const std::size_t m = closes.size();
    auto bounds = series_support::sentinelBounds();
    const auto width = series_support::width(params[0]);
    // A window of 12 moves takes 13 closes, so the closes must outnumber the width; otherwise no
    // point is written.
    if (width && m > *width) {
        // Moves: close k rose when it is above close k - 1 (k >= 1).
        auto rose = [&](std::size_t k) -> std::size_t { return closes[k] > closes[k - 1] ? 1 : 0; };
        double* const psy = out[0].fill(static_cast<double>(*width), m - *width);
        std::size_t rises = 0;
        // One move short of a full window: the loop below adds move `width` at its first point.
        for (std::size_t k = 1; k < *width; ++k) rises += rose(k);
        const std::size_t count = m - *width;
        LineBounds lineBounds;
        for (std::size_t block = 0; block < count; block += kFoldBlock) {
            const std::size_t end = std::min(count, block + kFoldBlock);
            for (std::size_t t = block; t < end; ++t) {
                const std::size_t i = t + *width;
                rises += rose(i);
                // With width 12, i = 13 takes in move 13 and drops move 1, leaving moves 2 to 13.
                if (i > *width) rises -= rose(i - *width);
                psy[t] = static_cast<double>(rises) / static_cast<double>(*width) * 100;
            }
            lineBounds.add(psy + block, end - block);
        }
        bounds.fold(lineBounds);
        series_support::trailingMeans(out[0].y, params[1], m - 1, out[1], bounds);
    }
    bounds.setIn(out);
    return true;
}

}  // namespace fc
