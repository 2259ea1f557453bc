#include "store/order_list_providers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/hub_fixture.h"
#include "store/store_fixture.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;
using Obj = boost::json::object;

Obj stopLoss(const char* id, std::int64_t state, const char* time) {
    return Obj{{"orderId", id}, {"state", state}, {"createTime", time}};
}

template <class P>
std::vector<std::string> ids(const P& provider) {
    std::vector<std::string> out;
    for (const auto& o : provider.orders()) out.push_back(o->orderId);
    return out;
}

class OrderListTest : public HubTest {
protected:
    // Watches both lists' signals under the names the app gives them.
    void watch(StopLossDataProvider& stops, ConditionOrdersProvider& conditions) {
        notes.watch(stops.recordsChanged, "noti.stoploss.records");
        notes.watch(stops.orderChanged, "noti.stoploss.chg");
        notes.watch(conditions.recordsChanged, "noti.condition.records");
        notes.watch(conditions.orderChanged, "noti.condition.chg");
    }
    NotificationLog notes;
};

TEST_F(OrderListTest, FullListsAndPushesThroughTheHub) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    auto stops = StopLossDataProvider::create(stopLossConfig(), TradeChannel{hub.get(), &trade});
    auto conditions =
        ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{hub.get(), &trade});
    watch(*stops, *conditions);
    const std::vector<Obj> rows{stopLoss("a", 1, "2026-12-11 09:00:00"),
                                stopLoss("b", 1, "2026-12-11 10:00:00"),
                                stopLoss("c", 1, "2026-12-11 09:00:00")};
    for (const char* code : {"3003", "3004"}) {
        broker->onTrade(
            code, [rows](const broker::TradeRequest& r) { return broker::listAnswer(r, rows); });
    }
    stops->query();
    conditions->query();
    ASSERT_TRUE(waitUntil([&] { return notes.posted.size() == 2; }));
    EXPECT_THAT(ids(*stops), ElementsAre("b", "a", "c"));       // newest first, stable
    EXPECT_THAT(ids(*conditions), ElementsAre("a", "b", "c"));  // as received

    struct Step {
        Obj record;
        std::vector<std::string> expected;
    };
    const std::vector<Step> steps{
        // A new order goes in front even when it is older; no re-sort after a push.
        {stopLoss("d", 1, "2026-12-10 09:00:00"), {"d", "b", "a", "c"}},
        {stopLoss("a", 2, "2026-12-11 09:00:00"), {"d", "b", "a", "c"}},
        // State 3 removes a held order ...
        {stopLoss("a", 3, "2026-12-11 09:00:00"), {"d", "b", "c"}},
    };
    notes.clear();
    for (const auto& step : steps) {
        broker->pushTrade(broker::tradePush("3004", step.record));
        ASSERT_TRUE(waitUntil([&] { return ids(*stops) == step.expected; }));
    }
    // ... and brings back nothing it does not hold: no notification, no ghost row.
    broker->pushTrade(broker::tradePush("3004", stopLoss("a", 3, "2026-12-11 09:00:00")));
    broker->pushTrade(broker::tradePush("3003", stopLoss("b", 3, "2026-12-11 10:00:00")));
    ASSERT_TRUE(waitUntil([&] { return notes.posted.size() == 4; }));
    settle();
    EXPECT_THAT(notes.posted, ElementsAre("noti.stoploss.chg", "noti.stoploss.chg",
                                          "noti.stoploss.chg", "noti.condition.chg"));
    EXPECT_THAT(ids(*stops), ElementsAre("d", "b", "c"));
    EXPECT_THAT(ids(*conditions), ElementsAre("a", "c"));

    // A closing part alone empties the list and announces it; logout empties silently.
    broker->onTrade("3004",
                    [](const broker::TradeRequest& r) { return broker::listAnswer(r, {}); });
    notes.clear();
    stops->query();
    ASSERT_TRUE(waitUntil([&] { return notes.posted.size() == 1; }));
    EXPECT_TRUE(stops->orders().empty());
    conditions->clear();
    settle(20ms);
    EXPECT_EQ(notes.posted.size(), 1u);
    EXPECT_TRUE(conditions->orders().empty());
}

}  // namespace
}  // namespace fc
