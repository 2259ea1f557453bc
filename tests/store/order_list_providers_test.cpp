#include "store/order_list_providers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <string>
#include <utility>
#include <vector>

#include "net/hub_fixture.h"
#include "net/rsp_trade.h"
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

// A push finds its order by its id wherever it stands, also after orders came in front and others
// left, and in a full list that repeats an id (the first is the one pushed). The list is then what
// a search from the front makes of the same pushes, and the span the edits name holds every
// order that changed.
TEST(OrderListPushes, FindTheirOrderAfterOthersCameAndWent) {
    const auto message = [](const char* id, std::int64_t state) {
        return RspTrade(boost::json::serialize(
            Obj{{"code", "3003"}, {"data", stopLoss(id, state, "2026-12-11 09:00:00")}}));
    };
    struct Push {
        const char* id;
        std::int64_t state;  // 3: removed
    };
    struct Case {
        const char* what;
        std::vector<const char*> full;
        std::vector<Push> pushes;
    };
    const Case cases[] = {
        {"changes behind orders that came",
         {"a", "b", "c", "d"},
         {{"x", 0}, {"c", 1}, {"y", 0}, {"d", 1}, {"x", 1}, {"a", 2}}},
        {"changes behind orders that left",
         {"a", "b", "c", "d", "e"},
         {{"b", 3}, {"d", 1}, {"e", 1}, {"a", 3}, {"e", 2}, {"z", 0}, {"c", 3}, {"d", 2}}},
        {"an order that left comes again", {"a", "b"}, {{"a", 3}, {"a", 0}, {"b", 1}, {"a", 1}}},
        {"a repeated id", {"a", "b", "a", "c"}, {{"a", 1}, {"c", 1}, {"a", 3}, {"a", 2}, {"b", 3}}},
        {"a removal of none", {"a"}, {{"q", 3}, {"a", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto provider = ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
        RspTradeList parts;
        for (const char* id : c.full) {
            parts.push_back(std::make_shared<const RspTrade>(message(id, 0)));
        }
        provider->handleFullList(parts);
        // The same pushes, each order searched from the front.
        std::vector<std::pair<std::string, std::int64_t>> expected;
        for (const char* id : c.full) expected.emplace_back(id, 0);
        for (const auto& p : c.pushes) {
            SCOPED_TRACE(std::string(p.id) + " " + std::to_string(p.state));
            auto it = std::find_if(expected.begin(), expected.end(),
                                   [&](const auto& e) { return e.first == p.id; });
            if (it == expected.end()) {
                if (p.state != kRemovedOrderState)
                    expected.insert(expected.begin(), {p.id, p.state});
            } else if (p.state == kRemovedOrderState) {
                expected.erase(it);
            } else {
                it->second = p.state;
            }
            const auto before = provider->orders();
            const auto revision = provider->edits().revision();
            provider->handlePush(message(p.id, p.state));
            std::vector<std::pair<std::string, std::int64_t>> now;
            for (const auto& o : provider->orders()) now.emplace_back(o->orderId, o->state);
            ASSERT_EQ(now, expected);
            // Before the span and after it, the same records.
            const auto span = provider->edits().since(revision);
            ASSERT_TRUE(span);
            const auto& after = provider->orders();
            ASSERT_EQ(before.size() - span->removed, after.size() - span->inserted);
            for (std::size_t i = 0; i < span->from; ++i) EXPECT_EQ(before[i], after[i]);
            for (std::size_t k = 1; k <= before.size() - span->from - span->removed; ++k)
                EXPECT_EQ(before[before.size() - k], after[after.size() - k]);
        }
    }
}

}  // namespace
}  // namespace fc
