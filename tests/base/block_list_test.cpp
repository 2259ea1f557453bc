/*
 * Holds BlockList to the behaviour of std::vector. The first test applies the same random edit to
 * a list and a vector, then compares them, so a mismatch points to the step that caused it or to
 * one shortly before. The second runs standard algorithms through the list's iterators and checks
 * that a copy can change without affecting its source.
 */
#include "base/block_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace fc {
namespace {

// Large enough that a block holds 32 of them: a few hundred elements make many blocks.
struct Wide {
    std::string text;
    std::array<char, 480> pad{};
    // Compares text alone; pad stays zeroed and is there only for its size.
    bool operator==(const Wide& other) const { return text == other.text; }
};

// Copies through the iterators, so comparing the result tests traversal as well as the stored
// elements.
template <class T>
std::vector<T> contents(const BlockList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// Every change a list of records makes, at random places, held against a vector doing the same.
TEST(BlockListTest, InsertsAndRemovesAnywhereAsAVectorDoes) {
    // The fixed seed repeats the same sequence of edits on each run with a given standard library,
    // so a failing step can be reproduced.
    std::mt19937 random(7);
    BlockList<Wide> list;
    std::vector<Wide> expected;
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        const auto pick = [&](std::size_t bound) {
            // The bound is inclusive: pick(9) gives 0 to 9, and pick(expected.size()) may give the
            // end position. That is valid for inserting, but cases that touch an element must
            // first check at < expected.size().
            return std::uniform_int_distribution<std::size_t>(0, bound)(random);
        };
        const std::size_t at = pick(expected.size());
        const auto it = list.begin() + std::ptrdiff_t(at);
        switch (pick(9)) {
            case 0:
            case 1:
            case 2: {  // one element, most often at the front
                const std::size_t where = pick(1) == 0 ? 0 : at;
                const Wide w{std::to_string(next++)};
                list.insert(list.begin() + std::ptrdiff_t(where), w);
                expected.insert(expected.begin() + std::ptrdiff_t(where), w);
                break;
            }
            case 3: {  // several copies
                const std::size_t count = pick(40);
                const Wide w{std::to_string(next++)};
                list.insert(it, count, w);
                expected.insert(expected.begin() + std::ptrdiff_t(at), count, w);
                break;
            }
            case 4: {  // a range
                std::vector<Wide> range(pick(70));
                for (auto& w : range) w.text = std::to_string(next++);
                list.insert(it, range.begin(), range.end());
                expected.insert(expected.begin() + std::ptrdiff_t(at), range.begin(), range.end());
                break;
            }
            case 5:
            case 6: {  // a range removed, across blocks
                // Limits the count to what follows at: with 100 elements and at 95, at most 5 are
                // removed.
                const std::size_t count = std::min(pick(80), expected.size() - at);
                list.erase(it, it + std::ptrdiff_t(count));
                expected.erase(expected.begin() + std::ptrdiff_t(at),
                               expected.begin() + std::ptrdiff_t(at + count));
                break;
            }
            case 7:  // one removed
                if (at < expected.size()) {
                    list.erase(it);
                    expected.erase(expected.begin() + std::ptrdiff_t(at));
                }
                break;
            case 8:  // a block of rows moved by one place, as a replaced record moves
                if (at + 1 < expected.size()) {
                    // Picks a target from at to the last index. With 5 elements and at 2, to is 2,
                    // 3 or 4; the rotation carries the element at 2 to that place and shifts those
                    // between forward by one.
                    const std::size_t to = at + pick(expected.size() - at - 1);
                    std::rotate(it, it + 1, list.begin() + std::ptrdiff_t(to + 1));
                    std::rotate(expected.begin() + std::ptrdiff_t(at),
                                expected.begin() + std::ptrdiff_t(at + 1),
                                expected.begin() + std::ptrdiff_t(to + 1));
                }
                break;
            default:  // written in place
                if (at < expected.size()) {
                    list[at].text += "'";
                    expected[at].text += "'";
                }
                break;
        }
        ASSERT_EQ(list.size(), expected.size()) << "step " << step;
        // A full comparison walks the whole list, so it runs every 50 steps; size, both ends and
        // one random element are checked on each step where they exist.
        if (step % 50 == 0) {
            ASSERT_EQ(contents(list), expected) << "step " << step;
        }
        if (!expected.empty()) {
            const std::size_t probe = pick(expected.size() - 1);
            ASSERT_EQ(list[probe], expected[probe]) << "step " << step;
            ASSERT_EQ(list.front(), expected.front());
            ASSERT_EQ(list.back(), expected.back());
        }
    }
    EXPECT_EQ(contents(list), expected);
    // Works whether this shrinks or grows the containers, since added elements have empty text in
    // both.
    list.resize(10);
    expected.resize(10);
    EXPECT_EQ(contents(list), expected);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

TEST(BlockListTest, TakesTheAlgorithmsOfASortedList) {
    std::vector<int> values(3000);
    // Integer division gives a descending run with duplicates: 1000 once, then 999 three times,
    // down to 0 twice.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = int(values.size() - i) / 3;
    BlockList<int> list(values.begin(), values.end());
    ASSERT_EQ(contents(list), values);

    // Binary searches over a list sorted larger first, as the record lists find a time.
    for (const int t : {0, 1, 500, 999, 1000, 1001}) {
        // Finds the first value not greater than t. For 1001 and 1000 that is index 0; for 0 it is
        // index 2998, past all the positive values.
        const auto lo =
            std::partition_point(list.begin(), list.end(), [&](int v) { return v > t; });
        const auto want =
            std::partition_point(values.begin(), values.end(), [&](int v) { return v > t; });
        EXPECT_EQ(lo - list.begin(), want - values.begin()) << t;
    }
    // Index order both ways, and a pass that writes as it reads.
    EXPECT_TRUE(std::is_sorted(list.rbegin(), list.rend()));
    // Negating in place turns the descending order into an ascending one, from -1000 to 0.
    for (auto& v : list) v = -v;
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_TRUE(std::equal(list.cbegin(), list.cend(), values.begin(),
                           [](int a, int b) { return a == -b; }));

    // Erasing from the copy must leave the source intact: copy[0] becomes the old second element,
    // still at list[1].
    BlockList<int> copy = list;
    copy.erase(copy.begin());
    EXPECT_EQ(copy.size() + 1, list.size());
    EXPECT_EQ(copy[0], list[1]);
}

}  // namespace
}  // namespace fc
