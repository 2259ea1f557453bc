#include "model/data_cache.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(DataCacheTest, TickQueuesKeepTheNewestHundredPerCode) {
    DataCache cache;
    RspQuote q;
    q.cd = "AU";
    for (int i = 0; i < 150; ++i) {
        q.lp = i;
        cache.appendHandicap(q);
    }
    ASSERT_EQ(cache.handicaps.at("AU").count(), 100u);
    EXPECT_EQ(cache.handicaps.at("AU").front()->lp, 50);
    cache.clearHandicap("AU");
    EXPECT_TRUE(cache.handicaps.at("AU").isEmpty());
}

}  // namespace
}  // namespace fc
