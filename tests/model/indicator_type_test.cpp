/*
 * Checks that indicator names convert to types and back exactly, and that the three groups
 * together make up the catalogue.
 */
#include "model/indicator_type.h"

#include <gtest/gtest.h>

#include <set>

namespace fc {
namespace {

TEST(IndicatorTypeTest, NamesRoundTripExactly) {
    for (IndicatorType type : allIndicatorTypes()) {
        EXPECT_EQ(indicatorTypeFromRawValue(rawValue(type)), type) << rawValue(type);
        EXPECT_EQ(title(type), rawValue(type));
    }
    EXPECT_EQ(indicatorTypeFromRawValue("EXPMA"), IndicatorType::EXPMA);
    // Lookup neither trims spaces nor ignores letter case.
    for (const char* name : {"expma", " MA", "MA ", "KD", ""}) {
        EXPECT_FALSE(indicatorTypeFromRawValue(name)) << '"' << name << '"';
    }
}

TEST(IndicatorTypeTest, GroupsCoverTheCatalogueOnceInOrder) {
    const auto all = allIndicatorTypes();
    // The total must match the group sizes below, 6 + 9 + 2 = 17, so a new indicator changes two
    // of these numbers.
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all.front(), IndicatorType::MA);
    EXPECT_EQ(all.back(), IndicatorType::OBV);
    EXPECT_EQ(trendTypes().size(), 6u);
    EXPECT_EQ(waveTypes().size(), 9u);
    EXPECT_EQ(volumeTypes().size(), 2u);

    // Concatenated, the groups are the catalogue in its order.
    std::vector<IndicatorType> joined;
    for (auto group : {trendTypes(), waveTypes(), volumeTypes()})
        joined.insert(joined.end(), group.begin(), group.end());
    // Passing both end iterators makes a difference in length fail too.
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), all.begin(), all.end()));
}

}  // namespace
}  // namespace fc
