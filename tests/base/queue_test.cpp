/*
 * Exercises a bounded first-in, first-out queue that drops its oldest element when full, and
 * checks its storage as well as its results. The tests read `array` and `head` directly: slots
 * before `head` are dead, the rest hold the live elements oldest first, and compaction removes the
 * dead ones.
 */
#include "base/queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace fc {
namespace {

template <class T>
std::vector<T> contents(const Queue<T>& q) {
    return std::vector<T>(q.begin(), q.end());
}

TEST(QueueTest, KeepsTheNewestElementsOldestFirst) {
    Queue<int> q(3);
    // Five elements into room for three push out 1 and 2.
    for (int i = 1; i <= 5; ++i) q.enqueue(i);
    EXPECT_EQ(contents(q), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(q.count(), 3u);
    ASSERT_NE(q.front(), nullptr);
    EXPECT_EQ(*q.front(), 3);

    EXPECT_EQ(q.dequeue(), 3);
    EXPECT_EQ(q.dequeue(), 4);
    q.enqueue(6);
    EXPECT_EQ(contents(q), (std::vector<int>{5, 6}));
    EXPECT_EQ(q.dequeue(), 5);
    EXPECT_EQ(q.dequeue(), 6);

    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.dequeue(), std::nullopt);
    EXPECT_EQ(q.front(), nullptr);
    EXPECT_TRUE(contents(q).empty());
}

TEST(QueueTest, CompactsOnlyWhenLargeAndAQuarterDead) {
    Queue<int> q(40);
    bool compacted = false;
    for (int i = 1; i <= 60; ++i) {
        std::size_t slotsBefore = q.array.size();
        q.enqueue(i);
        // A shrinking storage is the sign of compaction. It must come by i = 54 at the latest,
        // when 54 slots with 14 dead would give 56 > 54.
        compacted = compacted || q.array.size() < slotsBefore;
        // Dead slots are never kept once they make up over a quarter of a large storage.
        EXPECT_FALSE(q.array.size() > 50 && q.head * 4 > q.array.size()) << i;
        EXPECT_EQ(q.array.size() - q.head, q.count());
    }
    EXPECT_TRUE(compacted);
    std::vector<int> newest(40);
    std::iota(newest.begin(), newest.end(), 21);
    EXPECT_EQ(contents(q), newest);
    // Dead slots must be emptied, not just skipped, or dropped elements would keep what they own.
    for (std::size_t k = 0; k < q.head; ++k) EXPECT_FALSE(q.array[k].has_value());

    // A small storage is left alone however many of its slots are dead.
    Queue<int> small(100);
    for (int i = 0; i < 50; ++i) small.enqueue(i);
    for (int i = 0; i < 49; ++i) small.dequeue();
    EXPECT_EQ(small.array.size(), 50u);
    EXPECT_EQ(small.head, 49u);
    EXPECT_EQ(contents(small), std::vector<int>{49});

    // Dequeuing compacts too.
    Queue<int> big(100);
    for (int i = 0; i < 60; ++i) big.enqueue(i);
    // After 15 removals 15 * 4 = 60 is not over 60; the 16th gives 64 and leaves 44 slots.
    for (int i = 0; i < 16; ++i) big.dequeue();
    EXPECT_EQ(big.head, 0u);
    EXPECT_EQ(big.array.size(), 44u);
    EXPECT_EQ(*big.front(), 16);
}

TEST(QueueTest, RemoveAllAndElementsThatOnlyMove) {
    Queue<std::unique_ptr<int>> q(2);
    for (int i = 0; i < 3; ++i) q.enqueue(std::make_unique<int>(i));
    auto oldest = q.dequeue();
    ASSERT_TRUE(oldest && *oldest);
    EXPECT_EQ(**oldest, 1);
    q.removeAll();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.head, 0u);
    EXPECT_TRUE(q.array.empty());

    Queue<int> none(0);
    // With no capacity the element is discarded at once.
    none.enqueue(1);
    EXPECT_TRUE(none.isEmpty());
}

}  // namespace
}  // namespace fc
