// A client session with subscriptions and live orders against the demo broker, while the broker
// drops and stalls its sockets a hundred times.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

#include "demo_client.h"
#include "hub_fixture.h"
#include "model/data_cache.h"
#include "model/order.h"
#include "model/order_payloads.h"
#include "model/position.h"
#include "net/req_trade.h"

namespace fc::testing {
namespace {

using namespace std::chrono_literals;
using Codes = std::set<std::string>;

class SoakTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        broker.chooseAccount();
    }
    void TearDown() override {
        hub.reset();
        NetTest::TearDown();
    }

    // Both sockets are up on both ends: the broker may register a connection a little after the
    // client has seen its handshake, and a drop before then would miss it.
    bool connected() {
        return market.isConnected() && trade.isConnected() &&
               broker.transport().connectionCount(broker::Stream::market) == 1 &&
               broker.transport().connectionCount(broker::Stream::trade) == 1;
    }

    // Waits for both sockets, moving the app clock past the reconnection delays.
    bool reconnect() {
        for (int i = 0; i < 40 && !connected(); ++i) {
            advanceClock(1100ms);
            waitUntil([&] { return connected(); }, 300ms);
        }
        return connected();
    }

    // The records a list query answers, by the trade socket.
    template <class T>
    std::optional<std::vector<T>> list(TradeCode code) {
        auto request = makeTradeRequest(code, EmptyModel{});
        trade.sendTradeRequest(request);
        bool done = waitUntil([&] {
            for (const auto& m : sink->messages) {
                if (m->serialNum() == request.serialNum && m->bLast()) return true;
            }
            return false;
        });
        if (!done) return std::nullopt;
        std::vector<T> out;
        for (const auto& m : sink->messages) {
            if (m->serialNum() == request.serialNum && !m->bLast() && m->data())
                out.push_back(*json::decode<T>(boost::json::parse(*m->data())));
        }
        return out;
    }

    DemoBrokerThread broker;
    Socket market{[] { return Env::marketSocketURL(); }, SocketType::market,
                  platform::MainLoop::shared()};
    Socket trade{[] { return Env::tradeSocketURL(); }, SocketType::trade,
                 platform::MainLoop::shared()};
    DataCache quoteCache;
    std::unique_ptr<DataDispatcher> hub =
        std::make_unique<DataDispatcher>(market, trade, platform::MainLoop::shared(), quoteCache);
    std::shared_ptr<TradeSink> sink = std::make_shared<TradeSink>();
    std::shared_ptr<QuoteSink> quotes = std::make_shared<QuoteSink>();
};

TEST_F(SoakTest, SessionSurvivesAHundredDropsAndStalls) {
    const auto demo = broker.engine().demoAccounts()[0];
    auto login = loginWithCaptcha(demo.loginName, demo.password);
    ASSERT_TRUE(login && login->errorCode == 0);
    for (auto code : {TradeCode::placeOrder, TradeCode::cancelOrder, TradeCode::positions,
                      TradeCode::intradayOrders})
        hub->addResponseHandler(code, sink);
    const std::vector<std::string> codes{"rb2702", "m2702", "c2702", "IF2701", "au2702"};
    hub->subscribe(quotes, codes, false);
    trade.connectIfNeeded();
    ASSERT_TRUE(reconnect());

    std::mt19937 random(20261215);
    const std::string userId = *broker.engine().userIdOf(demo.loginName);
    int drops = 0, stalls = 0, sent = 0, repeats = 0;
    std::vector<ReqTrade<PlaceOrderPayload>> history;
    for (int fault = 0; fault < 100; ++fault) {
        // A few orders, some of them sent twice as a client that retried would.
        for (int k = 0; k < 2; ++k) {
            const std::string& code = codes[random() % 3];
            const bool buy = random() % 2 == 0;
            auto request = makeTradeRequest(
                TradeCode::placeOrder,
                PlaceOrderPayload(code, buy ? Direction::buy : Direction::sell, OpenOffset::open,
                                  "0", 1, PriceType::marketPrice, 0, 0, 0));
            trade.sendTradeRequest(request);
            history.push_back(request);
            ++sent;
        }
        if (!history.empty() && random() % 3 == 0) {
            trade.sendTradeRequest(history[random() % history.size()]);
            ++repeats;
        }
        broker->advance(2s);
        settle(5ms);
        switch (random() % 3) {
            case 0:
                broker.transport().drop(broker::Stream::market);
                // On a loaded machine the client can take a while to read the end of its
                // socket; until it has, it still counts as connected.
                ASSERT_TRUE(waitUntil([&] { return !market.isConnected(); })) << "fault " << fault;
                ++drops;
                break;
            case 1:
                broker.transport().drop(broker::Stream::trade);
                ASSERT_TRUE(waitUntil([&] { return !trade.isConnected(); })) << "fault " << fault;
                ++drops;
                break;
            default:
                broker.transport().setStalled(true);
                broker->advance(1s);
                settle(20ms);
                broker.transport().setStalled(false);
                ++stalls;
                break;
        }
        ASSERT_TRUE(reconnect()) << "after fault " << fault;
    }
    ASSERT_TRUE(waitUntil(
        [&] { return broker.transport().subscriptions() == Codes(codes.begin(), codes.end()); }));

    // The client's view of positions and orders equals the broker's.
    auto positions = list<RspPosition>(TradeCode::positions);
    auto orders = list<RspOrder>(TradeCode::intradayOrders);
    ASSERT_TRUE(positions && orders);
    const auto truth = broker.engine().inspect([&](const broker::Engine& e) {
        const auto& l = *const_cast<broker::BackOffice&>(e.backOffice()).ledger(userId);
        std::map<std::string, std::int64_t> lots;
        for (const auto& lot : l.lots) lots[lot.positionId] = lot.volume;
        std::map<std::string, int> orderStates, perSerial;
        for (const auto& o : l.orders) {
            orderStates[o.delegateId] = int(o.state);
            ++perSerial[o.serialNum];
        }
        return std::tuple{lots, orderStates, perSerial};
    });
    std::map<std::string, std::int64_t> shownLots;
    for (const auto& p : *positions) shownLots[p.positionId] = p.volume;
    std::map<std::string, int> shownOrders;
    for (const auto& o : *orders) shownOrders[o.delegateId] = int(o.state);
    EXPECT_EQ(shownLots, std::get<0>(truth));
    EXPECT_EQ(shownOrders, std::get<1>(truth));
    // No order was carried out twice, repeats included.
    for (const auto& [serial, count] : std::get<2>(truth)) EXPECT_EQ(count, 1) << serial;
    std::cout << "soak: " << drops << " drops and " << stalls << " stalls survived; " << sent
              << " orders sent (" << repeats << " repeated), " << std::get<1>(truth).size()
              << " executed once each and checked, " << shownLots.size() << " positions checked\n";
    RecordProperty("drops", drops);
    RecordProperty("stalls", stalls);
    RecordProperty("orders", int(std::get<1>(truth).size()));
}

}  // namespace
}  // namespace fc::testing
