// The storage of the large per-bar arrays: blocks past the huge-page size behave as any memory.

#include "indicators/large_block.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "indicators/value_array.h"

namespace fc {
namespace {

TEST(LargeBlockTest, BlocksOfEverySizeHoldWhatIsWritten) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The sizes cover nothing at all, a tiny block, both sides of 2 MiB and a large block that is
    // no whole multiple of it.
    for (const std::size_t bytes :
         {std::size_t{0}, std::size_t{24}, 2 * kMiB - 8, 2 * kMiB, 5 * kMiB + 24}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(allocateLargeBlock(bytes));
        // This holds for zero bytes as well: the result is a real pointer that is freed like the
        // others.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(i * 7);
        // The stride is just under 4096, so every full 4 KiB stretch is sampled, at a shifting
        // offset.
        for (std::size_t i = 0; i < bytes; i += 4093) {
            ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7));
        }
        freeLargeBlock(p);
    }
}

TEST(LargeBlockTest, ArraysGrowAndAreWrittenOverAcrossTheHugePageSize) {
    ValueArray values;
    std::vector<double> entries{1, 2, 3};
    // 700000 doubles take 5.6 MB, so the storage first grows past 2 MiB and then serves a much
    // smaller size.
    for (const std::size_t n : {std::size_t{100}, std::size_t{700000}, std::size_t{300}}) {
        SCOPED_TRACE(n);
        values.resize(n);
        for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i);
        EXPECT_EQ(values[n - 1], static_cast<double>(n - 1));

        reserveToWriteOver(entries, n);
        EXPECT_GE(entries.capacity(), n);
        // Every element is rewritten after this, so nothing relies on old contents surviving a
        // growth.
        entries.resize(n);
        for (std::size_t i = 0; i < n; ++i) entries[i] = values[i] * 2;
        EXPECT_EQ(entries[n - 1], 2 * static_cast<double>(n - 1));
    }
    // Storage large enough is kept, elements and all.
    const double* kept = entries.data();
    reserveToWriteOver(entries, 10);
    EXPECT_EQ(entries.data(), kept);
    EXPECT_EQ(entries.size(), 300u);
    adviseHugePages(entries.data(), entries.size() * sizeof(double));  // less than a huge page
}

}  // namespace
}  // namespace fc
