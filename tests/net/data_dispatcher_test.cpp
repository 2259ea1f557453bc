/*
 * Tests the hub between the sockets and their receivers, with a real broker at the other end.
 * Quote receivers subscribe to codes, the hub tells the broker which codes are wanted, and pushed
 * quotes come back in batches; trade listeners register by message code instead. The hub does not
 * keep receivers alive, so tests hold the shared pointers themselves and release them to play a
 * screen that has gone. Broker and app run on different threads, hence the wait before most
 * checks.
 */
#include "net/data_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hub_fixture.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;
using ::testing::Pair;
using Codes = std::set<std::string>;

TEST_F(HubTest, LatestAndEveryQuoteReceiversGetWhatTheyAskedFor) {
    auto latest = std::make_shared<QuoteSink>();
    auto every = std::make_shared<QuoteSink>();
    auto other = std::make_shared<QuoteSink>();
    // The last argument picks the mode: false delivers the latest quote of a batch, true delivers
    // every quote.
    hub->subscribe(latest, {"rb2410"}, false);
    hub->subscribe(every, {"rb2410"}, true);
    hub->subscribe(other, {"ag2412"}, false);
    ASSERT_TRUE(waitUntil([&] { return broker->subscriptions() == Codes{"ag2412", "rb2410"}; }));

    for (int i = 1; i <= 6; ++i) broker->pushQuote("rb2410", {{"lp", 3500.0 + i}});
    ASSERT_TRUE(waitUntil([&] { return every->batchedCount() == 6; }));
    settle(300ms);

    // How the six quotes split into batches depends on timing, so they are joined before
    // comparing. If they came as 3501–3502 and 3503–3506, the latest-quote receiver should hold
    // 3502 and 3506.
    std::vector<double> all;
    for (const auto& b : every->batches) all.insert(all.end(), b.begin(), b.end());
    EXPECT_THAT(all, ElementsAre(3501, 3502, 3503, 3504, 3505, 3506));
    // One latest quote per batch: the batch's last.
    ASSERT_EQ(latest->latest.size(), every->batches.size());
    for (std::size_t i = 0; i < every->batches.size(); ++i) {
        EXPECT_EQ(latest->latest[i], every->batches[i].back());
    }
    // The first check shows that quotes go by code, the second that a receiver in latest mode is
    // not also given batches.
    EXPECT_TRUE(other->latest.empty());
    EXPECT_TRUE(latest->batches.empty());
}

TEST_F(HubTest, SubscribesEveryWantedCodeAgainAfterAReconnect) {
    auto screen = std::make_shared<QuoteSink>();
    auto chart = std::make_shared<QuoteSink>();
    hub->subscribe(screen, {"a", "b"}, false);
    hub->subscribe(chart, {"c"}, true);
    ASSERT_TRUE(waitUntil([&] { return broker->subscriptions() == Codes{"a", "b", "c"}; }));
    ASSERT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::market) == 1; }));

    broker->drop(broker::Stream::market);
    ASSERT_TRUE(waitUntil([&] { return !market.isConnected(); }));
    // The broker must have forgotten the old connection's codes first; otherwise the same set seen
    // after the reconnect could be the old one and prove nothing.
    ASSERT_TRUE(waitUntil([&] { return broker->subscriptions().empty(); }));
    // The reconnect waits on the app clock, so that is moved past the delay.
    advanceClock(1100ms);
    ASSERT_TRUE(waitUntil([&] { return market.isConnected(); }));
    EXPECT_TRUE(waitUntil([&] { return broker->subscriptions() == Codes{"a", "b", "c"}; }));

    // Shows that the receiver itself survived the reconnect, not just its code.
    broker->pushQuote("c", {{"lp", 7.0}});
    EXPECT_TRUE(waitUntil([&] { return chart->batchedCount() == 1; }));
}

TEST_F(HubTest, SubscriptionMessagesFollowTheCodesThatAreWanted) {
    hub->subscribe(std::make_shared<QuoteSink>(), {}, false);  // connects, sends nothing
    ASSERT_NO_FATAL_FAILURE(connectMarket());

    auto first = std::make_shared<QuoteSink>();
    auto second = std::make_shared<QuoteSink>();
    auto chartOfC = std::make_shared<QuoteSink>();
    auto chartOfD = std::make_shared<QuoteSink>();
    hub->subscribe(first, {"c"}, false);
    hub->subscribe(second, {"c"}, false);   // latest-quote mode sends every time
    hub->subscribe(chartOfC, {"c"}, true);  // batch mode: already wanted, nothing sent
    hub->subscribe(chartOfD, {"d"}, true);
    hub->unsubscribe(first);                                    // the others still want "c"
    hub->unsubscribe(std::make_shared<QuoteSink>());            // never subscribed: nothing
    // Has to come before the next call: while this receiver lived, "c" would still be wanted and
    // chartOfC leaving would send nothing.
    second.reset();                                             // gone without unsubscribing
    hub->unsubscribe(chartOfC, std::vector<std::string>{"c"});  // nobody alive wants "c"
    hub->unsubscribeAll();
    // Traced through the calls above: first and second each send a 7 for "c", chartOfC sends none
    // and chartOfD sends one for "d". The 8 for "c" goes out when chartOfC leaves, and the 8 for
    // "d" with unsubscribeAll().
    ASSERT_TRUE(waitUntil([&] { return subscriptionFrames(*broker).size() == 5; }));
    // Gives a surplus sixth message time to arrive before the exact list is compared.
    settle();
    EXPECT_THAT(subscriptionFrames(*broker),
                ElementsAre(Pair("7", "c"), Pair("7", "c"), Pair("7", "d"), Pair("8", "c"),
                            Pair("8", "d")));
    EXPECT_TRUE(broker->subscriptions().empty());
    EXPECT_TRUE(hub->wantedCodes().empty());
}

TEST_F(HubTest, ANewReceiverWhereAReleasedOneLivedIsANewReceiver) {
    // Both receivers live in the same storage, so they have the same address.
    static QuoteSink storage;
    // A deleter that does nothing lets the shared pointer expire while the object stays in place,
    // so the next pointer has the same address but a new ownership.
    auto keepStorage = [](QuoteSink*) {};
    auto released = std::shared_ptr<QuoteSink>(&storage, keepStorage);
    hub->subscribe(released, {"x"}, true);
    // Released without unsubscribing, so an expired entry for this address may still be around
    // when the next receiver subscribes. Telling receivers apart by address alone would confuse
    // the two.
    released.reset();

    auto next = std::shared_ptr<QuoteSink>(&storage, keepStorage);
    hub->subscribe(next, {"x"}, true);
    ASSERT_TRUE(waitUntil([&] { return broker->subscriptions() == Codes{"x"}; }));
    broker->pushQuote("x", {{"lp", 1.0}});
    ASSERT_TRUE(waitUntil([&] { return storage.batchedCount() == 1; }));

    // One unsubscribe must leave nothing wanted: the expired entry may not hold on to "x".
    hub->unsubscribe(next);
    EXPECT_TRUE(hub->wantedCodes().empty());
}

TEST_F(HubTest, TradeListenersGetTheirCodesAndOutliveQuoteReceivers) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    auto positions = std::make_shared<TradeSink>();
    auto gone = std::make_shared<TradeSink>();
    hub->addResponseHandler(TradeCode::positions, positions);
    hub->addResponseHandler(TradeCode::positions, positions);  // once is enough
    hub->addResponseHandler(TradeCode::positions, gone);
    gone.reset();
    // Clearing the quote receivers must leave the trade listeners registered; the pushes below
    // check that.
    hub->subscribe(std::make_shared<QuoteSink>(), {"rb"}, false);
    hub->unsubscribeAll();

    // The two codes nobody listens for go first. Once the 3001 message is in, a single entry shows
    // that they were passed over and that registering twice did not deliver twice.
    broker->pushTrade(broker::tradePush("4000"));
    broker->pushTrade(broker::tradePush("9999"));
    broker->pushTrade(broker::tradePush("3001", boost::json::object{{"id", 1}}));
    ASSERT_TRUE(waitUntil([&] { return positions->messages.size() == 1; }));
    settle();
    ASSERT_EQ(positions->messages.size(), 1u);
    EXPECT_EQ(positions->messages[0]->data(), R"({"id":1})");
}

TEST_F(HubTest, EveryLiveTradeListenerHearsOnceThatTheTradeConnectionEnded) {
    struct EndSink : TradeSink {
        int ends = 0;
        void tradeConnectionDidEnd() override { ++ends; }
    };
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    auto both = std::make_shared<EndSink>();
    auto one = std::make_shared<EndSink>();
    auto gone = std::make_shared<EndSink>();
    hub->addResponseHandler(TradeCode::positions, both);
    // Registered under two codes, yet it must hear of the end once, so the notice has to go out
    // per listener and not per registration.
    hub->addResponseHandler(TradeCode::intradayOrders, both);
    hub->addResponseHandler(TradeCode::intradayOrders, one);
    hub->addResponseHandler(TradeCode::intradayOrders, gone);
    gone.reset();

    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return !trade.isConnected(); }));
    // Checked without a further wait: the notice must have been given by the time the socket reads
    // as disconnected.
    EXPECT_EQ(both->ends, 1);
    EXPECT_EQ(one->ends, 1);
}

}  // namespace
}  // namespace fc
