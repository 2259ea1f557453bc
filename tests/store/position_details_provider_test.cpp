#include "store/position_details_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/hub_fixture.h"
#include "store/store_fixture.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;

using Obj = boost::json::object;

Obj order(const char* id, std::int64_t state, const char* time) {
    return Obj{{"delegateId", id}, {"state", state}, {"createTime", time}, {"contractCode", "CL"}};
}
Obj position(const char* id, const char* code, const char* dir, std::int64_t volume,
             const char* price, const char* time, const char* margin = "100") {
    return Obj{{"positionId", id},      {"contractCode", code}, {"direction", dir},
               {"volume", volume},      {"tradePrice", price},  {"createTime", time},
               {"systemMargin", margin}};
}
Obj deal(const char* id, const char* code, std::int64_t offset, std::int64_t volume,
         const char* price, const char* fee, const char* time) {
    return Obj{{"tradeId", id},    {"contractCode", code}, {"openOffset", offset},
               {"direction", "B"}, {"volume", volume},     {"tradePrice", price},
               {"systemFee", fee}, {"createTime", time}};
}

template <class List>
std::vector<std::string> idsOf(const List& list) {
    std::vector<std::string> out;
    for (const auto& e : list) {
        if constexpr (requires { e->delegateId; }) {
            if constexpr (requires { e->positionId; }) {
                out.push_back(e->positionId);
            } else {
                out.push_back(e->delegateId);
            }
        } else {
            out.push_back(e.tradeId);
        }
    }
    return out;
}

class PositionProviderTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        screens.install();
        provider = PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
        // Every signal of the provider, under the name the app gives it.
        notes.watch(provider->ordersChanged, "noti.orders");
        notes.watch(provider->positionsChanged, "noti.positions");
        notes.watch(provider->dealsChanged, "noti.deals");
        notes.watch(provider->pendingChanged, "noti.pending.chg");
        notes.watch(provider->entrustChanged, "noti.entrust.chg");
        notes.watch(provider->positionChanged, "noti.position.chg");
        notes.watch(provider->dealChanged, "noti.deal.chg");
    }
    void TearDown() override {
        screens.uninstall();
        HubTest::TearDown();
    }
    // The broker answers each list query with these records.
    void answer(const char* code, std::vector<Obj> records) {
        broker->onTrade(code, [records](const broker::TradeRequest& r) {
            return broker::listAnswer(r, records);
        });
    }
    void push(const char* code, Obj record) {
        broker->pushTrade(broker::tradePush(code, std::move(record)));
    }
    bool waitForNotes(std::size_t n) {
        return waitUntil([&] { return notes.posted.size() >= n; });
    }

    ScreenRecorder screens;
    NotificationLog notes;
    std::shared_ptr<PositionDetailsProvider> provider;
};

TEST_F(PositionProviderTest, FullAnswersReplaceTheListsNewestFirstWithSummaries) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    answer("3000", {order("o1", 3, "2026-12-11 09:00:00"), order("o2", 1, "2026-12-11 10:00:00"),
                    order("o3", 4, "2026-12-11 09:00:00")});
    answer("3001", {position("p1", "CL", "B", 2, "3500", "2026-12-11 09:00:00"),
                    position("p2", "CL", "S", 1, "3490", "2026-12-11 09:30:00"),
                    position("p3", "CL", "B", 3, "3510", "2026-12-11 10:00:00", "50.5")});
    answer("3002", {deal("d1", "CL", 1, 1, "10", "1.2", "2026-12-11 09:00:00"),
                    deal("d2", "CL", 1, 2, "11", "0.8", "2026-12-11 09:05:00"),
                    deal("d3", "CL", 2, 1, "12", "1", "2026-12-11 09:10:00")});
    const auto serials = provider->queryTradeData();
    EXPECT_EQ(serials.size(), 3u);

    ASSERT_TRUE(waitForNotes(3));
    EXPECT_THAT(notes.posted, ElementsAre("noti.orders", "noti.positions", "noti.deals"));

    // Orders: newest first, equal times in arrival order; pending states only in the first.
    EXPECT_THAT(idsOf(provider->entrustOrders()), ElementsAre("o2", "o1", "o3"));
    EXPECT_THAT(idsOf(provider->pendingOrders()), ElementsAre("o2", "o3"));

    // Positions: details newest first; one summary per contract and side, in first-row order.
    EXPECT_THAT(idsOf(provider->originalPositions()), ElementsAre("p3", "p2", "p1"));
    ASSERT_EQ(provider->positions().size(), 2u);
    const auto& buy = *provider->positions()[0];
    EXPECT_EQ(buy.volume, 5);
    EXPECT_EQ(buy.tradePrice, "3506");
    EXPECT_EQ(buy.systemMargin, "150.50000000");
    EXPECT_EQ(buy.positionId, "");
    EXPECT_THAT(buy.mergedIds, ElementsAre("p3"));
    EXPECT_EQ(provider->originalPositions()[0]->volume, 3);  // detail rows untouched
    EXPECT_EQ(provider->positions()[1]->volume, 1);
    EXPECT_EQ(provider->positions()[1]->positionId, "");

    // Deals: grouped by contract, open/close flag and side; full-precision average price.
    ASSERT_EQ(provider->deals().size(), 2u);
    EXPECT_EQ(provider->deals()[0].openOffset, 2);
    const auto& opening = provider->deals()[1];
    EXPECT_EQ(opening.volume, 3);
    EXPECT_EQ(opening.tradePrice, "10.666666666666666666666666666666666667");
    EXPECT_EQ(opening.systemFee, "2");
    EXPECT_EQ(opening.createTime, "2026-12-11 09:05:00");

    // An answer made of the closing part alone empties the list and still announces it.
    answer("3000", {});
    notes.clear();
    provider->queryTradeData();
    ASSERT_TRUE(waitForNotes(3));
    EXPECT_TRUE(provider->entrustOrders().empty());
    EXPECT_TRUE(provider->pendingOrders().empty());
}

TEST_F(PositionProviderTest, PushesChangeSingleRowsAndAnnounceEachChange) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    answer("3000", {order("o1", 1, "2026-12-11 09:00:00"), order("o2", 6, "2026-12-11 08:00:00")});
    answer("3001", {position("p1", "CL", "B", 2, "3500", "2026-12-11 09:00:00")});
    answer("3002", {deal("d1", "CL", 1, 1, "10", "1", "2026-12-11 09:00:00")});
    provider->queryTradeData();
    ASSERT_TRUE(waitForNotes(3));

    struct Step {
        const char* code;
        Obj record;
        std::vector<std::string> posted;
        std::vector<std::string> pending;
        std::vector<std::string> entrust;
    };
    const std::vector<Step> steps{
        // A new pending order goes in front of the older rows with the same time.
        {"3000",
         order("o3", 4, "2026-12-11 09:00:00"),
         {"noti.pending.chg", "noti.entrust.chg"},
         {"o3", "o1"},
         {"o3", "o1", "o2"}},
        // A filled order leaves the pending list and is replaced in the order list.
        {"3000",
         order("o1", 3, "2026-12-11 09:00:00"),
         {"noti.pending.chg", "noti.entrust.chg"},
         {"o3"},
         {"o3", "o1", "o2"}},
        // A change of an order that was not pending announces only the order list.
        {"3000",
         order("o2", 7, "2026-12-11 08:00:00"),
         {"noti.entrust.chg"},
         {"o3"},
         {"o3", "o1", "o2"}},
        // A newer time moves the replaced order to the front.
        {"3000",
         order("o2", 2, "2026-12-11 11:00:00"),
         {"noti.pending.chg", "noti.entrust.chg"},
         {"o2", "o3"},
         {"o2", "o3", "o1"}},
    };
    for (const auto& step : steps) {
        notes.clear();
        push(step.code, step.record);
        ASSERT_TRUE(waitForNotes(step.posted.size()));
        settle(20ms);
        EXPECT_EQ(notes.posted, step.posted) << boost::json::serialize(step.record);
        EXPECT_EQ(idsOf(provider->pendingOrders()), step.pending);
        EXPECT_EQ(idsOf(provider->entrustOrders()), step.entrust);
    }

    // Positions: a new one is added and merged, volume 0 removes a known one, and volume 0 for
    // one never held adds no ghost row and announces nothing.
    notes.clear();
    push("3001", position("p2", "CL", "B", 3, "3510", "2026-12-11 10:00:00"));
    ASSERT_TRUE(waitForNotes(1));
    EXPECT_THAT(idsOf(provider->originalPositions()), ElementsAre("p2", "p1"));
    ASSERT_EQ(provider->positions().size(), 1u);
    EXPECT_EQ(provider->positions()[0]->tradePrice, "3506");
    push("3001", position("p1", "CL", "B", 0, "3500", "2026-12-11 09:00:00"));
    ASSERT_TRUE(waitForNotes(2));
    EXPECT_THAT(idsOf(provider->originalPositions()), ElementsAre("p2"));
    EXPECT_EQ(provider->positions()[0]->volume, 3);
    push("3001", position("p9", "CL", "S", 0, "3500", "2026-12-11 12:00:00"));
    push("3002", deal("d1", "CL", 1, 2, "10", "1", "2026-12-11 09:00:00"));
    ASSERT_TRUE(waitForNotes(3));
    EXPECT_THAT(notes.posted,
                ElementsAre("noti.position.chg", "noti.position.chg", "noti.deal.chg"));
    EXPECT_THAT(idsOf(provider->originalPositions()), ElementsAre("p2"));

    // Deals: a known trade id is replaced, never removed.
    EXPECT_THAT(idsOf(provider->originalDeals()), ElementsAre("d1"));
    EXPECT_EQ(provider->deals()[0].volume, 2);

    // Logout empties everything silently.
    notes.clear();
    provider->clearAll();
    settle(20ms);
    EXPECT_TRUE(notes.posted.empty());
    EXPECT_TRUE(provider->positions().empty() && provider->entrustOrders().empty() &&
                provider->deals().empty() && provider->originalDeals().empty());
}

TEST_F(PositionProviderTest, ARefreshWithAnimationEndsOnceEveryQuerySentIsAnswered) {
    int started = 0, stopped = 0;
    auto animation = [&] {
        ++started;
        return std::function<void()>([&] { ++stopped; });
    };

    // Closed socket: nothing can be sent, so the spinner stops at once, without a toast.
    provider->refresh(animation);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(provider->isAnimating());
    EXPECT_TRUE(screens.toasts.empty());

    ASSERT_NO_FATAL_FAILURE(connectTrade());
    // The toast comes once, on the third answer, before that answer's list notification.
    std::vector<std::string> order;
    auto obs = provider->dealsChanged.connect([&] { order.push_back("deals"); });
    screens.onToast = [&](const std::string& text) { order.push_back(text); };
    provider->refresh(animation);
    provider->refresh(animation);  // still waiting: nothing sent, no second animation
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(waitForNotes(3));
    EXPECT_EQ(stopped, 2);
    EXPECT_THAT(order, ElementsAre("刷新完成", "deals"));
    EXPECT_EQ(broker->tradeRequests().size(), 3u);

    // A connection lost while waiting stops the spinner too.
    broker->setStalled(true);
    provider->refresh(animation);
    EXPECT_EQ(started, 3);
    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return !trade.isConnected(); }));
    EXPECT_EQ(stopped, 3);
    EXPECT_FALSE(provider->isAnimating());
    broker->setStalled(false);
}

}  // namespace
}  // namespace fc
