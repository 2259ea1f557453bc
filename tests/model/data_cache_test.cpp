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

// From the loss of the market connection no contract is live until a fresh quote of it comes,
// kept or not when the link went (a screen may show a quote that came another way); each comes
// back on its own, and all of them with the connection.
TEST(DataCacheTest, AfterALossAFreshQuoteOrTheConnectionBackMakesAContractLive) {
    DataCache cache;
    cache.quotes["rb2701"] = RspQuote{};
    EXPECT_TRUE(cache.isLive("rb2701"));
    cache.marketConnectionLost();
    for (const char* code : {"rb2701", "au2702"}) EXPECT_FALSE(cache.isLive(code)) << code;
    cache.quoteArrived("au2702");
    EXPECT_TRUE(cache.isLive("au2702"));
    EXPECT_FALSE(cache.isLive("rb2701"));
    // A second loss takes back what came after the first.
    cache.marketConnectionLost();
    EXPECT_FALSE(cache.isLive("au2702"));
    cache.marketConnectionBack();
    for (const char* code : {"rb2701", "au2702"}) EXPECT_TRUE(cache.isLive(code)) << code;
}

}  // namespace
}  // namespace fc
