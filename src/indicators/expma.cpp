#include "indicators/expma.h"

#include <algorithm>

#include "indicators/double_pair.h"
#include "indicators/series_support.h"

namespace fc {

void EXPMA::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    const std::size_t n = bars.size();
    const auto closes = std::span<const double>(bars.close);

    out.reset(periods.size());
    auto bounds = series_support::averageBounds(bars);
    // The lines eight at a time, bar by bar, in the lanes of four vectors: each line waits on its
    // own last value only, so the eight run side by side. Each block of values is folded into its
    // line's bounds while it is in the cache; the lines' bounds go into the indicator's in line
    // order.
    constexpr std::size_t kSide = 8;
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
        if (lines > 0) {
            // Lanes beyond the lines repeat the first line, writing the same values again.
            for (std::size_t l = lines; l < kSide; ++l) {
                e[l] = e[0];
                a[l] = a[0];
            }
            auto pair = [](const double* v, std::size_t q) {
                return DoublePair{v[2 * q], v[2 * q + 1]};
            };
            const DoublePair weight0 = pair(a, 0), weight1 = pair(a, 1), weight2 = pair(a, 2),
                             weight3 = pair(a, 3);
            const DoublePair keep0 = 1 - weight0, keep1 = 1 - weight1, keep2 = 1 - weight2,
                             keep3 = 1 - weight3;
            DoublePair last0 = pairOf(closes[0]), last1 = last0, last2 = last0, last3 = last0;
            for (std::size_t block = 0; block < n; block += kFoldBlock) {
                const std::size_t end = std::min(n, block + kFoldBlock);
                for (std::size_t j = std::max<std::size_t>(block, 1); j < end; ++j) {
                    const DoublePair c = pairOf(closes[j]);
                    last0 = weight0 * c + keep0 * last0;
                    last1 = weight1 * c + keep1 * last1;
                    last2 = weight2 * c + keep2 * last2;
                    last3 = weight3 * c + keep3 * last3;
                    e[0][j] = last0[0];
                    e[1][j] = last0[1];
                    e[2][j] = last1[0];
                    e[3][j] = last1[1];
                    e[4][j] = last2[0];
                    e[5][j] = last2[1];
                    e[6][j] = last3[0];
                    e[7][j] = last3[1];
                }
                for (std::size_t l = 0; l < lines; ++l) {
                    lineBounds[lineOf[l]].add(e[l] + block, end - block);
                }
            }
        }
        for (std::size_t k = from; k < to; ++k) bounds.fold(lineBounds[k - from]);
    }
    bounds.setIn(out);
}

}  // namespace fc
