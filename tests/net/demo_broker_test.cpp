// The client's connection code against the demo broker: configuration, login, reference data,
// history and live quotes, orders and their records, stop-loss and condition orders, forced
// logout and reconnection.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <filesystem>
#include <future>
#include <map>

#include "demo_client.h"
#include "hub_fixture.h"
#include "model/account.h"
#include "model/calendar_body.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/exchange_model.h"
#include "model/order.h"
#include "model/order_payloads.h"
#include "model/position.h"
#include "model/time_line.h"
#include "net/launch_configuration.h"
#include "net/req_trade.h"
#include "net/rest_calls.h"
#include "support/temp_dir.h"

namespace fc::testing {
namespace {

using namespace std::chrono_literals;
using Codes = std::set<std::string>;

// Fixture that puts a client (two sockets, a dispatcher and a quote cache) in front of a demo
// broker. The members are built before SetUp runs, so nothing here may depend on the configuration
// that SetUp installs.
class DemoBrokerTest : public NetTest {
protected:
    // The broker member already exists at this point, so its transport can supply the
    // configuration address. The account is chosen last, after the deployment settings it goes
    // with are in place.
    void SetUp() override {
        NetTest::SetUp();
        DeploymentSettings::shared().setConfigUrl(broker.transport().configUrl());
        DeploymentSettings::shared().setAllowPlainLoopback(true);
        DeploymentSettings::shared().setConfigPassPhrase(kDemoPassPhrase);
        broker.chooseAccount();
    }
    void TearDown() override {
        // The dispatcher was made from the two sockets and the cache, so it goes while they still
        // exist. Left to the member destructors, it would outlive the base class's TearDown.
        hub.reset();
        NetTest::TearDown();
    }

    // Logs in the first demo user and connects the trade socket.
    void logInAndTrade() {
        // A failed ASSERT in this helper returns from the helper alone, not from the test. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, otherwise they would go on without a
        // login or a connection.
        const auto demo = broker.engine().demoAccounts()[0];
        auto answer = loginWithCaptcha(demo.loginName, demo.password);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->errorCode, 0) << answer->message;
        // Answers to placing and cancelling go to one sink and the other trade codes to a second.
        // place() searches the first and ask() the second, so a code used with ask() has to be in
        // the loop below or its wait runs out.
        hub->addResponseHandler(TradeCode::placeOrder, orders);
        hub->addResponseHandler(TradeCode::cancelOrder, orders);
        for (auto code : {TradeCode::positions, TradeCode::intradayOrders, TradeCode::dealsInfo,
                          TradeCode::subAccount, TradeCode::stopLossOrders,
                          TradeCode::conditionOrders, TradeCode::userMessages})
            hub->addResponseHandler(code, records);
        // The handlers are registered before the connection is opened, so that messages arriving
        // right after it already have a sink.
        trade.connectIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
    }

    // Sends a trade request and waits for its closing part; the parts before it.
    template <class Payload>
    std::vector<boost::json::value> ask(TradeCode code, Payload payload = {}) {
        // The serial number of the request ties the answer to it. The sink keeps messages of
        // earlier requests and pushes too, so the code alone would not tell which parts belong to
        // this call.
        auto request = makeTradeRequest(code, std::move(payload));
        trade.sendTradeRequest(request);
        std::vector<boost::json::value> parts;
        const bool done = waitUntil([&] {
            for (const auto& m : records->messages) {
                if (m->serialNum() == request.serialNum && m->bLast()) return true;
            }
            return false;
        });
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value.
        // After a timeout the parts received so far are still returned, and the test is marked as
        // failed.
        EXPECT_TRUE(done) << rawValue(code);
        for (const auto& m : records->messages) {
            // The closing part marks the end and is left out, as are parts without data. The size
            // of the result is thus the number of records: one open position gives one part, and
            // an empty list gives an empty vector.
            if (m->serialNum() == request.serialNum && !m->bLast() && m->data())
                parts.push_back(boost::json::parse(*m->data()));
        }
        return parts;
    }

    // Sends an order and returns the answer with the same serial number, or null when none arrives
    // in time. The result of the wait is not checked here, so it is for the caller to assert the
    // pointer before reading it.
    std::shared_ptr<const RspTrade> place(PlaceOrderPayload payload) {
        auto request = makeTradeRequest(TradeCode::placeOrder, std::move(payload));
        trade.sendTradeRequest(request);
        std::shared_ptr<const RspTrade> answer;
        waitUntil([&] {
            for (const auto& m : orders->messages) {
                if (m->serialNum() == request.serialNum) answer = m;
            }
            return answer != nullptr;
        });
        return answer;
    }

    // The code must be one that the broker's reference data knows, because the lookup result is
    // dereferenced directly.
    const broker::Contract& contract(std::string_view code) {
        return *broker.engine().reference().contract(code);
    }
    broker::SysSeconds nowSeconds() { return floor<std::chrono::seconds>(broker.engine().now()); }
    // The lowest ask of a contract in the next twenty minutes.
    double lowestAsk(std::string_view code) {
        // The market can be asked for the tick of a future moment, which lets a test know the
        // coming prices before it moves the broker there. The start value lies far above real
        // prices, so the first tick replaces it.
        double lowest = 1e18;
        // Samples one tick a second, from one second after now up to but not including the
        // twentieth minute, which makes 1199 ticks.
        for (auto t = nowSeconds() + 1s; t < nowSeconds() + 20min; t += 1s)
            lowest = std::min(lowest, broker.engine().market().tick(contract(code), t).asks[0]);
        return lowest;
    }

    // Moves the broker's market and lets the pushes arrive.
    void marketMoves(std::chrono::seconds d) {
        // Moving the broker's time produces the pushes, but they still have to travel through the
        // sockets. The short settling time lets the client take them in before the test looks at
        // its sinks.
        broker->advance(d);
        settle(50ms);
    }

    // Declared first, so the broker is built before the sockets and destroyed after them.
    DemoBrokerThread broker;
    // The address is passed as a function and looked up when the socket calls it. At construction
    // the account that supplies it has not been chosen yet.
    Socket market{[] { return Env::marketSocketURL(); }, SocketType::market,
                  platform::MainLoop::shared()};
    Socket trade{[] { return Env::tradeSocketURL(); }, SocketType::trade,
                 platform::MainLoop::shared()};
    DataCache quoteCache;
    // Held by pointer so that TearDown can destroy it ahead of the other members.
    std::unique_ptr<DataDispatcher> hub =
        std::make_unique<DataDispatcher>(market, trade, platform::MainLoop::shared(), quoteCache);
    std::shared_ptr<TradeSink> orders = std::make_shared<TradeSink>();
    std::shared_ptr<TradeSink> records = std::make_shared<TradeSink>();
    std::shared_ptr<QuoteSink> quotes = std::make_shared<QuoteSink>();
};

TEST_F(DemoBrokerTest, ConfigurationLoginReferenceAndHistory) {
    // Drops the account that SetUp chose, so that this test begins without one. It is chosen again
    // below, once the configuration list has been checked.
    Env::setAccount(nullptr);
    // An empty optional means that the callback has not run yet. A filled one can still hold an
    // error, so arrival and success are asserted separately. The callback writes to this local,
    // which is why the wait comes before it goes out of use.
    std::optional<Result<AppConfig>> loaded;
    loadRemoteConfiguration([&](Result<AppConfig> r) { loaded = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    ASSERT_TRUE(*loaded) << loaded->error().description();
    const auto list = Env::configList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].type, "");
    EXPECT_EQ(list[1].type, "simulate");
    EXPECT_EQ(list[0].app.restful, broker.transport().httpBase());
    broker.chooseAccount();

    // A wrong captcha or password is refused; the right ones log in.
    const auto demo = broker.engine().demoAccounts()[0];
    auto refused = loginWithCaptcha(demo.loginName, demo.password + "x");
    // A refused login is still a successful call: the result holds an answer, and the refusal
    // shows in its error code.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->errorCode, 0);
    auto answer = loginWithCaptcha(demo.loginName, demo.password);
    ASSERT_TRUE(answer && answer->data);
    EXPECT_EQ(answer->errorCode, 0);
    EXPECT_FALSE(answer->data->token.empty());
    EXPECT_TRUE(Env::isLoggedIn());
    // A call made with the new session. The forced logout test makes a call to the same endpoint
    // and expects a negative code there, so zero here shows that the session is accepted.
    auto count = callAPI<std::int64_t>(API::messageCount, {{"messageStatus", 0}});
    ASSERT_TRUE(count);
    EXPECT_EQ(count->errorCode, 0);

    // Reference data: six exchanges, their commodities, contracts with one main per commodity.
    auto exchanges = callAPI<std::vector<ExchangeModel>>(API::exchanges, {}, false);
    ASSERT_TRUE(exchanges && exchanges->data);
    ASSERT_EQ(exchanges->data->size(), 6u);
    auto commodities = callAPI<std::vector<CommodityModel>>(API::commodities, {}, false);
    ASSERT_TRUE(commodities && commodities->data);
    EXPECT_GE(commodities->data->size(), 40u);
    // Contracts are fetched one exchange at a time and summed up. The totals must then match the
    // broker's own reference data, and the number of main contracts must equal the number of
    // commodities.
    std::size_t contracts = 0, mains = 0;
    for (const auto& e : *exchanges->data) {
        auto list = callAPI<std::vector<ContractModel>>(API::contracts,
                                                        {{"exchangeId", e.exchangeId}}, false);
        ASSERT_TRUE(list && list->data);
        for (const auto& c : *list->data) {
            EXPECT_EQ(c.exchangeId, e.exchangeId);
            contracts += 1;
            mains += c.isMain ? 1 : 0;
        }
    }
    EXPECT_EQ(contracts, broker.engine().reference().contracts.size());
    EXPECT_EQ(mains, commodities->data->size());
    auto calendar = callData<std::map<std::string, std::vector<CalendarBody>>>(DataAPI::calendar);
    ASSERT_TRUE(calendar && calendar->data);
    ASSERT_TRUE(calendar->data->contains("rb"));
    const auto& rbDays = calendar->data->at("rb");
    const auto today = std::find_if(rbDays.begin(), rbDays.end(), [](const CalendarBody& d) {
        return d.nowDate == "2026-12-15";
    });
    ASSERT_NE(today, rbDays.end());
    // The trading minutes of the day are written as a sum of four stretches, 345 minutes in total.
    EXPECT_DOUBLE_EQ(today->totalMinutes(), 120 + 75 + 60 + 90);

    // History of several periods, and a live quote that continues it.
    hub->subscribe(quotes, {"rb2702"}, false);
    // The broker has to know the subscription before its market moves, otherwise the quotes of
    // that move would not be pushed to this client.
    ASSERT_TRUE(waitUntil([&] { return broker.transport().subscriptions() == Codes{"rb2702"}; }));
    marketMoves(90s);
    ASSERT_TRUE(waitUntil([&] { return !quotes->latest.empty(); }));
    auto line =
        callData<TimeLineRsp>(DataAPI::timeLine, {{"dayBack", 0}, {"systemName", "rb2702"}});
    ASSERT_TRUE(line && line->data && line->data->result);
    ASSERT_FALSE(line->data->result->empty());
    // The last bar of the history and the last pushed quote must show the same price, so a chart
    // built from history continues without a jump when live quotes follow.
    EXPECT_EQ(line->data->result->back().closePrice, quotes->latest.back());
    // A copy, because the next call changes the bar in place to give it the full date and time.
    auto bar = line->data->result->back();
    setFullMinuteTime(bar);
    EXPECT_EQ(bar.time, "2026-12-15 10:01:00");
    // The three candle queries share their parameters except for the number of days per candle,
    // which is given for the multi-day line alone and merged in below.
    for (auto [api, extra] : {std::pair{DataAPI::dayLine, boost::json::object{}},
                              std::pair{DataAPI::weekLine, boost::json::object{}},
                              std::pair{DataAPI::daysLine, boost::json::object{{"daySize", 3}}}}) {
        boost::json::object p{
            {"systemName", "rb2702"}, {"endDate", "2026-12-15"}, {"pageSize", "250"}};
        for (const auto& kv : extra) p[kv.key()] = kv.value();
        auto candles = callData<TimeLineRsp>(api, p);
        ASSERT_TRUE(candles && candles->data && candles->data->result) << path(api);
        EXPECT_EQ(candles->data->result->back().closePrice, quotes->latest.back()) << path(api);
    }
    auto minutes = callData<TimeLineRsp>(DataAPI::kMinuteLine, {{"code", "rb2702"},
                                                                {"minSize", 5},
                                                                {"endDate", "2026-12-15 10:01:30"},
                                                                {"pageSize", "250"}});
    // The minute candles arrive in dataList, while the queries above deliver theirs in result.
    ASSERT_TRUE(minutes && minutes->data && minutes->data->dataList);
    // As many bars as the page size asked for, so the broker has enough history to fill a whole
    // page.
    EXPECT_EQ(minutes->data->dataList->size(), 250u);
    EXPECT_EQ(minutes->data->dataList->back().closePrice, quotes->latest.back());
}

// The coming prices are read from the broker first, and the limit and trigger prices are derived
// from them. The orders are then placed, and last the market is moved over the same stretch of
// time, so that it is known in advance what fills and what fires.
TEST_F(DemoBrokerTest, OrdersFillWaitCancelAndTriggerAsThePricesMove) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    const std::string userId = *broker.engine().userIdOf("demo1");
    // A contract whose price falls in the next twenty minutes.
    std::string code;
    for (const char* c : {"m2702", "c2702", "y2702", "p2702", "rb2702", "SR702", "MA702"}) {
        // The gap of more than 2 leaves room for a limit at the lowest ask and for triggers one
        // above it, both below the present bid. With a bid of 3000, a lowest ask of 2997 qualifies
        // (2999 < 3000), while 2998 does not (3000 < 3000 is false).
        if (lowestAsk(c) + 2 < broker.engine().market().tick(contract(c), nowSeconds()).bids[0]) {
            code = c;
            break;
        }
    }
    ASSERT_FALSE(code.empty());

    // A market order fills at once; the position and funds follow.
    auto answer = place(PlaceOrderPayload(code, Direction::buy, OpenOffset::open, "0", 2,
                                          PriceType::marketPrice, 0, 0, 0));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->errorCode(), 0) << answer->message();
    auto positions = ask(TradeCode::positions, EmptyModel{});
    ASSERT_EQ(positions.size(), 1u);
    auto position = json::decode<RspPosition>(positions[0]);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->volume, 2);
    EXPECT_EQ(position->direction, Direction::buy);
    auto funds = ask(TradeCode::subAccount, EmptyModel{});
    ASSERT_EQ(funds.size(), 1u);
    auto account = json::decode<RspAccount>(funds[0]);
    ASSERT_TRUE(account);
    // Reads the broker's own figures as the reference for what the client was told. The lambda
    // returns copies, so nothing refers to the ledger after inspect ends. The const_cast is there
    // because inspect hands out a const engine and the ledger is looked up through a non-const
    // back office.
    const auto mine = broker.engine().inspect([&](const broker::Engine& e) {
        const auto& l = *const_cast<broker::BackOffice&>(e.backOffice()).ledger(userId);
        return std::pair{l.lots.at(0).price,
                         e.backOffice().funds(l, floor<std::chrono::seconds>(e.now()))};
    });
    // The client receives the price as text without decimals, so the broker's number is cut to an
    // integer first: 2987.0 becomes "2987".
    EXPECT_EQ(position->tradePrice, std::to_string(int(mine.first)));
    char margin[32];
    // The margin is compared as text too, with two decimals: 5980.5 becomes "5980.50".
    std::snprintf(margin, sizeof margin, "%.2f", mine.second.margin);
    EXPECT_EQ(account->systemMargin, margin);

    // A buy limit below the market waits, then fills when the ask comes down to it.
    const double lowest = lowestAsk(code);
    // The lowest ask was computed anew from the broker's present time, so the gap that the choice
    // of contract relied on is asserted again.
    ASSERT_LT(lowest + 2, broker.engine().market().tick(contract(code), nowSeconds()).bids[0]);
    answer =
        place(PlaceOrderPayload(code, Direction::buy, OpenOffset::open, std::to_string(int(lowest)),
                                1, PriceType::limitPrice, 0, 0, 0));
    ASSERT_TRUE(answer);
    auto waiting = json::decode<RspOrder>(boost::json::parse(*answer->data()));
    ASSERT_TRUE(waiting);
    // In an order record, state 1 stands for an order that is waiting. The limit lies below the
    // market, so it must not fill on arrival.
    EXPECT_EQ(waiting->state, 1);
    // A second one far below is cancelled.
    answer = place(PlaceOrderPayload(code, Direction::buy, OpenOffset::open,
                                     std::to_string(int(lowest) - 60), 1, PriceType::limitPrice, 0,
                                     0, 0));
    auto far = json::decode<RspOrder>(boost::json::parse(*answer->data()));
    ASSERT_TRUE(far);
    CancelOrderPayload cancel;
    // This order was priced 60 below the lowest coming ask, so a fill cannot overtake the
    // cancellation.
    cancel.delegateIdList = std::vector<std::string>{far->delegateId};
    trade.sendTradeRequest(makeTradeRequest(TradeCode::cancelOrder, cancel));
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& m : records->messages) {
            // The cancellation is recognised by the pushed order record. Pushes carry an empty
            // serial number, and records that answer a request are skipped.
            if (m->code() != TradeCode::intradayOrders || !m->serialNum().empty()) continue;
            auto o = json::decode<RspOrder>(boost::json::parse(*m->data()));
            // State 5 is the cancelled state. The id is compared as well, because the first limit
            // order also has records in this list.
            if (o && o->delegateId == far->delegateId && o->state == 5) return true;
        }
        return false;
    }));

    // A stop-loss below the market through the client's REST call, and a condition order.
    const double last = broker.engine()
                            .market()
                            .tick(*broker.engine().reference().contract(code),
                                  floor<std::chrono::seconds>(broker.engine().now()))
                            .last;
    // The trigger is one above the lowest coming ask, so the expected fall reaches it: a lowest
    // ask of 2987 gives a trigger of "2988". The volume of 2 matches the position bought by the
    // market order.
    createStopLoss(code, Direction::buy, std::to_string(int(last)), TradeTimeCondition::tradingDay,
                   std::to_string(int(lowest) + 1), "0", 2, std::nullopt);
    ConditionOrderPayload condition;
    // The condition order names its contract by id, whereas the orders above use the code.
    condition.contractId = broker.engine().reference().contract(code)->id;
    condition.direction = Direction::sell;
    condition.orderPrice = "0";
    condition.orderType = PriceType::marketPrice;
    condition.triggerCondition = TriggerCondition::lessThanOrEqual;
    condition.triggerPrice = std::to_string(int(lowest) + 1);
    condition.volume = 1;
    condition.dealLossTriggerPrice = "0";
    condition.dealProfitTriggerPrice = "0";
    condition.dealOrderType = "M";
    std::optional<Result<ResponseModel<EmptyModel>>> created;
    // The coroutine runs on the main loop and refers to the locals condition and created. The wait
    // below keeps both in scope until it has stored its result.
    boost::asio::co_spawn(
        mainLoop().context(),
        [&]() -> boost::asio::awaitable<void> {
            created = co_await createConditionOrderAsync(condition);
        },
        boost::asio::detached);
    ASSERT_TRUE(waitUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(*created && (*created)->errorCode == 0);
    // Both orders must be in the broker's ledger before the market moves. If they arrived later,
    // the fall that should trigger them might already be over.
    ASSERT_TRUE(waitUntil([&] {
        return broker.engine().inspect([&](const broker::Engine& e) {
            const auto& l = *const_cast<broker::BackOffice&>(e.backOffice()).ledger(userId);
            return l.stopLosses.size() == 1 && l.conditions.size() == 1;
        });
    }));

    // Forty steps of 30 s make twenty minutes, the same stretch that lowestAsk() looked at. The
    // pushes are taken in after each step.
    for (int i = 0; i < 20 * 60; i += 30) marketMoves(30s);
    const auto after = broker.engine().inspect([&](const broker::Engine& e) {
        const auto& l = *const_cast<broker::BackOffice&>(e.backOffice()).ledger(userId);
        // Adds up the volume of the lots in both directions, without signs. The client's total
        // below is formed the same way, so the two can be compared.
        std::int64_t held = 0;
        for (const auto& lot : l.lots) held += lot.volume;
        return std::tuple{l.stopLosses.size(), l.conditions.size(), held, l.orders.size()};
    });
    // Both fired, and stay in the day's lists as fired.
    EXPECT_EQ(std::get<0>(after), 1u);
    EXPECT_EQ(std::get<1>(after), 1u);
    // The client's lists agree with the broker: 2 + 1 bought, 2 stopped out, 1 sold short.
    positions = ask(TradeCode::positions, EmptyModel{});
    std::int64_t shown = 0;
    for (const auto& p : positions) shown += json::decode<RspPosition>(p)->volume;
    EXPECT_EQ(shown, std::get<2>(after));
    // One part comes back for each order of the day, so the number of parts is compared with the
    // number of orders in the ledger.
    EXPECT_EQ(ask(TradeCode::intradayOrders, EmptyModel{}).size(), std::get<3>(after));
    for (auto code : {TradeCode::stopLossOrders, TradeCode::conditionOrders}) {
        const auto listed = ask(code, EmptyModel{});
        ASSERT_EQ(listed.size(), 1u) << rawValue(code);
        // In these two lists state 1 means fired, unlike in the order records above, where 1 means
        // waiting.
        EXPECT_EQ(listed[0].at("state"), 1) << rawValue(code);
    }
}

TEST_F(DemoBrokerTest, LoggingInElsewhereForcesTheFirstSessionOut) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    const auto demo = broker.engine().demoAccounts()[0];
    const auto first = Env::userInfo()->token;
    // The same user logs in on another device: the broker tells the first session.
    auto other = loginWithCaptcha(demo.loginName, demo.password, false);
    ASSERT_TRUE(other && other->errorCode == 0);
    // The logout reaches the client as a message of its own, not as part of the second login's
    // answer, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return Env::logoutReason().has_value(); }));
    EXPECT_EQ(*Env::logoutReason(), "您的账号已在其他设备登录");
    auto probe = callAPI<std::int64_t>(API::messageCount, {});
    ASSERT_TRUE(probe);
    // The call itself goes through, but the broker answers it with a negative code because the
    // first session no longer counts.
    EXPECT_LT(probe->errorCode, 0);
}

TEST_F(DemoBrokerTest, ADroppedMarketSocketReconnectsAndSubscribesAgain) {
    // Nothing here connects the market socket explicitly; subscribing is enough to bring the
    // connection up.
    hub->subscribe(quotes, {"rb2702", "IF2701"}, false);
    ASSERT_TRUE(waitUntil([&] { return market.isConnected(); }));
    ASSERT_TRUE(waitUntil([&] {
        // The codes are compared as sets, so the order in which they were subscribed does not
        // matter.
        return broker.transport().subscriptions() == Codes{"IF2701", "rb2702"};
    }));
    broker.transport().drop(broker::Stream::market);
    // The client has to notice the loss first. Without this wait, the check for the new connection
    // could be met by the old one.
    ASSERT_TRUE(waitUntil([&] { return !market.isConnected(); }));
    // The client's clock is moved by hand, so the reconnection comes due without the test really
    // waiting for it.
    advanceClock(1100ms);
    ASSERT_TRUE(waitUntil([&] { return market.isConnected(); }));
    // The test does not subscribe a second time, so the client itself has to restore both codes on
    // the new connection.
    ASSERT_TRUE(waitUntil([&] {
        return broker.transport().subscriptions() == Codes{"IF2701", "rb2702"};
    }));
    const auto before = quotes->latest.size();
    marketMoves(1s);
    // At least two more quotes, one for each of the two subscribed contracts.
    EXPECT_TRUE(waitUntil([&] { return quotes->latest.size() >= before + 2; }));
}

}  // namespace
}  // namespace fc::testing

namespace fc::testing {
namespace {

// The demo broker keeping its state in a file, and a client logged in on it.
class DemoBrokerStateTest : public NetTest {
protected:
    // Static, because it is called while the fixture's members are still being initialised. It
    // changes nothing in the default options but the path of the state file.
    static broker::DemoOptions withState(const TempDir& dir) {
        auto o = DemoBrokerThread::defaults();
        o.statePath = (dir.path() / "state.sqlite3").string();
        return o;
    }
    void SetUp() override {
        NetTest::SetUp();
        DeploymentSettings::shared().setConfigUrl(broker.transport().configUrl());
        DeploymentSettings::shared().setAllowPlainLoopback(true);
        DeploymentSettings::shared().setConfigPassPhrase(kDemoPassPhrase);
        broker.chooseAccount();
        const auto demo = broker.engine().demoAccounts()[0];
        auto answer = loginWithCaptcha(demo.loginName, demo.password);
        ASSERT_TRUE(answer && answer->errorCode == 0);
        // One sink takes both answers and pushes, since the test looks through them together. Here
        // too the handlers are in place before the socket connects.
        for (auto code : {TradeCode::placeOrder, TradeCode::dealsInfo, TradeCode::intradayOrders,
                          TradeCode::positions, TradeCode::userMessages, TradeCode::subAccount})
            hub->addResponseHandler(code, records);
        trade.connectIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
    }
    void TearDown() override {
        hub.reset();
        NetTest::TearDown();
    }

    // Must stay ahead of the broker: the broker's options are built from this directory, and the
    // directory has to outlast the broker that keeps its file there.
    TempDir dir;
    DemoBrokerThread broker{withState(dir)};
    Socket market{[] { return Env::marketSocketURL(); }, SocketType::market,
                  platform::MainLoop::shared()};
    Socket trade{[] { return Env::tradeSocketURL(); }, SocketType::trade,
                 platform::MainLoop::shared()};
    DataCache quoteCache;
    std::unique_ptr<DataDispatcher> hub =
        std::make_unique<DataDispatcher>(market, trade, platform::MainLoop::shared(), quoteCache);
    std::shared_ptr<TradeSink> records = std::make_shared<TradeSink>();
};

TEST_F(DemoBrokerStateTest, AFillOfTheMovingMarketIsOnDiskBeforeItsPushAndNoIdComesBack) {
    // A buy at the lowest ask the next twenty-five steps of 30 s show (or a sell at their highest
    // bid, should the price only rise) waits, then fills as the market moves; the steps end
    // before the morning break, when nothing trades.
    constexpr int kSteps = 25;
    const broker::Contract& m = *broker.engine().reference().contract("m2702");
    const auto start = floor<std::chrono::seconds>(broker.engine().now());
    double lowestAsk = 1e18, highestBid = 0;
    for (int step = 1; step <= kSteps; ++step) {
        // Looks at exactly the moments the broker will be advanced to, 30 s apart. Prices between
        // two steps are left out, as the order's price should be one that a step really shows.
        const auto tick = broker.engine().market().tick(m, start + step * 30s);
        lowestAsk = std::min(lowestAsk, tick.asks[0]);
        highestBid = std::max(highestBid, tick.bids[0]);
    }
    const auto now = broker.engine().market().tick(m, start);
    // A buy is possible if a later ask is below the present one: with an ask of 3000 now and 2996
    // later, a buy at 2996 waits and then fills. Otherwise a sell at a higher coming bid does the
    // same, and a price that moves neither way fails the assertion below.
    const bool buy = lowestAsk < now.asks[0];
    ASSERT_TRUE(buy || highestBid > now.bids[0]);
    auto request = makeTradeRequest(
        TradeCode::placeOrder,
        PlaceOrderPayload("m2702", buy ? Direction::buy : Direction::sell, OpenOffset::open,
                          std::to_string(int(buy ? lowestAsk : highestBid)), 1,
                          PriceType::limitPrice, 0, 0, 0));
    trade.sendTradeRequest(request);
    // The order has to be accepted before the market moves, or the step that should fill it could
    // pass without it.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& r : records->messages)
            if (r->serialNum() == request.serialNum) return true;
        return false;
    }));

    // The market moves on the broker's side; the moment the deal's push arrives, what the state
    // file holds is copied as a crash would leave it (its last committed transaction).
    const auto crashImage = dir.path() / "crashed.sqlite3";
    std::set<std::string> seen;
    std::string tradeId;
    for (int step = 0; step < kSteps && tradeId.empty(); ++step) {
        // The advance runs on another thread so that this one can go on receiving. The push can
        // then be seen, and the file copied, while the broker may still be inside the step.
        auto moved = std::async(std::launch::async, [&] { broker->advance(30s); });
        waitUntil([&] {
            for (const auto& r : records->messages) {
                // An empty serial number marks a push; answers to requests are passed over. The
                // whole list is read again at each poll, which does no harm because the ids go
                // into a set.
                if (!r->serialNum().empty() || !r->data()) continue;
                const auto data = boost::json::parse(*r->data());
                if (!data.is_object()) continue;
                for (const char* key : {"delegateId", "tradeId", "positionId", "id"}) {
                    if (const auto* v = data.as_object().if_contains(key); v && v->is_string())
                        seen.insert(std::string(v->as_string()));
                }
                if (r->code() == TradeCode::dealsInfo && tradeId.empty()) {
                    tradeId = std::string(data.at("tradeId").as_string());
                    // Copied at the first sight of the deal, through a connection of its own that
                    // sees committed data alone. If the broker pushed before saving, the copy
                    // could lack the deal; copying after the step had ended would hide that.
                    SQLite::Database((dir.path() / "state.sqlite3").string())
                        .backup(crashImage.c_str(), SQLite::Database::Save);
                }
            }
            // Ends with the deal or with the end of the step, since a step that fills nothing
            // brings no deal to wait for.
            return !tradeId.empty() || moved.wait_for(0s) == std::future_status::ready;
        });
        // The step must be finished before the next one starts, so that two advances do not run at
        // once.
        moved.wait();
        settle(30ms);
    }
    ASSERT_FALSE(tradeId.empty());

    // A broker started on that file knows the deal, the filled order and the position, and
    // numbers what it makes next beyond every id it handed out before.
    broker::Engine::Options options;
    options.seed = 11;
    options.start = kDemoStart;
    options.passwordIterations = 1000;
    // A second engine without a client, filled from the copy alone, while the first broker keeps
    // running on the original file.
    broker::Engine restarted(options);
    std::string error;
    ASSERT_TRUE(restarted.loadState(crashImage.string(), &error)) << error;
    const std::string userId = *restarted.userIdOf("demo1");
    // Makes the restarted engine hand out one new id, which is then compared with those the client
    // saw earlier.
    restarted.addMessage(userId, "测试", "内容");
    restarted.inspect([&](const broker::Engine& e) {
        const auto& l = *const_cast<broker::BackOffice&>(e.backOffice()).ledger(userId);
        // An ASSERT inside the lambda leaves the lambda alone, but it still protects the element
        // access that follows it.
        ASSERT_EQ(l.deals.size(), 1u);
        EXPECT_EQ(l.deals[0].tradeId, tradeId);
        ASSERT_EQ(l.orders.size(), 1u);
        EXPECT_EQ(l.orders[0].state, broker::OrderState::filled);
        ASSERT_EQ(l.lots.size(), 1u);
        const std::string fresh = l.messages.front().id;
        EXPECT_FALSE(seen.contains(fresh));
        // The ids are compared as numbers after their first character is dropped: as text "M99"
        // would come after "M100", yet 100 is greater than 99. The new id must exceed the ids of
        // orders, deals and positions alike, not just those of other messages.
        for (const auto& id : seen)
            EXPECT_GT(std::stoll(fresh.substr(1)), std::stoll(id.substr(1)));
    });
}

}  // namespace
}  // namespace fc::testing
