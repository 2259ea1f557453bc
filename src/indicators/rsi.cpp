#include "indicators/rsi.h"

#include <algorithm>
#include <cmath>

#include "indicators/series_support.h"

namespace fc {

namespace {

// The smoothed gains and moves of one line; a period below 1 (or none) leaves the line at 0.
struct Smoothing {
    bool valid = false;
    double n = 1;
    double gain = 0;
    double move = 0;

    explicit Smoothing(std::optional<int> period) {
        if (period && *period >= 1) {
            valid = true;
            n = *period;
        }
    }
    double next(double change) {
        if (!valid) return 0;
        gain = (std::max(change, 0.0) + gain * (n - 1)) / n;
        move = (std::abs(change) + move * (n - 1)) / n;
        return move != 0 ? gain / move * 100 : 0;
    }
};

}  // namespace

bool RSI::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    out.reset(2);
    if (periods.empty()) return false;
    const auto closes = std::span<const double>(bars.close);
    const std::size_t n = closes.size();
    // Both lines in one pass: each waits on its own smoothing only, so the two run side by side.
    double* const first = out[0].fill(0, n);
    double* const second = out[1].fill(0, n);
    Smoothing a(periods[0]);
    Smoothing b(periods.size() > 1 ? std::optional(periods[1]) : std::nullopt);
    LineBounds lineBounds[2];
    for (std::size_t block = 0; block < n; block += kFoldBlock) {
        const std::size_t end = std::min(n, block + kFoldBlock);
        for (std::size_t i = block; i < end; ++i) {
            if (i == 0) {
                first[0] = second[0] = 0;
                continue;
            }
            const double change = closes[i] - closes[i - 1];
            first[i] = a.next(change);
            second[i] = b.next(change);
        }
        lineBounds[0].add(first + block, end - block);
        lineBounds[1].add(second + block, end - block);
    }
    auto bounds = series_support::sentinelBounds();
    for (const auto& line : lineBounds) bounds.fold(line);
    bounds.setIn(out);
    return true;
}

}  // namespace fc
