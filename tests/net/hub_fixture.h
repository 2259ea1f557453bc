#pragma once

#include <boost/json/parse.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "broker_fixture.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"

namespace fc::testing {

// A quote receiver that records the last prices it was given.
struct QuoteSink : DataReceiver {
    std::vector<double> latest;
    std::vector<std::vector<double>> batches;

    void didReceiveQuote(const RspQuote& q) override { latest.push_back(q.lp); }
    void didReceiveQuotes(const std::vector<RspQuote>& quotes) override {
        std::vector<double> prices;
        for (const auto& q : quotes) prices.push_back(q.lp);
        batches.push_back(std::move(prices));
    }
    std::size_t batchedCount() const {
        std::size_t n = 0;
        for (const auto& b : batches) n += b.size();
        return n;
    }
};

// A trade listener that keeps what it was given.
struct TradeSink : ResponseHandler {
    std::vector<std::shared_ptr<const RspTrade>> messages;
    void handle(const std::shared_ptr<const RspTrade>& m) override { messages.push_back(m); }
};

// The subscription messages the broker received, as (type, codes).
inline std::vector<std::pair<std::string, std::string>> subscriptionFrames(
    broker::LoopbackBroker& broker) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& frame : broker.received(broker::Stream::market)) {
        if (frame == "ping") continue;
        auto v = boost::json::parse(frame).as_object();
        out.emplace_back(std::string(v.at("type").as_string()),
                         std::string(v.at("data").as_string()));
    }
    return out;
}

// A hub on sockets to a loopback broker: the market socket on the broker's market URL, the trade
// socket on Env's trade URL (the broker is the chosen account).
class HubTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        broker.chooseAccount();
    }
    void TearDown() override {
        hub.reset();
        NetTest::TearDown();
    }

    void connectMarket() {
        market.connectIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return market.isConnected(); }));
        ASSERT_TRUE(
            waitUntil([&] { return broker->connectionCount(broker::Stream::market) == 1; }));
    }
    void connectTrade() {
        logIn(broker);
        trade.connectIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
        ASSERT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::trade) == 1; }));
    }

    BrokerThread broker;
    Socket market{[] { return Env::marketSocketURL(); }, SocketType::market,
                  platform::MainLoop::shared()};
    Socket trade{[] { return Env::tradeSocketURL(); }, SocketType::trade,
                 platform::MainLoop::shared()};
    DataCache quoteCache;
    std::unique_ptr<DataDispatcher> hub =
        std::make_unique<DataDispatcher>(market, trade, platform::MainLoop::shared(), quoteCache);
};

}  // namespace fc::testing
