#include "indicators/window_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace fc::window_math {
namespace {

// Values on a coarse grid with runs of equal values, the same on every run.
std::vector<double> grid(std::size_t count) {
    std::vector<double> values;
    std::uint32_t state = 11;
    double v = 100;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const int step = static_cast<int>((state >> 16) % 7) - 3;
        if (std::abs(step) > 1) v += step * 0.1;
        values.push_back(v);
    }
    return values;
}

// Both ways to the extremes of a sliding window, the queue and the blocks (whose storage is
// reused from a longer series), match a scan of each window; a window of 0 counts as 1.
TEST(WindowMathTest, SlidingExtremesMatchAScan) {
    const auto values = grid(500);
    ValueArray largest(700, 1e9), smallest(700, -1e9), work(700, 5), work2;
    for (std::size_t width : {0u, 1u, 2u, 9u, 40u, 499u, 500u, 600u}) {
        SlidingExtremum highest(values, width, SlidingExtremum::Kind::largest);
        SlidingExtremum lowest(values, width, SlidingExtremum::Kind::smallest);
        windowExtremes(values, width, SlidingExtremum::Kind::largest, largest, work);
        windowExtremes(values, width, SlidingExtremum::Kind::smallest, smallest, work);
        ASSERT_EQ(largest.size(), values.size());
        ASSERT_EQ(smallest.size(), values.size());
        const std::size_t w = std::max<std::size_t>(width, 1);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto first =
                values.begin() + static_cast<std::ptrdiff_t>(i + 1 > w ? i + 1 - w : 0);
            const auto last = values.begin() + static_cast<std::ptrdiff_t>(i + 1);
            const double high = *std::max_element(first, last);
            const double low = *std::min_element(first, last);
            ASSERT_EQ(highest.push(i), high) << width << " " << i;
            ASSERT_EQ(lowest.push(i), low) << width << " " << i;
            ASSERT_EQ(largest[i], high) << width << " " << i;
            ASSERT_EQ(smallest[i], low) << width << " " << i;
        }
        // A range of windows alone, starting anywhere in a block.
        for (auto [first, count] : {std::pair<std::size_t, std::size_t>{0, 500},
                                    {1, 3},
                                    {w + 3, 100},
                                    {2 * w, 300},
                                    {499, 1}}) {
            if (first >= values.size() || count > values.size() - first) continue;
            const std::size_t at = windowExtremes(values, width, SlidingExtremum::Kind::largest,
                                                  first, count, work2, work);
            for (std::size_t k = 0; k < count; ++k) {
                ASSERT_EQ(work2[at + k], largest[first + k]) << width << " " << first << " " << k;
            }
        }
    }
}

TEST(WindowMathTest, MeanDeviationsMatchAScan) {
    const auto values = grid(400);
    for (std::size_t width : {1u, 2u, 14u, 60u, 64u, 65u, 100u}) {
        const auto windows = meanDeviations(values, width);
        ASSERT_EQ(windows.size(), values.size() - width + 1);
        for (std::size_t k = 0; k < windows.size(); ++k) {
            double mean = 0;
            for (std::size_t i = k; i < k + width; ++i) mean += values[i];
            mean /= static_cast<double>(width);
            double deviation = 0;
            for (std::size_t i = k; i < k + width; ++i) deviation += std::abs(values[i] - mean);
            deviation /= static_cast<double>(width);
            const auto from = values.begin() + static_cast<std::ptrdiff_t>(k);
            const bool flat = std::all_of(from, from + static_cast<std::ptrdiff_t>(width),
                                          [&](double v) { return v == values[k]; });
            ASSERT_EQ(windows[k].flat, flat) << width << " " << k;
            ASSERT_NEAR(windows[k].mean, mean, 1e-9);
            if (flat) {
                ASSERT_EQ(windows[k].deviation, 0);
            } else {
                ASSERT_NEAR(windows[k].deviation, deviation, 1e-9) << width << " " << k;
            }
        }
    }
    EXPECT_TRUE(meanDeviations(values, 0).empty());
    EXPECT_TRUE(meanDeviations(values, 401).empty());
}

TEST(WindowMathTest, RunningSumsDoNotDriftOverLongSeries) {
    // Prices on a 0.1 tick, which binary fractions cannot hold, over a series long enough for a
    // plain running sum to wander away from the window's own sum.
    std::vector<double> values(300000);
    std::uint32_t state = 3;
    for (auto& v : values) {
        state = state * 1664525u + 1013904223u;
        v = 3500 + static_cast<double>((state >> 16) % 2000) * 0.1;
    }
    const auto means = windowMeans(values, 3);
    ASSERT_EQ(means.size(), values.size() - 2);
    for (std::size_t k = 0; k < means.size(); ++k) {
        ASSERT_NEAR(means[k], (values[k] + values[k + 1] + values[k + 2]) / 3, 1e-11) << k;
    }

    // A window of zeros sums to exactly 0 after non-zero values have passed through it.
    const std::vector<double> spikes{0.1, 0.2, 0.3, 0, 0, 0, 0};
    SlidingSum sums(spikes, 4);
    for (int k = 0; k < 3; ++k) sums.next();
    EXPECT_EQ(sums.next(), 0.0);
}

// The sums of every window, and of any range of windows alone, are SlidingSum's to the bit, and
// their means those sums divided by the width: over values with zeros (a window of zeros sums to
// exactly 0 while its neighbours do not) and without (then also when told they hold none), for
// windows shorter and longer than the stretches between zeros.
TEST(WindowMathTest, WindowSumsAreTheSlidingSums) {
    auto withZeros = grid(700);
    for (std::size_t i = 100; i < 700; i += 97) {
        for (std::size_t k = i; k < std::min<std::size_t>(i + 30, 700); ++k) withZeros[k] = 0;
    }
    const auto plain = grid(700);
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const std::vector<double>* values : {&std::as_const(withZeros), &plain}) {
        for (std::size_t width : {1u, 2u, 5u, 26u, 31u, 90u, 700u}) {
            const std::size_t count = values->size() - width + 1;
            std::vector<double> expected;
            SlidingSum sums(*values, width);
            for (std::size_t k = 0; k < count; ++k) expected.push_back(sums.next());

            std::vector<double> all(count + 1, -1);
            windowSums(*values, width, all.data());
            EXPECT_EQ(all.back(), -1) << width;  // nothing past the last window
            for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(bits(all[k]), bits(expected[k]));

            for (auto [first, length] : {std::pair<std::size_t, std::size_t>{0, 1},
                                         {3, 40},
                                         {width + 1, 200},
                                         {count - 1, 1},
                                         {count / 3, count - count / 3}}) {
                if (first + length > count) continue;
                std::vector<double> some(length), means(length), unlooked(length);
                windowSums(*values, width, first, length, some.data());
                windowMeans(*values, width, first, length, means.data());
                // Values known to hold no zero give the same means unlooked at.
                if (values == &plain) {
                    windowMeans(*values, width, first, length, unlooked.data(), Zeros::none);
                    ASSERT_EQ(unlooked, means) << width << " " << first;
                }
                for (std::size_t k = 0; k < length; ++k) {
                    ASSERT_EQ(bits(some[k]), bits(expected[first + k]))
                        << width << " " << first << " " << k;
                    ASSERT_EQ(bits(means[k]),
                              bits(expected[first + k] / static_cast<double>(width)))
                        << width << " " << first << " " << k;
                }
            }
        }
    }
}

TEST(WindowMathTest, GrowingWindowMeans) {
    const std::vector<double> values{1, 2, 3, 4};
    EXPECT_EQ(growingWindowMeans(values, 2), (std::vector<double>{1, 1.5, 2.5, 3.5}));
    EXPECT_EQ(growingWindowMeans(values, 9), (std::vector<double>{1, 1.5, 2, 2.5}));
    EXPECT_EQ(growingWindowMeans(values, 0), (std::vector<double>{1, 1.5, 2, 2.5}));
}

}  // namespace
}  // namespace fc::window_math
