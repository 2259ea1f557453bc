/*
 * Checks how single position and deal rows are folded into summary rows. The rows are built in
 * memory, so no provider or connection takes part. One position group is merged directly to pin
 * its figures, then mixed rows go through the grouping functions to pin which rows belong together
 * and in what order. Expected values are compared as exact text, so padding and rounding count as
 * much as the amount.
 */
#include "store/position_merge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fc {
namespace {

using ::testing::ElementsAre;

// The margin goes into both margin fields, while gains and frozen volume are the same for each
// row, so the sums over two rows are known in advance.
std::shared_ptr<RspPosition> position(const char* id, std::optional<Direction> dir,
                                      std::int64_t volume, const char* price, const char* margin) {
    auto p = std::make_shared<RspPosition>();
    p->positionId = id;
    p->contractCode = "CL";
    p->direction = dir;
    p->volume = volume;
    p->tradePrice = price;
    p->systemMargin = margin;
    p->contractMargin = margin;
    p->positionGainLoss = "1";
    p->basePositionGainLoss = "-0.5";
    p->frozenVolume = 1;
    return p;
}

TEST(PositionMergeTest, SummaryPositionFigures) {
    using D = Direction;
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<RspPosition>> rows;
        std::int64_t volume;
        const char* price;
        const char* margin;
    };
    // The first price is weighted by volume: (2 * 3500 + 3 * 3510) / 5 = 17530 / 5 = 3506. In the
    // second case "abc" counts as 0 but its volume still weighs in: (0 + 10) / 2 = 5.
    const std::vector<Case> cases{
        {"weighted price and eight-place sums",
         {position("a", D::buy, 2, "3500", "100"), position("b", D::buy, 3, "3510", "50.5")},
         5,
         "3506",
         "150.50000000"},
        {"a price that is no number counts as 0",
         {position("a", D::buy, 1, "abc", "1"), position("b", D::buy, 1, "10", "1")},
         2,
         "5",
         "2.00000000"},
        {"an unreadable margin gives the empty text, never NaN",
         {position("a", D::sell, 1, "10", ""), position("b", D::sell, 1, "10", "x")},
         2,
         "10",
         ""},
        {"volumes summing to 0 keep the first row's price and volume",
         {position("a", D::buy, 0, "7", "1"), position("b", D::buy, 0, "9", "1")},
         0,
         "7",
         "2.00000000"},
        {"a single row is copied as it is",
         {position("a", std::nullopt, 4, "3.25", "12.5")},
         4,
         "3.25",
         "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The summary has an empty positionId and names the first row in mergedIds, also when two
        // rows were merged.
        auto summary = mergedPosition(c.rows);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->volume, c.volume);
        EXPECT_EQ(summary->tradePrice, c.price);
        EXPECT_EQ(summary->systemMargin, c.margin);
        EXPECT_EQ(summary->positionId, "");
        EXPECT_THAT(summary->mergedIds, ElementsAre("a"));
        EXPECT_EQ(c.rows[0]->positionId, "a");  // details untouched
    }
    auto two = mergedPosition(
        std::vector{position("a", D::buy, 1, "1", "1"), position("b", D::buy, 1, "1", "1")});
    // Frozen volume adds up as a whole number, 1 + 1, whereas the gain -0.5 twice becomes text
    // padded to eight places.
    EXPECT_EQ(two->frozenVolume, 2);
    EXPECT_EQ(two->basePositionGainLoss, "-1.00000000");
}

TEST(PositionMergeTest, GroupsByContractAndSideInFirstRowOrderAndIsIdempotent) {
    // Rows "a" and "d" share contract and side without being neighbours and must still meet:
    // volume 1 + 2 = 3. Row "c" has no side and forms a group of its own.
    std::vector rows{
        position("a", Direction::sell, 1, "1", "1"), position("b", Direction::buy, 1, "1", "1"),
        position("c", std::nullopt, 1, "1", "1"), position("d", Direction::sell, 2, "2", "1")};
    auto first = mergePositionRows(rows);
    auto again = mergePositionRows(rows);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->direction, Direction::sell);
    EXPECT_EQ(first[0]->volume, 3);
    EXPECT_EQ(first[1]->direction, Direction::buy);
    EXPECT_FALSE(first[2]->direction);
    // A second merge of the same shared rows must give the same text. Totals written back into a
    // row by the first merge would be counted twice here.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(json::encode(*first[i]), json::encode(*again[i]));
    }
}

TEST(PositionMergeTest, SummaryDealFigures) {
    auto deal = [](const char* id, std::int64_t offset, std::int64_t volume, const char* price,
                   const char* fee, const char* time) {
        RspDeal d;
        d.tradeId = id;
        d.contractCode = "CL";
        d.direction = Direction::buy;
        d.openOffset = offset;
        d.volume = volume;
        d.tradePrice = price;
        d.systemFee = fee;
        d.closeProfit = "";
        d.createTime = time;
        return d;
    };
    const std::vector rows{deal("1", 1, 1, "10", "1.2", "09:00"),
                           deal("2", 2, 1, "12", "1", "09:30"),
                           deal("3", 1, 2, "11", "0.8", "09:10")};
    // Deals "1" and "3" give (1 * 10 + 2 * 11) / 3 = 32 / 3, kept at full precision. The fee 1.2 +
    // 0.8 is plain "2" without padding, and the later of the two times is taken.
    const auto deals = mergeDealRows(rows);
    ASSERT_EQ(deals.size(), 2u);  // opening and closing deals apart
    EXPECT_EQ(deals[0].tradePrice, "10.666666666666666666666666666666666667");
    EXPECT_EQ(deals[0].systemFee, "2");
    EXPECT_EQ(deals[0].volume, 3);
    EXPECT_EQ(deals[0].createTime, "09:10");
    EXPECT_EQ(deals[0].closeProfit, "");  // no number: empty, never NaN
    EXPECT_EQ(deals[1].tradeId, "2");

    EXPECT_EQ(eightPlaceText(*Decimal::parse("12.5")), "12.50000000");
    // The ninth digit is a 5 and rounds away from zero; rounding half to even would end in 78.
    EXPECT_EQ(eightPlaceText(*Decimal::parse("-0.123456785")), "-0.12345679");
    EXPECT_EQ(eightPlaceText(Decimal::nan()), "");
}

}  // namespace
}  // namespace fc
