#include "indicators/obv.h"

#include <algorithm>

#include "indicators/series_support.h"

namespace fc {

bool OBV::values(const BarColumns& bars, IndicatorValues& out) {
    out.reset(1);
    if (bars.empty()) return false;
    const auto closes = bars.presentCloses();
    series_support::Bounds bounds{kOBVMinimumSentinel, 0};
    if (closes.size() >= 2 && closes.size() == bars.size()) {
        const std::size_t n = bars.size();
        double* const values = out[0].fill(0, n);
        double obv = 0;  // a double: wire volumes cannot overflow it
        values[0] = obv;
        LineBounds lineBounds;
        for (std::size_t block = 0; block < n; block += kFoldBlock) {
            const std::size_t end = std::min(n, block + kFoldBlock);
            for (std::size_t k = std::max<std::size_t>(block, 1); k < end; ++k) {
                // The volume with the sign of the move, 0 without one (adding 0 leaves the
                // total as it is: a sum of whole volumes is never -0).
                const auto volume = static_cast<double>(bars.volume[k]);
                const double rise = closes[k] > closes[k - 1] ? volume : 0.0;
                const double fall = closes[k] < closes[k - 1] ? volume : 0.0;
                obv = obv + rise - fall;
                values[k] = obv;
            }
            lineBounds.add(values + block, end - block);
        }
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
    return true;
}

}  // namespace fc
