#include "indicators/window_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <limits>
#include <utility>

#include "indicators/double_pair.h"

namespace fc::window_math {

SlidingSum::SlidingSum(std::span<const double> values, std::size_t width)
    : values_(values), width_(width), end_(width) {}

void SlidingSum::rebuild(std::size_t start) {
    rebuildAt_ += width_;
    sum_ = 0;
    nonZero_ = 0;
    for (std::size_t i = start; i < end_; ++i) {
        sum_ += values_[i];
        nonZero_ += values_[i] != 0 ? 1u : 0u;
    }
}

namespace {

// How a run of SlidingSum writes its windows: with `Count`, the non-zero values of each window
// are counted and a window of zeros alone gives exactly 0 (a running sum may keep the rounding of
// values that have left it); without, for values that hold no zero. With `Divide`, every result
// is divided by the divisor as it is written (0 divided is 0).
template <bool Count, bool Divide>
struct RunKind {};

// The windows of the run rebuilt at `start` that lie in first .. end - 1, into out[k - first].
template <bool Count, bool Divide>
void oneRun(RunKind<Count, Divide>, const double* v, std::size_t w, std::size_t start,
            std::size_t first, std::size_t end, double* out, double divisor) {
    double sum = 0;
    std::size_t nonZero = 0;
    const auto put = [&](std::size_t k) {
        const double result = Count && nonZero == 0 ? 0.0 : sum;
        out[k - first] = Divide ? result / divisor : result;
    };
    for (std::size_t i = start; i < start + w; ++i) {
        sum += v[i];
        if constexpr (Count) nonZero += v[i] != 0 ? 1u : 0u;
    }
    if (start >= first) put(start);
    const std::size_t stop = std::min(start + w, end);
    for (std::size_t k = start + 1; k < stop; ++k) {
        const double leaving = v[k - 1];
        const double entering = v[k + w - 1];
        sum += entering - leaving;
        if constexpr (Count) {
            nonZero += entering != 0 ? 1u : 0u;
            nonZero -= leaving != 0 ? 1u : 0u;
        }
        if (k >= first) put(k);
    }
}

// Full runs from `start`, two to a vector, each lane stepping as oneRun does: run 2p + l in lane
// l of pair p.
template <bool Count, bool Divide, std::size_t... P>
void runGroup(RunKind<Count, Divide>, const double* v, std::size_t w, std::size_t start, double* o,
              double divisor, std::index_sequence<P...>) {
    constexpr std::size_t kPairs = sizeof...(P);
    const DoublePair zero = pairOf(0);
    std::array<DoublePair, kPairs> sums{};
    // Minus the count of non-zero values in each lane's window: a comparison that holds gives
    // -1, so adding one counts a value.
    std::array<PairMask, kPairs> minusNonZero{};
    const double* const va = v + start;
    // Value i of runs `run` and `run` + 1.
    const auto at = [&](std::size_t run, std::size_t i) {
        return DoublePair{va[run * w + i], va[(run + 1) * w + i]};
    };
    const auto put = [&](std::size_t p, std::size_t i) {
        DoublePair out = sums[p];
        if constexpr (Count) {
            // The lanes whose window holds zeros alone keep no bit of their sum: exactly 0.
            const auto zerosAlone = reinterpret_cast<PairMask>(minusNonZero[p] == PairMask{0, 0});
            out = reinterpret_cast<DoublePair>(reinterpret_cast<PairMask>(out) & ~zerosAlone);
        }
        if constexpr (Divide) out /= divisor;
        o[2 * p * w + i] = out[0];
        o[(2 * p + 1) * w + i] = out[1];
    };
    const auto add = [&](std::size_t p, std::size_t i) {
        const DoublePair x = at(2 * p, i);
        sums[p] += x;
        if constexpr (Count) minusNonZero[p] += x != zero;
    };
    // Window j of a run leaves its value j - 1 and takes value j + w - 1, the next run's value
    // j - 1.
    const auto move = [&](std::size_t p, std::size_t j) {
        const DoublePair leaving = at(2 * p, j - 1);
        const DoublePair entering = at(2 * p + 1, j - 1);
        sums[p] += entering - leaving;
        if constexpr (Count) minusNonZero[p] += (entering != zero) - (leaving != zero);
    };
    for (std::size_t i = 0; i < w; ++i) (add(P, i), ...);
    (put(P, 0), ...);
    for (std::size_t j = 1; j < w; ++j) {
        (move(P, j), ...);
        (put(P, j), ...);
    }
}

// The index of the first zero (of either sign) among n values, or n: sixteen at a time, in one
// pass that stops at the sixteen that hold it.
std::size_t firstZero(const double* v, std::size_t n) {
    const DoublePair zero = pairOf(0);
    const auto zeros = [&](std::size_t at) -> PairMask {
        return (loadPair(v + at) == zero) | (loadPair(v + at + 2) == zero);
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const PairMask found = (zeros(i) | zeros(i + 4)) | (zeros(i + 8) | zeros(i + 12));
        if ((found[0] | found[1]) != 0) break;
    }
    while (i < n && v[i] != 0) ++i;
    return i;
}

// SlidingSum's steps: a sum rebuilt at every multiple of the width, then moved along one value
// at a time. The runs between rebuilds do not depend on each other, so eight of them advance
// side by side (each step of a run waits on the one before), then two for the runs left.
// Windows first .. end - 1 go into out[0 ..], with `Divide` each divided by `divisor`; a run
// that starts before `first` is moved along to it. The zeros are counted only in the runs that
// hold one, found in a single pass: the look for the next zero goes on from where the last one
// stopped; values known to hold none are not looked at.
template <bool Divide>
void runSums(const double* v, std::size_t w, std::size_t first, std::size_t end, double* out,
             double divisor = 1, Zeros zeros = Zeros::possible) {
    std::size_t start = first - first % w;
    const std::size_t last = end + w - 1;  // the runs read values start .. last - 1
    // No run reads value `last`: a zero there is one that none of them meets.
    std::size_t zeroAt = zeros == Zeros::none ? last : start + firstZero(v + start, last - start);
    // Whether the runs from `start` hold a zero before value `to`.
    const auto zeroBefore = [&](std::size_t to) {
        if (zeroAt < start) zeroAt = start + firstZero(v + start, last - start);
        return zeroAt < to;
    };
    const auto single = [&] {
        if (zeroBefore(std::min(start + w, end) + w - 1)) {
            oneRun(RunKind<true, Divide>(), v, w, start, first, end, out, divisor);
        } else {
            oneRun(RunKind<false, Divide>(), v, w, start, first, end, out, divisor);
        }
        start += w;
    };
    // `runs` full runs from `start` side by side, when they fit.
    const auto group = [&]<std::size_t... P>(std::index_sequence<P...> pairs) {
        constexpr std::size_t runs = 2 * sizeof...(P);
        if (start + runs * w > end) return false;
        // The runs read values start .. start + (runs + 1) * w - 2.
        double* const o = out + (start - first);
        if (zeroBefore(start + (runs + 1) * w - 1)) {
            runGroup(RunKind<true, Divide>(), v, w, start, o, divisor, pairs);
        } else {
            runGroup(RunKind<false, Divide>(), v, w, start, o, divisor, pairs);
        }
        start += runs * w;
        return true;
    };
    if (start < first) single();
    while (group(std::make_index_sequence<4>())) {
    }
    while (group(std::make_index_sequence<1>())) {
    }
    while (start < end) single();
}

}  // namespace

void windowSums(std::span<const double> values, std::size_t width, std::size_t first,
                std::size_t count, double* out) {
    if (count > 0) runSums<false>(values.data(), width, first, first + count, out);
}

void windowMeans(std::span<const double> values, std::size_t width, std::size_t first,
                 std::size_t count, double* out, Zeros zeros) {
    if (count > 0) {
        runSums<true>(values.data(), width, first, first + count, out, static_cast<double>(width),
                      zeros);
    }
}

void windowSums(std::span<const double> values, std::size_t width, double* out) {
    if (width == 0 || width > values.size()) return;
    windowSums(values, width, 0, values.size() - width + 1, out);
}

namespace {

// A block of means at a time, each block folded into `bounds` while it is in the cache.
template <class Out>
void windowMeansInto(std::span<const double> values, std::size_t width, Out& out,
                     LineBounds* bounds = nullptr, Zeros zeros = Zeros::possible) {
    out.clear();
    if (width == 0 || width > values.size()) return;
    const std::size_t count = values.size() - width + 1;
    out.resize(count);
    for (std::size_t block = 0; block < count; block += kFoldBlock) {
        const std::size_t len = std::min(kFoldBlock, count - block);
        double* const means = out.data() + block;
        windowMeans(values, width, block, len, means, zeros);
        if (bounds) bounds->add(means, len);
    }
}

template <class Out>
void growingWindowMeansInto(std::span<const double> values, std::size_t width, Out& out,
                            LineBounds* bounds = nullptr, Zeros zeros = Zeros::possible) {
    const std::size_t n = values.size();
    out.resize(n);
    const std::size_t filling = width == 0 ? n : std::min(width - 1, n);
    double sum = 0;
    for (std::size_t block = 0; block < n; block += kFoldBlock) {
        const std::size_t end = std::min(n, block + kFoldBlock);
        std::size_t j = block;
        for (; j < std::min(end, filling); ++j) {
            sum += values[j];
            out[j] = sum / static_cast<double>(j + 1);
        }
        if (j < end) {
            // Element j is the window that ends at value j.
            windowMeans(values, width, j + 1 - width, end - j, out.data() + j, zeros);
        }
        if (bounds) bounds->add(out.data() + block, end - block);
    }
}

}  // namespace

void windowMeans(std::span<const double> values, std::size_t width, ValueArray& out,
                 LineBounds* bounds, Zeros zeros) {
    windowMeansInto(values, width, out, bounds, zeros);
}

std::vector<double> windowMeans(std::span<const double> values, std::size_t width) {
    std::vector<double> means;
    windowMeansInto(values, width, means);
    return means;
}

void growingWindowMeans(std::span<const double> values, std::size_t width, ValueArray& out,
                        LineBounds* bounds, Zeros zeros) {
    growingWindowMeansInto(values, width, out, bounds, zeros);
}

std::vector<double> growingWindowMeans(std::span<const double> values, std::size_t width) {
    std::vector<double> means;
    growingWindowMeansInto(values, width, means);
    return means;
}

SlidingExtremum::SlidingExtremum(std::span<const double> values, std::size_t width, Kind kind)
    : values_(values),
      width_(std::max<std::size_t>(width, 1)),
      kind_(kind),
      queue_(values.size()) {}

namespace {

// `wins(newer, older)`: whether the newer value takes the place of the older one, for two values
// or lane by lane for two pairs.
template <class Wins>
void extremes(std::span<const double> values, std::size_t width, ValueArray& out, ValueArray& work,
              Wins wins) {
    const std::size_t n = values.size();
    width = std::max<std::size_t>(width, 1);
    out.resize(n);
    double* const prefix = out.data();  // the extreme from the block's first value to i
    for (std::size_t start = 0; start < n; start += width) {
        const std::size_t end = std::min(start + width, n);
        double best = values[start];
        prefix[start] = best;
        for (std::size_t i = start + 1; i < end; ++i) {
            const double v = values[i];
            best = wins(v, best) ? v : best;
            prefix[i] = best;
        }
    }
    if (width >= n) return;  // every window starts at the first value

    work.resize(n);
    double* const suffix = work.data();  // the extreme from i to the block's last value
    for (std::size_t start = 0; start < n; start += width) {
        const std::size_t end = std::min(start + width, n);
        double best = values[end - 1];
        suffix[end - 1] = best;
        for (std::size_t i = end - 1; i-- > start;) {
            const double v = values[i];
            best = wins(best, v) ? best : v;
            suffix[i] = best;
        }
    }
    // A full window that does not start a block ends in the next one. Two windows at a time in
    // the lanes of a vector, each lane as the single steps below.
    std::size_t i = width;
    for (; i + 2 <= n; i += 2) {
        const DoublePair newer = loadPair(prefix + i);
        const DoublePair older = loadPair(suffix + i + 1 - width);
        storePair(prefix + i, wins(newer, older) ? newer : older);
    }
    for (; i < n; ++i) {
        const double newer = prefix[i];
        const double older = suffix[i + 1 - width];
        prefix[i] = wins(newer, older) ? newer : older;
    }
}

using Key = std::pair<double, std::size_t>;  // value and its index, so equal values stay apart

struct SubtreeTotals {
    double sum = 0;
    std::size_t count = 0;
};

// Keeps, in every node of the tree, the count and the sum of the values beneath it.
template <class NodeCItr, class NodeItr, class CmpFn, class Alloc>
struct SubtreeSums {
    using metadata_type = SubtreeTotals;

    void operator()(NodeItr node, NodeCItr end) {
        metadata_type meta{(**node).first, 1};
        for (NodeCItr child : {NodeCItr(node.get_l_child()), NodeCItr(node.get_r_child())}) {
            if (child == end) continue;
            meta.sum += child.get_metadata().sum;
            meta.count += child.get_metadata().count;
        }
        const_cast<metadata_type&>(node.get_metadata()) = meta;
    }

    // Count and sum of the values strictly below `limit`.
    metadata_type below(double limit) const {
        metadata_type result;
        NodeCItr node = node_begin();
        const NodeCItr end = node_end();
        while (node != end) {
            if ((**node).first < limit) {
                NodeCItr left = node.get_l_child();
                if (left != end) {
                    result.sum += left.get_metadata().sum;
                    result.count += left.get_metadata().count;
                }
                result.sum += (**node).first;
                result.count += 1;
                node = node.get_r_child();
            } else {
                node = node.get_l_child();
            }
        }
        return result;
    }

    metadata_type all() const {
        NodeCItr root = node_begin();
        return root == node_end() ? metadata_type{} : root.get_metadata();
    }

    virtual NodeCItr node_begin() const = 0;
    virtual NodeCItr node_end() const = 0;
    virtual ~SubtreeSums() = default;
};

using SumTree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>,
                                 __gnu_pbds::rb_tree_tag, SubtreeSums>;

}  // namespace

void windowExtremes(std::span<const double> values, std::size_t width, SlidingExtremum::Kind kind,
                    ValueArray& out, ValueArray& work) {
    // SlidingExtremum keeps an older value only while the newer one neither beats nor ties it.
    if (kind == SlidingExtremum::Kind::largest) {
        extremes(values, width, out, work, [](auto newer, auto older) { return newer >= older; });
    } else {
        extremes(values, width, out, work, [](auto newer, auto older) { return newer <= older; });
    }
}

namespace {

// Hands every window's mean and deviation to `each(k, window)`. Short windows are summed
// afresh, two neighbouring windows side by side in the lanes of a vector: each lane adds its own
// values in the same order as a window alone. Long windows keep a tree instead.
template <class Each>
void eachDeviation(std::span<const double> values, std::size_t width, Each each) {
    if (width == 0 || width > values.size()) return;
    const std::size_t count = values.size() - width + 1;
    const auto n = static_cast<double>(width);
    if (width <= kDirectDeviationWidth) {
        const double* const v = values.data();
        std::size_t k = 0;
        const PairMask signBit = {std::numeric_limits<long long>::min(),
                                  std::numeric_limits<long long>::min()};
        // Windows k .. k + 2 * kPairs - 1: each pair's sums wait on their own additions alone,
        // so the pairs advance side by side.
        const auto windows = [&]<std::size_t kPairs>(std::size_t k) {
            DoublePair first[kPairs], sum[kPairs], mean[kPairs], spread[kPairs];
            PairMask flat[kPairs];
            for (std::size_t p = 0; p < kPairs; ++p) {
                first[p] = loadPair(v + k + 2 * p);
                sum[p] = spread[p] = DoublePair{0, 0};
                flat[p] = PairMask{-1, -1};
            }
            for (std::size_t i = 0; i < width; ++i) {
                for (std::size_t p = 0; p < kPairs; ++p) {
                    const DoublePair x = loadPair(v + k + 2 * p + i);
                    sum[p] += x;
                    flat[p] &= x == first[p];
                }
            }
            for (std::size_t p = 0; p < kPairs; ++p) mean[p] = sum[p] / n;
            for (std::size_t i = 0; i < width; ++i) {
                for (std::size_t p = 0; p < kPairs; ++p) {
                    const DoublePair d = loadPair(v + k + 2 * p + i) - mean[p];
                    spread[p] +=
                        reinterpret_cast<DoublePair>(reinterpret_cast<PairMask>(d) & ~signBit);
                }
            }
            for (std::size_t p = 0; p < kPairs; ++p) {
                const DoublePair deviation = spread[p] / n;
                for (std::size_t l = 0; l < 2; ++l) {
                    DeviationWindow w;
                    w.mean = mean[p][l];
                    w.flat = flat[p][l] != 0;
                    if (!w.flat) w.deviation = deviation[l];
                    each(k + 2 * p + l, w);
                }
            }
        };
        for (; k + 4 <= count; k += 4) windows.template operator()<2>(k);
        for (; k + 2 <= count; k += 2) windows.template operator()<1>(k);
        for (; k < count; ++k) {
            const auto window = values.subspan(k, width);
            DeviationWindow w;
            double sum = 0;
            w.flat = true;
            for (double x : window) {
                sum += x;
                w.flat &= x == window[0];
            }
            w.mean = sum / n;
            if (!w.flat) {
                double spread = 0;
                for (double x : window) spread += std::abs(x - w.mean);
                w.deviation = spread / n;
            }
            each(k, w);
        }
        return;
    }
    SumTree window;
    for (std::size_t i = 0; i < values.size(); ++i) {
        window.insert({values[i], i});
        if (i >= width) window.erase({values[i - width], i - width});
        if (i + 1 < width) continue;

        DeviationWindow w;
        w.flat = window.begin()->first == window.rbegin()->first;
        const auto total = window.all();
        w.mean = total.sum / n;
        if (!w.flat) {
            // Sum of |v - mean| = (values above) - (values below) - mean x (count above - count
            // below).
            const auto low = window.below(w.mean);
            const double lowCount = static_cast<double>(low.count);
            const double spread = total.sum - 2 * low.sum - w.mean * (n - 2 * lowCount);
            w.deviation = std::max(spread, 0.0) / n;
        }
        each(i + 1 - width, w);
    }
}

}  // namespace

std::size_t windowExtremes(std::span<const double> values, std::size_t width,
                           SlidingExtremum::Kind kind, std::size_t first, std::size_t count,
                           ValueArray& out, ValueArray& work) {
    // From the start of the block before the one that holds the first window's end: the blocks
    // are the same as for the whole series, and so are the extremes.
    const std::size_t w = std::max<std::size_t>(width, 1);
    std::size_t from = first - first % w;
    from = from >= w ? from - w : 0;
    windowExtremes(values.subspan(from, first + count - from), w, kind, out, work);
    return first - from;
}

std::vector<DeviationWindow> meanDeviations(std::span<const double> values, std::size_t width) {
    std::vector<DeviationWindow> result;
    if (width == 0 || width > values.size()) return result;
    result.resize(values.size() - width + 1);
    eachDeviation(values, width, [&](std::size_t k, const DeviationWindow& w) { result[k] = w; });
    return result;
}

void meanDeviations(std::span<const double> values, std::size_t width, double* means,
                    double* deviations) {
    eachDeviation(values, width, [&](std::size_t k, const DeviationWindow& w) {
        means[k] = w.mean;
        deviations[k] = w.deviation;
    });
}

void meanDeviations(std::span<const double> values, std::size_t width, ValueArray& means,
                    ValueArray& deviations) {
    const std::size_t count = width == 0 || width > values.size() ? 0 : values.size() - width + 1;
    means.resize(count);
    deviations.resize(count);
    eachDeviation(values, width, [&](std::size_t k, const DeviationWindow& w) {
        means[k] = w.mean;
        deviations[k] = w.deviation;
    });
}

}  // namespace fc::window_math
