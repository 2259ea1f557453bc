#include "indicators/ma.h"

#include <algorithm>

#include "indicators/series_support.h"
#include "indicators/window_math.h"

namespace fc {

void MA::values(const BarColumns& bars, std::span<const int> periods, IndicatorValues& out) {
    const std::size_t n = bars.size();
    const auto closes = std::span<const double>(bars.close);

    out.reset(periods.size());
    auto bounds = series_support::averageBounds(bars);
    // Every bar's close, 0 where absent: free of zeros when all are present and none is 0.
    const auto zeros = bars.presentCloses().size() == n ? series_support::presentCloseZeros(bars)
                                                        : window_math::Zeros::possible;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const int p = periods[k];
        auto& line = out[k];
        LineBounds lineBounds;
        if (p > 0 && n < static_cast<std::size_t>(p)) {
            line.y.assign(n, 0.0);  // a period longer than the bars: zeros throughout
            lineBounds.add(line.y);
        } else {
            window_math::growingWindowMeans(closes, p > 0 ? static_cast<std::size_t>(p) : 0, line.y,
                                            &lineBounds, zeros);
        }
        line.setConsecutive(0);
        bounds.fold(lineBounds);
    }
    bounds.setIn(out);
}

}  // namespace fc
