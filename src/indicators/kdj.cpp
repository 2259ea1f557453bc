/*
 * Turns raw stochastic values into smoothed K and D lines, and for KDJ a J line as well. Both
 * methods let rawStochastics write into the last output line, then walk the bars once in order,
 * replacing each raw value after reading it. Bounds are gathered block by block and stored in the
 * output at the end.
 */
#include "indicators/kdj.h"

#include <algorithm>

#include "indicators/series_support.h"
#include "indicators/stochastics.h"

namespace fc {

bool KDJ::values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out) {
    out.reset(3);
    // The lines are already reset here, so a refused call leaves them empty with bounds of 0. A
    // smoothing period of 0 would divide by zero below.
    if (params.size() != 3 ||
        std::any_of(params.begin(), params.end(), [](int p) { return p < 1; })) {
        return false;
    }
    const double m1 = params[1];
    const double m2 = params[2];
    const std::size_t n = bars.size();
    double* const ks = out[0].fill(0, n);
    double* const ds = out[1].fill(0, n);
    double* const js = out[2].fill(0, n);
    // The raw values go where J will be, each read before J takes its place.
    stochastics::rawStochastics(bars, static_cast<std::size_t>(params[0]), js, out.work);
    // With m1 = 3, K keeps 2/3 of its last value and takes 1/3 of the raw one; m1 = 1 makes K the
    // raw value itself.
    const double keepK = 1 - 1 / m1;
    const double takeK = 1 / m1;
    const double takeD = 1 / m2;
    const double keepD = 1 - 1 / m2;
    double k = 0;
    double d = 0;
    LineBounds lineBounds[3];
    for (std::size_t block = 0; block < n; block += kFoldBlock) {
        const std::size_t end = std::min(n, block + kFoldBlock);
        for (std::size_t i = block; i < end; ++i) {
            const double rsv = js[i];
            if (i == 0) {
                // The first bar has no predecessor, so K and D start at its raw value, and J
                // equals it too.
                k = d = rsv;
            } else {
                k = keepK * k + takeK * rsv;
                // D takes the K just updated for this bar, so K must be computed first.
                d = takeD * k + keepD * d;
            }
            ks[i] = k;
            ds[i] = d;
            // J can leave the range of K and D: K = 90 and D = 60 give 150.
            js[i] = 3 * k - 2 * d;
        }
        lineBounds[0].add(ks + block, end - block);
        lineBounds[1].add(ds + block, end - block);
        lineBounds[2].add(js + block, end - block);
    }
    // Starting at 0 keeps zero within the bounds, whatever the lines hold.
    series_support::Bounds bounds{0, 0};
    for (const auto& line : lineBounds) bounds.fold(line);
    bounds.setIn(out);
    return true;
}

bool KD::values(const BarColumns& bars, std::span<const int> params, IndicatorValues& out) {
    out.reset(2);
    // Three parameters are required although only the first is used; the smoothing is fixed.
    if (params.size() != 3 || params[0] < 1) return false;
    const std::size_t n = bars.size();
    double* const ks = out[0].fill(0, n);
    double* const ds = out[1].fill(0, n);
    // The raw values go where D will be, each read before D takes its place.
    stochastics::rawStochastics(bars, static_cast<std::size_t>(params[0]), ds, out.work);
    const double twoThirds = 2.0 / 3.0;
    const double oneThird = 1.0 / 3.0;
    double k = 0;
    double d = 0;
    LineBounds lineBounds[2];
    for (std::size_t block = 0; block < n; block += kFoldBlock) {
        const std::size_t end = std::min(n, block + kFoldBlock);
        for (std::size_t i = block; i < end; ++i) {
            const double rsv = ds[i];
            if (i == 0) {
                k = d = rsv;
            } else {
                k = k * twoThirds + rsv * oneThird;
                // From K = D = 50, a raw value of 80 gives K = 60, then D = 20 + 33.33 = 53.33.
                d = k * oneThird + d * twoThirds;
            }
            ks[i] = k;
            ds[i] = d;
        }
        lineBounds[0].add(ks + block, end - block);
        lineBounds[1].add(ds + block, end - block);
    }
    series_support::Bounds bounds{0, 0};
    for (const auto& line : lineBounds) bounds.fold(line);
    bounds.setIn(out);
    return true;
}

}  // namespace fc
