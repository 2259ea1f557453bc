#include "indicators/rsi.h"

#include <algorithm>
#include <cmath>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"

namespace fc {

namespace {

// The smoothing of one line; a period below 1 (or none) leaves the line at 0.
struct Smoothing {
    bool valid = false;
    double n = 1;

    explicit Smoothing(std::optional<int> period) {
        if (period && *period >= 1) {
            valid = true;
            n = *period;
        }
    }
};

}  // namespace

bool RSI::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    out.reset(2);
    if (periods.empty()) return false;
    const auto closes = std::span<const double>(bars.close);
    const std::size_t n = closes.size();
    double* const first = out[0].fill(0, n);
    double* const second = out[1].fill(0, n);
    const Smoothing a(periods[0]);
    const Smoothing b(periods.size() > 1 ? std::optional(periods[1]) : std::nullopt);
    // Both lines in one pass, side by side in the lanes of a vector: each waits on its own
    // smoothed gains and moves only, so the divisions of the two go together, and each lane
    // gives to the bit what its line alone would. The smoothed gain of a change c over period p
    // is (max(c, 0) + gain (p - 1)) / p, its move (|c| + move (p - 1)) / p, and the line
    // gain / move * 100, or 0 without a move.
    const DoublePair period = {a.n, b.n};
    const DoublePair kept = period - 1;
    const PairMask valid = {a.valid ? -1 : 0, b.valid ? -1 : 0};
    const DoublePair zero = pairOf(0);
    const PairMask noSign = {0x7fffffffffffffff, 0x7fffffffffffffff};
    DoublePair gain = zero;
    DoublePair move = zero;
    LineBounds lineBounds[2];
    for (std::size_t block = 0; block < n; block += kFoldBlock) {
        const std::size_t end = std::min(n, block + kFoldBlock);
        for (std::size_t i = block; i < end; ++i) {
            if (i == 0) {
                first[0] = second[0] = 0;
                continue;
            }
            const DoublePair change = pairOf(closes[i] - closes[i - 1]);
            // std::max(change, 0.0) and std::abs(change).
            const DoublePair up = change < zero ? zero : change;
            const auto size =
                reinterpret_cast<DoublePair>(reinterpret_cast<PairMask>(change) & noSign);
            gain = (up + gain * kept) / period;
            move = (size + move * kept) / period;
            const DoublePair rsi = (move != zero) & valid ? gain / move * 100 : zero;
            first[i] = rsi[0];
            second[i] = rsi[1];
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
