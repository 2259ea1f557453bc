/*
 * Checks element and slice access when signed indexes run past either end. Clamped lookup moves
 * the index to the nearest element, while safe lookup returns a null pointer. An empty vector
 * gives null from both. Slice bounds are inclusive.
 */
#include "base/array_access.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace fc {
namespace {

// Turns a null pointer into nullopt, so one comparison covers both a missing element and a wrong
// value without dereferencing null.
std::optional<int> value(const int* p) {
    return p ? std::optional<int>(*p) : std::nullopt;
}

TEST(ArrayAccessTest, ClampedAndSafeElements) {
    const std::vector<int> three{10, 20, 30};
    struct Case {
        std::ptrdiff_t index;
        std::optional<int> clamped;
        std::optional<int> safe;
    };
    for (const Case& c :
         {Case{-5, 10, std::nullopt}, Case{-1, 10, std::nullopt}, Case{0, 10, 10}, Case{1, 20, 20},
          Case{2, 30, 30}, Case{3, 30, std::nullopt}, Case{100, 30, std::nullopt}}) {
        EXPECT_EQ(value(clampedElement(three, c.index)), c.clamped) << c.index;
        EXPECT_EQ(value(safeElement(three, c.index)), c.safe) << c.index;
    }
    const std::vector<int> empty;
    for (std::ptrdiff_t index : {-1, 0, 1}) {
        EXPECT_EQ(clampedElement(empty, index), nullptr);
        EXPECT_EQ(safeElement(empty, index), nullptr);
    }
}

TEST(ArrayAccessTest, ClampedSlice) {
    const std::vector<int> three{10, 20, 30};
    struct Case {
        std::ptrdiff_t first, last;
        std::vector<int> expected;
    };
    // A range wholly outside stays empty instead of clamping to an end element: 3...9 and -5...-1
    // give nothing, while 1...5 is cut to {20, 30}.
    for (const Case& c : {Case{-3, 99, {10, 20, 30}}, Case{0, 2, {10, 20, 30}}, Case{1, 1, {20}},
                          Case{1, 5, {20, 30}}, Case{2, 1, {}}, Case{3, 9, {}}, Case{-5, -1, {}}}) {
        auto slice = clampedSlice(three, c.first, c.last);
        EXPECT_EQ(std::vector<int>(slice.begin(), slice.end()), c.expected)
            << c.first << "..." << c.last;
    }
    const std::vector<int> empty;
    EXPECT_TRUE(clampedSlice(empty, -1, 1).empty());
}

TEST(ArrayAccessTest, SpansGiveWritableElements) {
    std::vector<int> bars{1, 2, 3};
    // The span views bars itself, so the writes below must show up in the vector.
    std::span<int> all(bars);
    *clampedElement(all, 9) = 7;
    *safeElement(all, 0) = 5;
    for (int& x : clampedSlice(all, 1, 1)) x = 6;
    EXPECT_EQ(bars, (std::vector<int>{5, 6, 7}));
}

}  // namespace
}  // namespace fc
