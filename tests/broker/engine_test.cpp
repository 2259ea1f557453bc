#include "broker/engine.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "base/base64.h"
#include "broker/demo_broker.h"
#include "broker/identity.h"
#include "support/captcha_reader.h"
#include "support/temp_dir.h"

namespace broker {
namespace {

using testing::readCaptcha;

namespace json = boost::json;
using namespace std::chrono;
using namespace std::chrono_literals;

// Tuesday 15 December 2026, 10:00 in the market's zone: the day session is open.
const TimePoint kStart = marketTime(SysDays(year(2026) / December / 15), 10 * 60);

// A demo broker on a manual clock from kStart that keeps its state in a file of `dir`.
DemoOptions keptIn(const fc::testing::TempDir& dir) {
    DemoOptions o;
    o.manualClock = true;
    o.start = kStart;
    o.passwordIterations = 1000;
    o.statePath = (dir.path() / "state.sqlite3").string();
    return o;
}

class EngineTest : public ::testing::Test {
protected:
    Engine::Options options() {
        Engine::Options o;
        o.seed = 7;
        o.start = kStart;
        o.passwordIterations = 1000;
        o.clock = [this] { return machineNow; };
        o.tokenChanged = [this](const std::string& t, bool valid) {
            if (valid)
                live.insert(t);
            else
                live.erase(t);
        };
        return o;
    }

    json::value post(const std::string& path, json::object body, const std::string& token = {}) {
        RecordedRequest r;
        r.method = "POST";
        r.path = r.target = path;
        r.body = json::serialize(body);
        if (!token.empty()) r.headers.emplace_back("token", token);
        auto a = engine->rest(r, pushes);
        EXPECT_TRUE(a) << path;
        return json::object{
            {"errorCode", a->errorCode}, {"message", a->message}, {"data", a->data}};
    }

    json::value get(const std::string& target) {
        RecordedRequest r;
        r.method = "GET";
        r.target = target;
        r.path = target.substr(0, target.find('?'));
        auto a = engine->rest(r, pushes);
        EXPECT_TRUE(a) << target;
        return json::object{
            {"errorCode", a->errorCode}, {"message", a->message}, {"data", a->data}};
    }

    std::vector<TradeMessage> trade(const std::string& token, std::string code, json::value data,
                                    std::string serial) {
        TradeRequest r{std::move(code), std::move(data), std::move(serial), token};
        return engine->trade(r, pushes);
    }

    json::object place(const std::string& token, const std::string& contract, const char* dir,
                       int offset, const char* type, double price, std::int64_t volume) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", price);
        auto answer = trade(token, "2500",
                            json::object{{"contractId", contract},
                                         {"direction", dir},
                                         {"openOffset", offset},
                                         {"price", text},
                                         {"volume", volume},
                                         {"priceType", type},
                                         {"stopProfitLoss", 0},
                                         {"stopLossPoint", 0},
                                         {"stopProfitPoint", 0},
                                         {"userId", ""}},
                            "SN-" + std::to_string(++serial));
        EXPECT_EQ(answer.size(), 1u);
        return answer.front().toJson();
    }

    const Contract& contract(std::string_view code) { return *engine->reference().contract(code); }
    Tick tickAt(std::string_view code, TimePoint t) {
        return engine->market().tick(contract(code), floor<seconds>(t));
    }
    const Ledger& ledger(const std::string& login) {
        return *const_cast<BackOffice&>(engine->backOffice()).ledger(*engine->userIdOf(login));
    }

    TimePoint machineNow = kStart;  // the machine's clock, by which logins and captchas end
    std::set<std::string> live;
    std::vector<Delivery> pushes;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(options());
    int serial = 0;
};

TEST_F(EngineTest, CaptchaPictureShowsItsCodeAndLoginNeedsIt) {
    const auto captcha = post("/getCaptchaImageCode", {}).at("data");
    const std::string id(captcha.at("imageId").as_string());
    const std::string code = readCaptcha(std::string(captcha.at("imageCode").as_string()));
    ASSERT_EQ(code.size(), 4u);
    ASSERT_EQ(code.find('?'), std::string::npos);
    const auto demo = engine->demoAccounts()[0];
    json::object body{{"loginName", demo.loginName},
                      {"loginSource", "APP"},
                      {"password", demo.password},
                      {"imageId", id},
                      {"imageCode", code == "0000" ? "1111" : "0000"}};
    EXPECT_EQ(post("/appLogin", body).at("message"), "图形验证码错误");
    // A captcha is used up by any attempt: the right code no longer helps.
    body["imageCode"] = code;
    EXPECT_EQ(post("/appLogin", body).at("message"), "图形验证码错误");
    const auto fresh = post("/getCaptchaImageCode", {}).at("data");
    body["imageId"] = fresh.at("imageId");
    body["imageCode"] = readCaptcha(std::string(fresh.at("imageCode").as_string()));
    body["password"] = "wrong";
    EXPECT_EQ(post("/appLogin", body).at("message"), "用户名或密码错误");
    EXPECT_TRUE(live.empty());
}

// The device-owner login sends no captcha: it is let in on name and password alone until
// repeated wrong passwords make the captcha required again, so that door cannot be used to try
// passwords.
TEST_F(EngineTest, ALoginWithoutCaptchaIsLetInUntilWrongPasswordsRequireOne) {
    const auto demo = engine->demoAccounts()[0];
    json::object body{
        {"loginName", demo.loginName}, {"loginSource", "APP"}, {"password", demo.password}};
    EXPECT_EQ(post("/appLogin", body).at("errorCode"), 0);
    json::object wrong = body;
    wrong["password"] = "wrong";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(post("/appLogin", wrong).at("message"), "用户名或密码错误");
    EXPECT_EQ(post("/appLogin", body).at("message"), "图形验证码错误");
    const auto captcha = post("/getCaptchaImageCode", {}).at("data");
    body["imageId"] = captcha.at("imageId");
    body["imageCode"] = readCaptcha(std::string(captcha.at("imageCode").as_string()));
    EXPECT_EQ(post("/appLogin", body).at("errorCode"), 0);
    body.erase("imageId");
    body.erase("imageCode");
    EXPECT_EQ(post("/appLogin", body).at("errorCode"), 0);
}

TEST_F(EngineTest, PasswordsAreKeptAsSaltedHashes) {
    const auto a = PasswordHash::make("secret", 1000), b = PasswordHash::make("secret", 1000);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_EQ(a.hash.find("secret"), std::string::npos);
    EXPECT_TRUE(a.matches("secret"));
    EXPECT_FALSE(a.matches("secret "));
    EXPECT_FALSE(PasswordHash{}.matches(""));
}

class LoggedIn : public EngineTest {
protected:
    void SetUp() override {
        const auto captcha = post("/getCaptchaImageCode", {}).at("data");
        const std::string code = readCaptcha(std::string(captcha.at("imageCode").as_string()));
        const auto demo = engine->demoAccounts()[0];
        auto answer = post("/appLogin", {{"loginName", demo.loginName},
                                         {"loginSource", "APP"},
                                         {"password", demo.password},
                                         {"imageId", captcha.at("imageId")},
                                         {"imageCode", code}});
        ASSERT_EQ(answer.at("errorCode"), 0) << answer;
        token = std::string(answer.at("data").at("token").as_string());
        pushes.clear();
    }
    std::string token;
};

TEST_F(LoggedIn, SecondLoginElsewhereForcesTheFirstOut) {
    ASSERT_TRUE(live.contains(token));
    const auto captcha = post("/getCaptchaImageCode", {}).at("data");
    const auto demo = engine->demoAccounts()[0];
    auto answer =
        post("/appLogin",
             {{"loginName", demo.loginName},
              {"password", demo.password},
              {"imageId", captcha.at("imageId")},
              {"imageCode", readCaptcha(std::string(captcha.at("imageCode").as_string()))}});
    ASSERT_EQ(answer.at("errorCode"), 0);
    EXPECT_FALSE(live.contains(token));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].token, token);
    EXPECT_LT(pushes[0].message.errorCode, 0);
    EXPECT_EQ(post("/appAdmin/systemMessage/querySystemMessageCount", {}, token).at("errorCode"),
              -1);
    // Tokens also run out, after twelve hours of the machine's time.
    const std::string second(answer.at("data").at("token").as_string());
    machineNow += 13h;
    engine->advance(kStart + 1s);
    EXPECT_FALSE(live.contains(second));
}

TEST_F(LoggedIn, ReloadPushReachesEveryLoggedInSession) {
    const auto reload = engine->reloadPush();
    ASSERT_EQ(reload.size(), 1u);
    EXPECT_EQ(reload[0].token, token);
    EXPECT_EQ(reload[0].message.code, "7000");
    EXPECT_TRUE(reload[0].message.serialNum.empty());
}

TEST_F(LoggedIn, MalformedRequestsGetAnErrorAndChangeNothing) {
    RecordedRequest r;
    r.method = "POST";
    r.path = r.target = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
    r.headers.emplace_back("token", token);
    r.body = "{not json";
    auto a = engine->rest(r, pushes);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->errorCode, 400);
    const json::value bad[] = {json::object{{"contractId", "rb2702"}},
                               json::object{{"contractId", "rb2702"},
                                            {"direction", "B"},
                                            {"openOffset", 1},
                                            {"price", "abc"},
                                            {"volume", 1},
                                            {"priceType", "L"}},
                               json::object{{"contractId", "rb2702"},
                                            {"direction", "X"},
                                            {"openOffset", 1},
                                            {"price", "3000"},
                                            {"volume", 1},
                                            {"priceType", "L"}},
                               json::array{}, json::value("text")};
    for (const auto& data : bad) {
        auto answer = trade(token, "2500", data, "SN-BAD-" + json::serialize(data));
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_NE(answer[0].errorCode, 0) << data;
    }
    EXPECT_NE(trade(token, "2501", json::object{{"delegateIdList", 5}}, "SN-C")[0].errorCode, 0);
    EXPECT_NE(trade(token, "2500", json::object{}, "")[0].errorCode, 0);
    EXPECT_TRUE(ledger("demo1").orders.empty());
    EXPECT_TRUE(ledger("demo1").conditions.empty());
    EXPECT_TRUE(pushes.empty());
}

TEST_F(LoggedIn, AnOrderIsCarriedOutOnceWhateverTheRepeats) {
    const Tick t = tickAt("rb2702", kStart);
    auto data = json::object{{"contractId", "rb2702"},
                             {"direction", "B"},
                             {"openOffset", 1},
                             {"price", "0"},
                             {"volume", 2},
                             {"priceType", "M"},
                             {"stopProfitLoss", 0},
                             {"stopLossPoint", 0},
                             {"stopProfitPoint", 0},
                             {"userId", ""}};
    const auto first = trade(token, "2500", data, "SN-ONCE");
    const auto again = trade(token, "2500", data, "SN-ONCE");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(json::serialize(first[0].toJson()), json::serialize(again[0].toJson()));
    ASSERT_EQ(ledger("demo1").orders.size(), 1u);
    ASSERT_EQ(ledger("demo1").lots.size(), 1u);
    EXPECT_EQ(ledger("demo1").lots[0].volume, 2);
    EXPECT_DOUBLE_EQ(ledger("demo1").lots[0].price, t.asks[0]);
}

// How an order meets the book at once: bids start at the last price, asks one tick above.
TEST_F(LoggedIn, OrdersMeetTheBookByTheirPrice) {
    struct Case {
        const char* name;
        const char* dir;
        int offset;
        const char* type;
        int ticks;  // from the last price
        std::int64_t volume;
        int errorCode;
        int state;  // 0: no order
        std::int64_t filled;
    };
    const Case cases[] = {
        {"close without a position is refused", "S", 2, "L", 0, 1, 1, 0, 0},
        {"close today without a position is refused", "B", 3, "M", 0, 1, 1, 0, 0},
        {"buy limit at the ask fills", "B", 1, "L", 1, 1, 0, 3, 1},
        {"sell limit at the bid fills", "S", 1, "L", 0, 1, 0, 3, 1},
        {"buy limit below the ask waits", "B", 1, "L", -5, 1, 0, 1, 0},
        {"sell limit above the bid waits", "S", 1, "L", 5, 1, 0, 1, 0},
        {"market buy fills at the ask", "B", 1, "M", 0, 1, 0, 3, 1},
        {"price beyond the limit is refused", "B", 1, "L", 100000, 1, 1, 0, 0},
        {"no lots is refused", "B", 1, "L", 1, 0, 1, 0, 0},
        {"off the tick grid is refused", "B", 1, "L", 0, 1, 1, 0, 0},
        {"closing today's long lot fills at the bid", "S", 3, "M", 0, 1, 0, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tick t = tickAt("c2702", kStart);
        const double tick = engine->reference().commodityOf(contract("c2702")).tickSize;
        const auto before = ledger("demo1").orders.size();
        const double offGrid = std::string_view(c.name).starts_with("off") ? tick / 3 : 0;
        auto answer = place(token, "c2702", c.dir, c.offset, c.type,
                            t.last + c.ticks * tick + offGrid, c.volume);
        EXPECT_EQ(answer.at("errorCode").to_number<int>() != 0, c.errorCode != 0) << answer;
        if (c.state == 0) {
            EXPECT_EQ(ledger("demo1").orders.size(), before);
            continue;
        }
        ASSERT_EQ(ledger("demo1").orders.size(), before + 1);
        const Order& o = ledger("demo1").orders.back();
        EXPECT_EQ(int(o.state), c.state);
        EXPECT_EQ(o.filled, c.filled);
        EXPECT_EQ(answer.at("data").at("state"), c.state);
    }
}

TEST(MarginTest, MarginIsPriceTimesMultipleTimesLotsTimesRate) {
    Engine engine([] {
        Engine::Options o;
        o.start = kStart;
        o.passwordIterations = 1000;
        return o;
    }());
    const auto& ref = engine.reference();
    struct Case {
        const char* product;
        double price;
        std::int64_t lots;
        double margin;
    };
    const Case cases[] = {
        {"rb", 3500, 2, 3500 * 10 * 2 * 0.09}, {"au", 560.5, 1, 560.5 * 1000 * 0.1},
        {"IF", 3900, 1, 3900 * 300 * 0.12},    {"T", 108.5, 3, 108.5 * 10000 * 3 * 0.02},
        {"i", 800, 10, 800 * 100 * 10 * 0.12},
    };
    for (const auto& c : cases) {
        const Contract* k = ref.contract(c.product);
        ASSERT_TRUE(k) << c.product;
        EXPECT_NEAR(engine.backOffice().marginOf(*k, c.price, c.lots), c.margin, 1e-6) << c.product;
    }
}

TEST_F(LoggedIn, FillsMoveFundsAndPositions) {
    const Tick t = tickAt("rb2702", kStart);
    const Commodity& rb = engine->reference().commodityOf(contract("rb2702"));
    place(token, "rb2702", "B", 1, "M", 0, 3);
    const Ledger& l = ledger("demo1");
    ASSERT_EQ(l.lots.size(), 1u);
    const double open = t.asks[0];
    auto funds = engine->backOffice().funds(l, floor<seconds>(kStart));
    EXPECT_NEAR(funds.margin, open * rb.multiple * 3 * rb.marginRate, 1e-6);
    EXPECT_NEAR(funds.floating, (t.last - open) * rb.multiple * 3, 1e-6);
    EXPECT_NEAR(funds.equity, 1000000 - 3 * rb.feePerLot + funds.floating, 1e-6);
    EXPECT_NEAR(funds.available, funds.equity - funds.margin, 1e-6);

    // Close two lots at the bid: the profit is realised, one lot stays.
    pushes.clear();
    place(token, "rb2702", "S", 2, "M", 0, 2);
    ASSERT_EQ(l.lots.size(), 1u);
    EXPECT_EQ(l.lots[0].volume, 1);
    EXPECT_NEAR(l.closeProfit, (t.bids[0] - open) * rb.multiple * 2, 1e-6);
    EXPECT_NEAR(l.fees, 5 * rb.feePerLot, 1e-9);
    std::set<std::string> codes;
    for (const auto& p : pushes) codes.insert(p.message.code);
    EXPECT_EQ(codes, (std::set<std::string>{"2001", "3000", "3001", "3002"}));
    // Only one lot is left to close.
    EXPECT_EQ(place(token, "rb2702", "S", 2, "M", 0, 2).at("errorCode"), 1);
}

TEST_F(LoggedIn, WaitingOrderFillsWhenTheBookCrossesAndCancelReleasesIt) {
    // The lowest ask of the next half hour: a buy at that price fills exactly then.
    double lowest = 1e18;
    TimePoint when{};
    for (auto t = kStart + 1s; t < kStart + 30min; t += 1s) {
        const Tick k = tickAt("m2702", t);
        if (k.asks[0] < lowest) {
            lowest = k.asks[0];
            when = t;
        }
    }
    ASSERT_LT(lowest, tickAt("m2702", kStart).asks[0]);
    place(token, "m2702", "B", 1, "L", lowest, 5);
    place(token, "m2702", "B", 1, "L", lowest - 50, 1);
    const Ledger& l = ledger("demo1");
    EXPECT_EQ(l.orders[0].state, OrderState::waiting);
    engine->advance(when - 1s);
    EXPECT_EQ(l.orders[0].filled, 0);
    engine->advance(when);
    EXPECT_GT(l.orders[0].filled, 0);
    EXPECT_DOUBLE_EQ(l.deals.at(0).price, lowest);
    const auto frozen = engine->backOffice().funds(l, floor<seconds>(when)).frozenMargin;
    EXPECT_GT(frozen, 0);
    auto answer = trade(token, "2501", json::object{{"delegateIdList", {l.orders[1].delegateId}}},
                        "SN-CANCEL");
    EXPECT_EQ(answer[0].errorCode, 0);
    EXPECT_EQ(l.orders[1].state, OrderState::cancelled);
    EXPECT_LT(engine->backOffice().funds(l, floor<seconds>(when)).frozenMargin, frozen);
    EXPECT_NE(trade(token, "2501", json::object{{"delegateIdList", {l.orders[1].delegateId}}},
                    "SN-CANCEL-2")[0]
                  .errorCode,
              0);
}

TEST_F(LoggedIn, StopLossAndConditionOrdersTriggerOnThePrice) {
    place(token, "ag2702", "B", 1, "M", 0, 2);
    const Tick now = tickAt("ag2702", kStart);
    double low = now.last, high = now.last;
    for (auto t = kStart + 1s; t < kStart + 20min; t += 1s) {
        low = std::min(low, tickAt("ag2702", t).last);
        high = std::max(high, tickAt("ag2702", t).last);
    }
    ASSERT_TRUE(low < now.last || high > now.last);
    json::object stop{{"contractId", "ag2702"},
                      {"direction", "B"},
                      {"latestPrice", now.last},
                      {"timeConditionType", 0},
                      {"volume", 2},
                      {"triggerLossPrice", low < now.last ? low : 0.0},
                      {"triggerProfitPrice", low < now.last ? 0.0 : high}};
    // A loss price above the market is refused.
    json::object wrong = stop;
    wrong["triggerLossPrice"] = now.last + 100;
    wrong["triggerProfitPrice"] = 0.0;
    EXPECT_NE(post("/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders", wrong, token)
                  .at("errorCode"),
              0);
    auto saved =
        post("/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders", stop, token);
    ASSERT_EQ(saved.at("errorCode"), 0) << saved;
    // A condition order to buy one lot when the price reaches the other side.
    const double other = low < now.last ? high : low;
    json::object condition{{"contractId", contract("ag2702").id},
                           {"direction", "B"},
                           {"orderPrice", "0"},
                           {"orderType", "M"},
                           {"timeConditionType", 2},
                           {"triggerCondition", other > now.last ? 1 : 2},
                           {"triggerConditionType", "N"},
                           {"triggerPrice", std::to_string(other)},
                           {"volume", 1},
                           {"dealControlCondition", 2},
                           {"dealLossPoint", 0},
                           {"dealProfitPoint", 0},
                           {"dealLossTriggerPrice", "0"},
                           {"dealProfitTriggerPrice", "0"},
                           {"dealOrderType", "M"},
                           {"dealOrderVolume", 0},
                           {"dealTimeConditionType", 0},
                           {"dealTriggerConditionType", "N"}};
    ASSERT_EQ(post("/appAdmin/tradeConditionOrders/saveTradeConditionOrders", condition, token)
                  .at("errorCode"),
              0);
    const Ledger& l = ledger("demo1");
    ASSERT_EQ(l.stopLosses.size(), 1u);
    ASSERT_EQ(l.conditions.size(), 1u);
    for (auto t = kStart + 1s;
         t < kStart + 20min && (l.stopLosses[0].state == 0 || l.conditions[0].state == 0); t += 1s)
        for (auto& d : engine->advance(t)) pushes.push_back(std::move(d));
    // Both fired, and stay listed for the day.
    ASSERT_EQ(l.stopLosses.size(), 1u);
    ASSERT_EQ(l.conditions.size(), 1u);
    EXPECT_EQ(l.stopLosses[0].state, 1);
    EXPECT_EQ(l.conditions[0].state, 1);
    // The stop closed both lots; the condition order opened one.
    std::int64_t held = 0;
    for (const auto& lot : l.lots) held += lot.volume;
    EXPECT_EQ(held, 1);
    int fired = 0;
    for (const auto& p : pushes) {
        if ((p.message.code == "3004" || p.message.code == "3003") &&
            p.message.data.at("state") == 1)
            ++fired;
    }
    EXPECT_EQ(fired, 2);
    int told = 0;
    for (const auto& m : l.messages) {
        if (m.read || (m.title != "止盈止损触发" && m.title != "条件单触发")) continue;
        ++told;
        // The message names the contract as the user knows it, not by its code.
        EXPECT_TRUE(m.content.starts_with("沪银2702 ")) << m.content;
    }
    EXPECT_EQ(told, 2);
}

TEST_F(EngineTest, HistoryAgreesWithTheLiveQuotes) {
    engine->advance(kStart + 37min + 20s);
    const TimePoint now = engine->now();
    const auto quote = engine->quote("rb2702");
    const auto minutes = get("/futures/historyData/minData?dayBack=0&systemName=rb2702")
                             .at("data")
                             .at("result")
                             .as_array();
    ASSERT_FALSE(minutes.empty());
    EXPECT_EQ(minutes.back().at("closePrice"), quote.at("lp"));
    double high = 0, low = 1e18;
    std::int64_t volume = 0;
    for (const auto& m : minutes) {
        high = std::max(high, m.at("highPrice").as_double());
        low = std::min(low, m.at("lowPrice").as_double());
        volume += m.at("volume").as_int64();
    }
    EXPECT_EQ(high, quote.at("hp").as_double());
    EXPECT_EQ(low, quote.at("lop").as_double());
    EXPECT_EQ(volume, quote.at("ts").as_int64());
    // Five-minute candles are made of the minutes; paging goes back in time without overlap.
    const std::string end = dateTimeText(floor<seconds>(now));
    auto five =
        get("/futures/historyData/dailyMinuteKlines?code=rb2702&minSize=5&pageSize=4&endDate=" +
            end.substr(0, 10) + "%20" + end.substr(11))
            .at("data")
            .at("dataList")
            .as_array();
    ASSERT_EQ(five.size(), 4u);
    EXPECT_EQ(five.back().at("closePrice"), quote.at("lp"));
    // The next page ends one cycle before the oldest bar, as the client asks: the bar starting
    // at that end is the page's newest.
    const std::string first(five.front().at("time").as_string());
    const std::string before = dateTimeText(*parseDateTime(first) - 5min);
    auto older =
        get("/futures/historyData/dailyMinuteKlines?code=rb2702&minSize=5&pageSize=4&endDate=" +
            before.substr(0, 10) + "%20" + before.substr(11))
            .at("data")
            .at("dataList")
            .as_array();
    ASSERT_EQ(older.size(), 4u);
    EXPECT_EQ(older.back().at("time").as_string(), before);
    // Today's daily candle is the live quote; weeks are made of days.
    auto days = get("/futures/historyData/days?systemName=rb2702&endDate=2026-12-15&pageSize=10")
                    .at("data")
                    .at("result")
                    .as_array();
    ASSERT_EQ(days.size(), 10u);
    EXPECT_EQ(days.back().at("closePrice"), quote.at("lp"));
    EXPECT_EQ(days.back().at("volume"), quote.at("ts"));
    EXPECT_EQ(days[days.size() - 2].at("closePrice"), quote.at("pslp"));
    auto weeks = get("/futures/historyData/weeks?systemName=rb2702&endDate=2026-12-15&pageSize=3")
                     .at("data")
                     .at("result")
                     .as_array();
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(weeks.back().at("closePrice"), quote.at("lp"));
    for (const char* path : {"seasons", "years", "months"}) {
        auto bars = get(std::string("/futures/historyData/") + path +
                        "?systemName=rb2702&endDate=2026-12-15&pageSize=250")
                        .at("data")
                        .at("result")
                        .as_array();
        ASSERT_FALSE(bars.empty()) << path;
        EXPECT_EQ(bars.back().at("closePrice"), quote.at("lp")) << path;
    }
    // Prices stay inside the day's limits and on the tick grid.
    const double tick = engine->reference().commodityOf(contract("rb2702")).tickSize;
    for (const auto& m : minutes) {
        EXPECT_LE(m.at("highPrice").as_double(), quote.at("lup").as_double());
        EXPECT_GE(m.at("lowPrice").as_double(), quote.at("ldp").as_double());
        const double n = m.at("closePrice").as_double() / tick;
        EXPECT_NEAR(n, std::round(n), 1e-6);
    }
}

TEST_F(EngineTest, CalendarSkipsWeekendsAndHolidaysAndNightsBeforeThem) {
    const auto calendar = get("/futures/base/product/calendar").at("data").as_object();
    ASSERT_TRUE(calendar.contains("rb"));
    std::set<std::string> dates;
    for (const auto& day : calendar.at("rb").as_array())
        dates.insert(std::string(day.at("nowDate").as_string()));
    EXPECT_TRUE(dates.contains("2026-12-15"));
    EXPECT_FALSE(dates.contains("2026-12-19"));  // Saturday
    EXPECT_FALSE(dates.contains("2027-01-01"));  // New Year
    for (const auto& day : calendar.at("rb").as_array()) {
        const auto& frames = day.at("frameList").as_array();
        if (day.at("nowDate") == "2026-12-14") {
            // Monday's night session opens on Friday evening.
            EXPECT_EQ(frames[0].at("startDateTime"), "2026-12-11 21:00:00");
        }
        if (day.at("nowDate") == "2027-01-04") {
            // No night session on the evening before the holiday.
            EXPECT_EQ(frames[0].at("startDateTime"), "2027-01-04 09:00:00");
        }
    }
    EXPECT_EQ(calendar.at("IF").as_array()[0].at("frameList").as_array().size(), 2u);
}

TEST_F(LoggedIn, StateSurvivesARestart) {
    fc::testing::TempDir dir;
    const std::string path = (dir.path() / "state.sqlite3").string();
    place(token, "rb2702", "B", 1, "M", 0, 2);
    engine->advance(kStart + 8h);  // the day is settled
    ASSERT_TRUE(engine->saveState(path));
    const auto password = engine->demoAccounts()[0].password;
    engine = std::make_unique<Engine>(options());
    ASSERT_TRUE(engine->loadState(path));
    EXPECT_TRUE(engine->demoAccounts().empty());
    const Ledger& l = ledger("demo1");
    ASSERT_EQ(l.lots.size(), 1u);
    EXPECT_EQ(l.lots[0].volume, 2);
    EXPECT_FALSE(l.lots[0].today);
    EXPECT_TRUE(l.statements.contains("2026-12-15"));
    const auto captcha = post("/getCaptchaImageCode", {}).at("data");
    auto answer =
        post("/appLogin",
             {{"loginName", "demo1"},
              {"password", password},
              {"imageId", captcha.at("imageId")},
              {"imageCode", readCaptcha(std::string(captcha.at("imageCode").as_string()))}});
    EXPECT_EQ(answer.at("errorCode"), 0);
    const std::string fresh(answer.at("data").at("token").as_string());
    auto bill = post("/appAdmin/settleUserContextRecord/queryPcSettleUserContext",
                     {{"settleDate", "2026-12-15"}}, fresh);
    EXPECT_EQ(bill.at("data").at("dealRecordList").as_array().size(), 1u);
}

}  // namespace
}  // namespace broker

namespace broker {
namespace {

// The time line asks for "minData" without a date and shows it as the day its calendar window
// picks: the ended day until the next day's first period begins.
TEST_F(EngineTest, TheCurrentDayIsTheOneTheTimeLineShows) {
    const auto calendar = get("/futures/base/product/calendar").at("data").as_object();
    for (const auto& [product, list] : calendar) {
        const auto& days = list.as_array();
        for (std::size_t i = 1; i < days.size(); ++i)
            ASSERT_GT(days[i - 1].at("nowDate").as_string(), days[i].at("nowDate").as_string())
                << product << ": the newest day first";
    }
    const SysDays tuesday = year(2026) / December / 15, saturday = year(2026) / December / 19;
    struct Case {
        TimePoint at;
        const char* code;
        const char* tradeDate;
        std::size_t minutes;  // bars in the answer
    };
    const Case cases[] = {
        {marketTime(tuesday, 16 * 60), "rb2702", "2026-12-15", 120 + 225},
        {marketTime(tuesday, 16 * 60), "IF2701", "2026-12-15", 240},
        {marketTime(tuesday, 21 * 60 + 30), "rb2702", "2026-12-16", 31},
        {marketTime(tuesday, 21 * 60 + 30), "jd2702", "2026-12-15", 225},
        {marketTime(saturday, 12 * 60), "rb2702", "2026-12-21", 120},
        {marketTime(saturday, 12 * 60), "jd2702", "2026-12-18", 225},
    };
    for (const Case& c : cases) {
        engine->advance(c.at);
        const auto data =
            get(std::string("/futures/historyData/minData?dayBack=0&systemName=") + c.code)
                .at("data");
        EXPECT_EQ(data.at("tradeDate"), c.tradeDate) << c.code << " at " << timeText(c.at);
        EXPECT_EQ(data.at("result").as_array().size(), c.minutes)
            << c.code << " at " << timeText(c.at);
    }
}

TEST(ListedMonthsTest, IndexAndBondFuturesListTheMonthsTheExchangeLists) {
    struct Case {
        SysDays today;
        const char* product;
        std::vector<std::string> codes;
        const char* main;
    };
    const Case cases[] = {
        {year(2026) / December / 1, "IF", {"IF2612", "IF2701", "IF2703", "IF2706"}, "IF2612"},
        // The December contract expires on the 18th: its last week trades the next month.
        {year(2026) / December / 15, "IF", {"IF2612", "IF2701", "IF2703", "IF2706"}, "IF2701"},
        {year(2026) / December / 21, "IF", {"IF2701", "IF2702", "IF2703", "IF2706"}, "IF2701"},
        {year(2027) / February / 1, "IM", {"IM2702", "IM2703", "IM2706", "IM2709"}, "IM2702"},
        {year(2026) / December / 15, "T", {"T2703", "T2706", "T2709"}, "T2703"},
        {year(2026) / February / 20, "TF", {"TF2603", "TF2606", "TF2609"}, "TF2606"},
    };
    for (const Case& c : cases) {
        const ReferenceData reference(c.today);
        std::vector<std::string> codes;
        std::string main;
        for (const auto& contract : reference.contracts) {
            if (reference.commodityOf(contract).code != c.product) continue;
            codes.push_back(contract.code);
            if (contract.isMain) main = contract.code;
        }
        EXPECT_EQ(codes, c.codes) << c.product << " on " << dateText(c.today);
        EXPECT_EQ(main, c.main) << c.product << " on " << dateText(c.today);
    }
}

// The months of a product are priced close together and the main contract carries most of the
// trading.
TEST_F(EngineTest, MonthsTradeTogetherAndTheMainContractLeads) {
    engine->advance(kStart + 2h);  // 12:00, the morning's trading done
    for (const char* product : {"cu", "rb", "au", "SR", "IF", "IC", "T", "lc"}) {
        const Contract& main = contract(product);
        ASSERT_TRUE(main.isMain) << product;
        const Tick lead = tickAt(main.code, engine->now());
        double low = lead.last, high = lead.last;
        for (const auto& c : engine->reference().contracts) {
            if (c.commodity != main.commodity || c.code == main.code) continue;
            const Tick t = tickAt(c.code, engine->now());
            low = std::min(low, t.last);
            high = std::max(high, t.last);
            EXPECT_GT(lead.volume, 3 * t.volume) << c.code;
            EXPECT_GT(lead.openInterest, 2 * t.openInterest) << c.code;
        }
        EXPECT_LT(high / low, 1.05) << product << ": " << low << " to " << high;
    }
    // The spread between two months stays steady over the days.
    double least = 1e9, most = -1e9;
    for (int day = 0; day < 60; ++day) {
        const SysDays d = SysDays(year(2026) / October / 1) + days(day);
        if (!ReferenceData::isTradingDate(d)) continue;
        const double spread = engine->market().settlement(contract("cu2708"), d) /
                              engine->market().settlement(contract("cu2702"), d);
        least = std::min(least, spread);
        most = std::max(most, spread);
    }
    EXPECT_LT(most - least, 0.008);
}

// In a break the market stands still: its quote keeps the time of the last deal and nothing
// trades, while every second of trading deals at least one lot.
TEST_F(LoggedIn, NothingTradesInABreak) {
    const SysDays tuesday = year(2026) / December / 15;
    engine->advance(marketTime(tuesday, 11 * 60 + 31) + 18s);
    const auto standing = engine->quote("rb2702");
    EXPECT_EQ(standing.at("time"), "2026-12-15 11:29:59.000");
    EXPECT_FALSE(engine->trading("rb2702", engine->now()));
    const auto answer = place(token, "rb2702", "B", 1, "M", 0, 1);
    EXPECT_NE(answer.at("errorCode"), 0);
    EXPECT_TRUE(ledger("demo1").deals.empty());
    engine->advance(marketTime(tuesday, 13 * 60 + 29) + 59s);
    EXPECT_EQ(engine->quote("rb2702"), standing);
    engine->advance(marketTime(tuesday, 13 * 60 + 30) + 1s);
    EXPECT_TRUE(engine->trading("rb2702", engine->now()));
    EXPECT_EQ(engine->quote("rb2702").at("time"), "2026-12-15 13:30:01.000");
    for (const char* code : {"rb2702", "rb2712", "IF2706"}) {
        for (auto t = kStart; t < kStart + 2min; t += 1s)
            EXPECT_GT(tickAt(code, t).lastVolume, 0) << code << " at " << timeText(t);
    }
}

// Captchas and logins last in the machine's time, however fast the market runs.
TEST_F(EngineTest, CaptchasAndLoginsLastInRealTime) {
    const auto demo = engine->demoAccounts()[0];
    auto login = [&](const json::value& captcha) {
        return post("/appLogin",
                    {{"loginName", demo.loginName},
                     {"password", demo.password},
                     {"imageId", captcha.at("imageId")},
                     {"imageCode", readCaptcha(std::string(captcha.at("imageCode").as_string()))}});
    };
    auto captcha = post("/getCaptchaImageCode", {}).at("data");
    engine->advance(kStart + 2h);  // market time alone ends nothing
    machineNow += 299s;
    const auto answer = login(captcha);
    ASSERT_EQ(answer.at("errorCode"), 0) << answer;
    const std::string token(answer.at("data").at("token").as_string());
    engine->advance(kStart + 14h);
    EXPECT_TRUE(live.contains(token));
    EXPECT_EQ(post("/appAdmin/systemMessage/querySystemMessageCount", {}, token).at("errorCode"),
              0);

    captcha = post("/getCaptchaImageCode", {}).at("data");
    machineNow += 301s;
    EXPECT_EQ(login(captcha).at("message"), "图形验证码错误");
    machineNow += 12h;
    engine->advance(kStart + 14h + 1s);
    EXPECT_FALSE(live.contains(token));
}

// Whole pictures: an 8×8 grey JPEG and a 2×1 PNG.
const std::string kJpegBase64 =
    "/9j/"
    "2wBDAAEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQH/"
    "wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAAP/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AP//Z";
const std::string kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAD0lEQVR4nGMQUDBwCEgAAAOHAVEweXTmAAAAAElFTkSuQm"
    "CC";

TEST_F(LoggedIn, RealNameNeedsPhotosWhoseBytesMatchTheirDeclaredType) {
    const std::string jpeg = "data:image/jpeg;base64," + kJpegBase64;
    const std::string png = "data:image/png;base64," + kPngBase64;
    const std::string pngAsJpeg = "data:image/jpeg;base64," + png.substr(22);
    auto submit = [&](const std::string& front, const std::string& back) {
        return post("/webAdmin/systemUserRealName/addUserIdCard",
                    {{"realName", "张三"},
                     {"idCard", "11010519491231002X"},
                     {"idCardFrontFile", front},
                     {"idCardBackFile", back}},
                    token);
    };
    const std::string query = "/webAdmin/systemUserRealName/queryUserRealName";
    const auto before = post(query, {}, token).at("data").as_object();
    EXPECT_FALSE(before.contains("userId"));  // no record yet
    EXPECT_EQ(before.at("loginName"), "demo1");

    EXPECT_EQ(submit(pngAsJpeg, jpeg).at("errorCode"), 1);
    EXPECT_EQ(submit(jpeg, "").at("errorCode"), 1);
    EXPECT_EQ(submit(jpeg, png).at("errorCode"), 0);

    const auto after = post(query, {}, token).at("data").as_object();
    EXPECT_FALSE(after.at("userId").as_string().empty());
    EXPECT_EQ(after.at("idCardAuditStatus"), 1);
    EXPECT_EQ(after.at("idCard"), "110***********002X");
    EXPECT_EQ(after.at("realName"), "张三");
}

// An ID-card number of the 17 digits and the check character that fits them.
std::string withCheck(const std::string& digits) {
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) sum += (digits.at(i) - '0') * kWeights[i];
    return digits + "10X98765432"[sum % 11];
}

// Each field of a real-name record and of a bank card is checked for what it is; a refused one
// is answered with what is wrong and nothing is kept.
TEST_F(LoggedIn, RealNameAndBankCardFieldsAreCheckedForWhatTheyAre) {
    const std::string jpeg = "data:image/jpeg;base64," + kJpegBase64;
    const auto jpegBytes = fc::base64DecodeToString(kJpegBase64);
    ASSERT_TRUE(jpegBytes);
    const json::object person{{"realName", "欧阳·娜娜"},
                              {"idCard", "11010519491231002X"},
                              {"idCardFrontFile", jpeg},
                              {"idCardBackFile", jpeg}};
    const std::string megabyte(1 << 20, 'a');
    const struct {
        const char* key;
        json::value value;
        const char* message;
    } people[] = {
        {"realName", "", "真实姓名无效"},
        {"realName", " \u3000", "真实姓名无效"},
        {"realName", json::string(megabyte), "真实姓名无效"},
        {"realName", json::string(std::string("张\0三", 7)), "真实姓名无效"},
        {"realName", 12, "真实姓名无效"},
        // Characters that show nothing, or turn the text around, are no name.
        {"realName", "\u202E三张", "真实姓名无效"},
        {"realName", "张\u200F三", "真实姓名无效"},
        {"realName", "\u2066张三\u2069", "真实姓名无效"},
        {"realName", "\u200B\u200B", "真实姓名无效"},
        {"realName", "\uFEFF", "真实姓名无效"},
        {"realName", "\u3164\uFFA0", "真实姓名无效"},
        {"realName", "张\uFDD0", "真实姓名无效"},
        {"realName", "张\uE000", "真实姓名无效"},
        {"realName", "\u0301\u0308", "真实姓名无效"},
        // Symbols drawn as nothing or as a stand-in are nothing to see either.
        {"realName", "\u2800\u2800\u2800", "真实姓名无效"},
        {"realName", "\uFFFC\uFFFC", "真实姓名无效"},
        {"realName", "\uFFFD \u2800", "真实姓名无效"},
        {"idCard", "110105194912310021", "身份信息无效"},
        {"idCard", "11010519491231002\x01", "身份信息无效"},
        {"idCard", "1101051949123100", "身份信息无效"},
        {"idCard", 110105194912310020, "身份信息无效"},
        // The check character fits, the birth date or the region does not (today is
        // 2026-12-15 on the market's clock).
        {"idCard", json::string(withCheck("11010520261399002")), "身份信息无效"},
        {"idCard", json::string(withCheck("11010500000000002")), "身份信息无效"},
        {"idCard", json::string(withCheck("11010520991231002")), "身份信息无效"},
        {"idCard", json::string(withCheck("11010520261216002")), "身份信息无效"},
        {"idCard", json::string(withCheck("11010519000229002")), "身份信息无效"},
        {"idCard", json::string(withCheck("00000019491231002")), "身份信息无效"},
        {"idCardFrontFile",
         json::string("data:image/jpeg;base64," + fc::base64Encode("\xFF\xD8\xFF\xE0restrest")),
         "身份证照片无效"},
        {"idCardBackFile",
         json::string("data:image/jpeg;base64," +
                      fc::base64Encode(jpegBytes->substr(0, jpegBytes->size() - 2))),
         "身份证照片无效"},
        {"idCardBackFile",
         json::string("data:image/png;base64," +
                      fc::base64Encode(fc::base64DecodeToString(kPngBase64)->substr(0, 40))),
         "身份证照片无效"},
    };
    const std::string query = "/webAdmin/systemUserRealName/queryUserRealName";
    for (const auto& c : people) {
        json::object body = person;
        body[c.key] = c.value;
        const auto answer = post("/webAdmin/systemUserRealName/addUserIdCard", body, token);
        EXPECT_EQ(answer.at("message"), c.message) << c.key << " " << json::serialize(c.value);
    }
    EXPECT_FALSE(post(query, {}, token).at("data").as_object().contains("realName"));
    json::object lower = person;
    lower["idCard"] = "11010519491231002x";
    EXPECT_EQ(post("/webAdmin/systemUserRealName/addUserIdCard", lower, token).at("message"),
              "认证成功");
    EXPECT_EQ(post(query, {}, token).at("data").at("idCard"), "110***********002X");
    // A name is kept without the blanks around it; one born today is of age to be recorded.
    json::object spaced = person;
    spaced["realName"] = " \u3000张 三  ";
    spaced["idCard"] = withCheck("11010520261215002");
    EXPECT_EQ(post("/webAdmin/systemUserRealName/addUserIdCard", spaced, token).at("message"),
              "认证成功");
    EXPECT_EQ(post(query, {}, token).at("data").at("realName"), "张 三");

    const json::object card{{"bankCard", "6222020200112233"},
                            {"bankName", "工商银行"},
                            {"bankBranch", "浙江省,杭州,西湖支行"}};
    const struct {
        const char* key;
        json::value value;
        const char* message;
    } cards[] = {
        {"bankCard", "12ab", "银行卡信息无效"},
        {"bankCard", 6222020200112233, "银行卡信息无效"},
        {"bankName", "", "所属银行无效"},
        {"bankName", json::string(megabyte), "所属银行无效"},
        {"bankBranch", json::string(megabyte), "开户支行无效"},
        {"bankBranch", "浙江省,杭州\n,西湖支行", "开户支行无效"},
        {"bankName", "工商\u202E行银", "所属银行无效"},
        {"bankBranch", "西湖\u200B支行", "开户支行无效"},
        {"bankBranch", "\u3000 ", "开户支行无效"},
        {"bankName", "\u2800", "所属银行无效"},
        {"bankBranch", "\uFFFC", "开户支行无效"},
    };
    for (const auto& c : cards) {
        json::object body = card;
        body[c.key] = c.value;
        const auto answer = post("/webAdmin/systemUserRealName/addUserBankCard", body, token);
        EXPECT_EQ(answer.at("message"), c.message) << c.key << " " << json::serialize(c.value);
    }
    EXPECT_EQ(post(query, {}, token).at("data").at("bankCardAuditStatus"), 0);
    EXPECT_EQ(post("/webAdmin/systemUserRealName/addUserBankCard", card, token).at("message"),
              "绑定成功");
}

std::string bigEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(char(v >> shift));
    return out;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.data()),
                           uInt(typed.size()));
    return bigEndian(std::uint32_t(data.size()), 4) + typed + bigEndian(std::uint32_t(crc), 4);
}

// A PNG whose header declares `width` x `height` at `depth` bits in colour type `colour`, and
// whose image data is `rows` deflated.
std::string png(std::uint32_t width, std::uint32_t height, const std::string& rows,
                unsigned depth = 8, unsigned colour = 0) {
    std::string deflated(compressBound(uLong(rows.size())), '\0');
    uLongf size = uLongf(deflated.size());
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
              reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9);
    deflated.resize(size);
    const std::string header = bigEndian(width, 4) + bigEndian(height, 4) + char(depth) +
                               char(colour) + std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", deflated) + pngChunk("IEND", "");
}

// Rows of grey pixels that do not deflate: each a filter byte and `width` bytes of noise.
std::string noisyRows(std::uint32_t width, std::uint32_t height) {
    std::string rows;
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back('\0');
        for (std::uint32_t x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            rows.push_back(char(seed >> 24));
        }
    }
    return rows;
}

// The PNG with `padding` bytes of image data added before its end chunk (after the compressed
// stream's end), or after it.
std::string paddedPng(const std::string& png, std::size_t padding, bool afterTheEnd) {
    const std::string end = png.substr(png.size() - 12);
    const std::string pad = pngChunk("IDAT", std::string(padding, '\0'));
    return png.substr(0, png.size() - 12) + (afterTheEnd ? end + pad : pad + end);
}

// The JPEG of kJpegBase64 with the size its frame header states.
std::string jpegOfSize(std::uint32_t width, std::uint32_t height) {
    std::string bytes = *fc::base64DecodeToString(kJpegBase64);
    const auto frame = bytes.find("\xFF\xC0");
    return bytes.replace(frame + 5, 4, bigEndian(height, 2) + bigEndian(width, 2));
}

// A photo is at most 10000 pixels a side whatever its format, and a PNG is inflated no further
// than its header's size, nor at all when that size is out of proportion to its data.
TEST(IdPhotos, AreBoundedBeforeTheyAreInflated) {
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
        std::uint64_t mostInflated;
    } cases[] = {
        {"png at the largest side", png(10000, 1, noisyRows(10000, 1)), true, 10001},
        {"png too wide", png(10001, 1, noisyRows(10001, 1)), false, 0},
        {"png too high", png(1, 10001, noisyRows(1, 10001)), false, 0},
        {"png declaring far more than its data", png(9000, 9000, noisyRows(64, 64), 16, 6), false,
         0},
        {"png of nearly nothing", png(1000, 1000, std::string(1001 * 1000, '\0')), false, 0},
        // Padding that its stream does not use counts for nothing.
        {"png of nearly nothing padded after its stream",
         paddedPng(png(1000, 1000, std::string(1001 * 1000, '\0')), 100100, false), false, 1001000},
        {"png of nearly nothing padded after its end",
         paddedPng(png(1000, 1000, std::string(1001 * 1000, '\0')), 100100, true), false, 0},
        // Its data inflate to 8 MiB, its header says 16 x 16: inflating stops past 272 bytes.
        {"png data past its size", png(16, 16, std::string(8 << 20, '\0')), false, 273},
        {"jpeg at the largest side", jpegOfSize(10000, 10000), true, 0},
        {"jpeg too wide", jpegOfSize(10001, 8), false, 0},
        {"jpeg stating 65535 a side", jpegOfSize(65535, 65535), false, 0},
    };
    for (const auto& c : cases) {
        std::uint64_t inflated = 0;
        const bool isPngCase = c.bytes.starts_with("\x89PNG");
        EXPECT_EQ(isPngCase ? isPng(c.bytes, &inflated) : isJpeg(c.bytes), c.taken) << c.what;
        EXPECT_LE(inflated, c.mostInflated) << c.what;
        const std::string type = isPngCase ? "png" : "jpeg";
        EXPECT_EQ(isPhotoDataUri("data:image/" + type + ";base64," + fc::base64Encode(c.bytes)),
                  c.taken)
            << c.what;
    }
}

}  // namespace
}  // namespace broker

namespace broker {
namespace {

// The statements of the three trading days before 15 December 2026 (Thursday to Monday).
constexpr const char* kSeededDays[] = {"2026-12-10", "2026-12-11", "2026-12-14"};

double amount(const json::value& v) {
    return std::stod(std::string(v.as_string()));
}

TEST_F(LoggedIn, AFreshAccountHasTheStatementsOfItsLastTradingDays) {
    const char* const path = "/appAdmin/settleUserContextRecord/queryPcSettleUserContext";
    std::vector<json::object> bills;
    for (const char* day : kSeededDays) {
        const auto answer = post(path, {{"settleDate", day}}, token);
        ASSERT_EQ(answer.at("errorCode"), 0) << day;
        ASSERT_TRUE(answer.at("data").is_object()) << day;
        bills.push_back(answer.at("data").as_object());
        EXPECT_EQ(bills.back().at("settleTime"), day);
        EXPECT_EQ(bills.back().at("userLoginName"), "demo1");
    }
    // Before the history and on the unsettled day: no statement, and no error either.
    for (const char* day : {"2026-12-09", "2026-12-15"})
        EXPECT_TRUE(post(path, {{"settleDate", day}}, token).at("data").is_null()) << day;

    std::size_t details = 0;
    for (const auto& bill : bills) {
        // The summary adds up the detail rows of each contract and side, once each.
        std::map<std::pair<std::string, std::string>, std::int64_t> lots;
        for (const auto& p : bill.at("positionRecordList").as_array())
            lots[{std::string(p.at("contractCode").as_string()),
                  std::string(p.at("direction").as_string())}] += p.at("volume").as_int64();
        std::map<std::pair<std::string, std::string>, std::int64_t> summed;
        for (const auto& p : bill.at("positionCollectList").as_array()) {
            const std::pair key{std::string(p.at("contractCode").as_string()),
                                std::string(p.at("direction").as_string())};
            EXPECT_FALSE(summed.contains(key)) << key.first;
            summed[key] = p.at("volume").as_int64();
        }
        EXPECT_EQ(summed, lots) << bill.at("settleTime");
        details = std::max(details, bill.at("positionRecordList").as_array().size());
        // The money agrees with the deals of the day.
        const auto& fund = bill.at("userFund").as_object();
        double fees = 0, profit = 0;
        for (const auto& d : bill.at("dealRecordList").as_array())
            fees += amount(d.at("systemFee"));
        for (const auto& d : bill.at("offsetDealRecordList").as_array()) {
            EXPECT_NE(d.at("openOffset"), 1);
            profit += amount(d.at("closeProfit"));
        }
        EXPECT_NEAR(amount(fund.at("systemFee")), fees, 0.011) << bill.at("settleTime");
        EXPECT_NEAR(amount(fund.at("offsetGainLoss")), profit, 0.011) << bill.at("settleTime");
        EXPECT_FALSE(bill.at("dealRecordList").as_array().empty()) << bill.at("settleTime");
    }
    // Day after day the statements follow on: the equity from the money paid in, through the
    // day's realised profit, fees and floating profit (both counted from the last settlement
    // price of the lots held over it); the lots from the day's deals.
    std::map<std::pair<std::string, std::string>, std::int64_t> held;
    double equity = amount(bills[0].at("userFund").at("totalInMoney"));
    for (const auto& bill : bills) {
        const auto& fund = bill.at("userFund").as_object();
        EXPECT_NEAR(amount(fund.at("yesterdayEquity")), equity, 0.011) << bill.at("settleTime");
        equity += amount(fund.at("offsetGainLoss")) - amount(fund.at("systemFee")) +
                  amount(fund.at("positionGainLoss"));
        EXPECT_NEAR(amount(fund.at("dynamicEquity")), equity, 0.05) << bill.at("settleTime");
        equity = amount(fund.at("dynamicEquity"));
        for (const auto& d : bill.at("dealRecordList").as_array()) {
            const bool opens = d.at("openOffset") == 1;
            const std::string side(d.at("direction").as_string());
            held[{std::string(d.at("contractCode").as_string()),
                  opens ? side : (side == "B" ? "S" : "B")}] +=
                (opens ? 1 : -1) * d.at("volume").as_int64();
        }
        std::erase_if(held, [](const auto& entry) { return entry.second == 0; });
        std::map<std::pair<std::string, std::string>, std::int64_t> lots;
        for (const auto& p : bill.at("positionRecordList").as_array())
            lots[{std::string(p.at("contractCode").as_string()),
                  std::string(p.at("direction").as_string())}] += p.at("volume").as_int64();
        EXPECT_EQ(lots, held) << bill.at("settleTime");
    }

    // An earlier lot beside one of the same day: more detail rows than summary rows.
    EXPECT_EQ(bills[1].at("positionRecordList").as_array().size(), 3u);
    EXPECT_EQ(bills[1].at("positionCollectList").as_array().size(), 2u);
    EXPECT_LT(bills[0].at("positionRecordList").as_array().size(), details);
    // Everything is closed by the last day, which leaves the account where it starts today.
    EXPECT_TRUE(bills[2].at("positionRecordList").as_array().empty());
    EXPECT_FALSE(bills[2].at("offsetDealRecordList").as_array().empty());
    EXPECT_EQ(bills[2].at("userFund").at("dynamicEquity"), "1000000.00");
    const Ledger& l = ledger("demo1");
    EXPECT_TRUE(l.lots.empty());
    EXPECT_TRUE(l.deals.empty());
    EXPECT_NEAR(engine->backOffice().funds(l, floor<seconds>(kStart)).equity, 1000000, 1e-6);

    // Each account has its own history, the same in every engine made alike.
    EXPECT_NE(ledger("demo2").statements.at(kSeededDays[0]).at("positionRecordList"),
              bills[0].at("positionRecordList"));
    const Engine again(options());
    for (const auto& [id, seeded] : const_cast<BackOffice&>(again.backOffice()).ledgers()) {
        const Ledger& first = *const_cast<BackOffice&>(engine->backOffice()).ledger(id);
        EXPECT_EQ(seeded.statements, first.statements) << id;
        EXPECT_EQ(seeded.deposit, first.deposit) << id;
        ASSERT_EQ(seeded.messages.size(), first.messages.size()) << id;
        for (std::size_t i = 0; i < seeded.messages.size(); ++i) {
            EXPECT_EQ(seeded.messages[i].createTime, first.messages[i].createTime);
            EXPECT_EQ(seeded.messages[i].read, first.messages[i].read);
        }
    }
}

// Every statement's funds block adds up: the last settlement, money in and out, the floating
// and realised profit and the fees give the equity; and each of its lots, in detail and in
// summary, names the day's settlement price that its profit and margin are reckoned on. On the
// seeded days of every account and on days traded here, with positions held over the
// settlements.
TEST_F(LoggedIn, EveryStatementAddsUpOnTheSettlementPrices) {
    place(token, "rb2702", "B", 1, "M", 0, 3);
    place(token, "au2702", "S", 1, "M", 0, 1);
    engine->advance(kStart + 6h);  // settles Tuesday
    engine->advance(kStart + 24h);
    place(token, "rb2702", "S", 2, "M", 0, 2);
    place(token, "au2702", "S", 1, "M", 0, 1);
    engine->advance(kStart + 30h);  // settles Wednesday
    engine->advance(kStart + 48h);
    place(token, "rb2702", "S", 2, "M", 0, 1);
    engine->advance(kStart + 54h);  // settles Thursday
    std::size_t checked = 0, lotsChecked = 0;
    for (const char* login : {"demo1", "demo2", "demo3"}) {
        for (const auto& [day, bill] : ledger(login).statements) {
            const auto& fund = bill.at("userFund").as_object();
            const double sum = amount(fund.at("yesterdayEquity")) -
                               amount(fund.at("todayOutMoney")) + amount(fund.at("todayInMoney")) +
                               amount(fund.at("basePositionGainLoss")) +
                               amount(fund.at("offsetGainLoss")) - amount(fund.at("systemFee"));
            EXPECT_NEAR(sum, amount(fund.at("dynamicEquity")), 0.005) << login << " " << day;
            ++checked;
            for (const char* list : {"positionRecordList", "positionCollectList"}) {
                for (const auto& p : bill.at(list).as_array()) {
                    const Contract& c = contract(p.at("contractCode").as_string());
                    const Commodity& com = engine->reference().commodityOf(c);
                    const double settled = engine->market().settlement(c, *parseDate(day));
                    SCOPED_TRACE(login + (" " + day) + " " + list + " " + c.code);
                    ASSERT_TRUE(p.as_object().contains("settlementPrice"));
                    EXPECT_NEAR(amount(p.at("settlementPrice")), settled, 1e-9);
                    const double lots = double(p.at("volume").as_int64());
                    const double sign = p.at("direction") == "B" ? 1 : -1;
                    EXPECT_NEAR(amount(p.at("basePositionGainLoss")),
                                (settled - amount(p.at("tradePrice"))) * com.multiple * lots * sign,
                                0.011);
                    EXPECT_NEAR(amount(p.at("systemMargin")),
                                settled * com.multiple * lots * com.marginRate, 0.006);
                    ++lotsChecked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 3u * 3 + 3 * 3);
    EXPECT_GT(lotsChecked, 20u);
    EXPECT_FALSE(
        ledger("demo1").statements.at("2026-12-16").at("offsetDealRecordList").as_array().empty());
}

// Statements kept by a broker whose lots did not yet name the settlement price read back with
// it: the price their profit was reckoned on.
TEST_F(LoggedIn, KeptStatementsWithoutSettlementPricesReadBackWithThem) {
    BackOffice& office = const_cast<BackOffice&>(engine->backOffice());
    const auto statements = ledger("demo1").statements;
    json::value saved = office.save();
    std::size_t stripped = 0;
    for (auto& [id, l] : saved.at("ledgers").as_object()) {
        for (auto& [day, bill] : l.at("statements").as_object()) {
            for (const char* list : {"positionRecordList", "positionCollectList"}) {
                for (auto& p : bill.at(list).as_array())
                    stripped += p.as_object().erase("settlementPrice");
            }
        }
    }
    EXPECT_GT(stripped, 0u);
    office.restore(saved);
    EXPECT_EQ(ledger("demo1").statements, statements);
}

TEST_F(LoggedIn, MessagesComeInPagesNewestFirstFromThisAndEarlierYears) {
    const char* const list = "/appAdmin/systemMessage/querySystemMessagePageResList";
    const auto unread =
        post("/appAdmin/systemMessage/querySystemMessageCount", {{"messageStatus", 0}}, token)
            .at("data")
            .as_int64();
    EXPECT_GT(unread, 0);
    std::vector<json::object> all;
    std::int64_t total = -1;
    for (int page = 1;; ++page) {
        const auto answer = post(list, {{"page", page}, {"rows", 20}}, token);
        ASSERT_EQ(answer.at("errorCode"), 0);
        total = answer.at("data").at("total").to_number<std::int64_t>();
        const auto& records = answer.at("data").at("records").as_array();
        if (records.empty()) break;
        for (const auto& r : records) all.push_back(r.as_object());
    }
    EXPECT_GT(all.size(), 40u);  // more than two pages
    EXPECT_EQ(std::int64_t(all.size()), total);
    std::set<std::string> years;
    std::int64_t unreadSeen = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string created(all[i].at("createTime").as_string());
        years.insert(created.substr(0, 4));
        if (i > 0) {
            EXPECT_GE(std::string(all[i - 1].at("createTime").as_string()), created);
        }
        unreadSeen += all[i].at("messageStatus") == 0;
    }
    EXPECT_EQ(unreadSeen, unread);
    EXPECT_TRUE(std::string(all.front().at("createTime").as_string()).starts_with("2026-12-15"));
    EXPECT_EQ(years, (std::set<std::string>{"2025", "2026"}));

    // Paging numbers that do not fit are refused, without a list.
    const json::value bad[] = {0, -1, "abc", 2.5, "9223372036854775807"};
    for (const auto& v : bad) {
        for (const char* key : {"page", "rows"}) {
            json::object body{{"page", 1}, {"rows", 20}};
            body[key] = v;
            const auto answer = post(list, body, token);
            EXPECT_EQ(answer.at("message"), "分页参数错误") << key << " " << v;
            EXPECT_TRUE(answer.at("data").is_null());
        }
    }
    EXPECT_EQ(post(list, {{"page", 4611686018427387904LL}, {"rows", 20}}, token).at("errorCode"),
              1);
    EXPECT_EQ(post(list, {{"page", 2}, {"rows", 501}}, token).at("errorCode"), 1);
    const auto beyond = post(list, {{"page", 1000}, {"rows", 500}}, token);
    EXPECT_EQ(beyond.at("errorCode"), 0);
    EXPECT_TRUE(beyond.at("data").at("records").as_array().empty());
}

TEST_F(LoggedIn, MessagesAreAddedPushedAndReadByTheirOwnerOnly) {
    const char* const count = "/appAdmin/systemMessage/querySystemMessageCount";
    const char* const read = "/appAdmin/systemMessage/updateToReadById";
    const std::int64_t before = post(count, {{"messageStatus", 0}}, token).at("data").as_int64();
    const auto sent = engine->addMessage(*engine->userIdOf("demo1"), "测试", "内容");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].token, token);
    EXPECT_EQ(sent[0].message.code, "4000");
    EXPECT_EQ(sent[0].message.data.at("messageStatus"), 0);
    EXPECT_EQ(post(count, {{"messageStatus", 0}}, token).at("data"), before + 1);
    EXPECT_TRUE(engine->addMessage("no-such-user", "测试", "内容").empty());

    // A second account logs in: it sees neither the first one's messages nor its statements, and
    // cannot mark the first one's messages read.
    const auto captcha = post("/getCaptchaImageCode", {}).at("data");
    const auto demo2 = engine->demoAccounts()[1];
    const auto login =
        post("/appLogin",
             {{"loginName", demo2.loginName},
              {"password", demo2.password},
              {"imageId", captcha.at("imageId")},
              {"imageCode", readCaptcha(std::string(captcha.at("imageCode").as_string()))}});
    ASSERT_EQ(login.at("errorCode"), 0);
    const std::string other(login.at("data").at("token").as_string());
    const std::string id(sent[0].message.data.at("id").as_string());
    EXPECT_NE(post(read, {{"id", id}}, other).at("errorCode"), 0);
    EXPECT_EQ(post(count, {{"messageStatus", 0}}, token).at("data"), before + 1);
    const auto page = post("/appAdmin/systemMessage/querySystemMessagePageResList",
                           {{"page", 1}, {"rows", 500}}, other);
    for (const auto& m : page.at("data").at("records").as_array()) {
        EXPECT_NE(m.at("id").as_string(), id);
        EXPECT_EQ(m.at("userId").as_string(), *engine->userIdOf("demo2"));
    }
    const auto bill = post("/appAdmin/settleUserContextRecord/queryPcSettleUserContext",
                           {{"settleDate", kSeededDays[2]}}, other);
    EXPECT_EQ(bill.at("data").at("userId").as_string(), *engine->userIdOf("demo2"));
    // The owner reads it.
    const auto done = post(read, {{"id", id}}, token);
    EXPECT_EQ(done.at("errorCode"), 0);
    EXPECT_EQ(post(count, {{"messageStatus", 0}}, token).at("data"), before);
}

TEST_F(LoggedIn, TheDailySettlementTellsEveryAccount) {
    pushes.clear();
    for (auto& d : engine->advance(kStart + 6h)) pushes.push_back(std::move(d));  // 16:00
    int told = 0;
    for (const auto& p : pushes) {
        told += p.message.code == "4000" && p.message.data.at("messageTitle") == "结算通知";
    }
    EXPECT_EQ(told, 1);  // to the one logged-in session
    for (const char* login : {"demo1", "demo2", "demo3"}) {
        EXPECT_TRUE(ledger(login).statements.contains("2026-12-15")) << login;
        EXPECT_EQ(ledger(login).messages.front().title, "结算通知") << login;
    }
}

TEST_F(LoggedIn, AStateFileThatCannotBeReadIsLeftAsItIsAndNotStartedOn) {
    fc::testing::TempDir dir;
    const std::string path = (dir.path() / "state.sqlite3").string();
    place(token, "rb2702", "B", 1, "M", 0, 2);
    ASSERT_TRUE(engine->saveState(path));
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec(R"(UPDATE ledgers SET state = '{"lots": [1]}' WHERE userId = '8002')");
    }
    const auto bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string saved = bytes();

    // The engine keeps what it had: its users, ledgers and passwords.
    std::string error;
    EXPECT_FALSE(engine->loadState(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine->demoAccounts().size(), 3u);
    EXPECT_EQ(ledger("demo1").lots.size(), 1u);
    EXPECT_EQ(post("/appAdmin/systemMessage/querySystemMessageCount", {}, token).at("errorCode"),
              0);

    // A broker is not started on it, and the file is not written.
    boost::asio::io_context ioc;
    DemoOptions o;
    o.manualClock = true;
    o.start = kStart;
    o.passwordIterations = 1000;
    o.statePath = path;
    EXPECT_THROW(DemoBroker(ioc, o), std::runtime_error);
    EXPECT_EQ(bytes(), saved);
}

TEST_F(LoggedIn, IdsAreNeverHandedOutTwiceAcrossARestart) {
    fc::testing::TempDir dir;
    const std::string path = (dir.path() / "state.sqlite3").string();
    place(token, "rb2702", "B", 1, "M", 0, 2);
    const Ledger& before = ledger("demo1");
    std::set<std::string> used;
    for (const auto& o : before.orders) used.insert(o.delegateId);
    for (const auto& d : before.deals) used.insert(d.tradeId);
    for (const auto& lot : before.lots) used.insert(lot.positionId);
    for (const auto& m : before.messages) used.insert(m.id);
    ASSERT_TRUE(engine->saveState(path));
    {
        // Even a counter saved behind the records it numbered does not bring an id back.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec(R"(UPDATE meta SET value = json_set(value, '$.nextId', 1))");
    }
    engine = std::make_unique<Engine>(options());
    ASSERT_TRUE(engine->loadState(path));
    const auto sent = engine->addMessage(*engine->userIdOf("demo1"), "测试", "内容");
    const Ledger& after = ledger("demo1");
    EXPECT_FALSE(used.contains(after.messages.front().id));
    std::int64_t largest = 0;
    for (const auto& id : used) largest = std::max<std::int64_t>(largest, std::stoll(id.substr(1)));
    EXPECT_GT(std::stoll(after.messages.front().id.substr(1)), largest);
}

}  // namespace
}  // namespace broker

namespace broker {
namespace {

json::object limitOrder(const std::string& contract, const std::string& price,
                        json::value volume = 1) {
    return {{"contractId", contract}, {"direction", "B"},   {"openOffset", 1},
            {"price", price},         {"volume", volume},   {"priceType", "L"},
            {"stopProfitLoss", 0},    {"stopLossPoint", 0}, {"stopProfitPoint", 0}};
}

// Numbers are read as plain decimal text over the whole text: what follows a NUL, hex and
// blanks make the text no number.
TEST_F(LoggedIn, NumberTextsAreReadWholeAndDecimalOnly) {
    const Tick t = tickAt("rb2702", kStart);
    char price[32];
    std::snprintf(price, sizeof price, "%.0f", t.last);
    const std::string good(price);
    const std::pair<std::string, json::value> bad[] = {
        {good + std::string("\0junk", 5), 1},
        {"0x" + good, 1},
        {"0x1.7p+12", 1},
        {" " + good, 1},
        {"+" + good, 1},
        {good + " ", 1},
        {good, json::string(std::string_view("1\0"
                                             "9",
                                             3))},
        {good, "0x10"},
        {good, " 1"},
    };
    for (const auto& [p, volume] : bad) {
        const auto answer = trade(token, "2500", limitOrder("rb2702", p, volume),
                                  "SN-N" + std::to_string(++serial));
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].message, "委托参数错误") << json::serialize(json::value(p)) << volume;
    }
    EXPECT_TRUE(ledger("demo1").orders.empty());
    const auto fine = trade(token, "2500", limitOrder("rb2702", good, "2"), "SN-FINE");
    EXPECT_EQ(fine[0].errorCode, 0) << fine[0].message;
    ASSERT_EQ(ledger("demo1").orders.size(), 1u);
    EXPECT_EQ(ledger("demo1").orders[0].volume, 2);
}

// A serial number is bounded, and so is the memory of answers given: the oldest are forgotten
// past its count.
TEST_F(LoggedIn, SerialNumbersAreBoundedAndTheAnswerMemoryToo) {
    const auto tooLong = trade(token, "2500", limitOrder("rb2702", "1"), std::string(65, 's'));
    EXPECT_EQ(tooLong[0].message, "流水号过长（最多64个字符）");
    const auto longest = trade(token, "2500", limitOrder("nosuch", "1"), std::string(64, 's'));
    EXPECT_EQ(longest[0].message, "合约不存在");

    // The first answer is given again while remembered, and forgotten after enough others.
    const auto first = trade(token, "2500", limitOrder("nosuch", "1"), "SN-FIRST");
    EXPECT_EQ(trade(token, "2500", limitOrder("rb2702", "1"), "SN-FIRST")[0].message,
              first[0].message);
    EXPECT_EQ(first[0].message, "合约不存在");
    for (int i = 0; i < 20000; ++i)
        trade(token, "2500", limitOrder("nosuch", "1"), "SN-" + std::to_string(i));
    EXPECT_EQ(trade(token, "2500", limitOrder("rb2702", "1"), "SN-FIRST")[0].message,
              "委托价格超出涨跌停板");
}

json::object conditionBody(const std::string& contractId, const std::string& orderPrice,
                           const std::string& triggerPrice) {
    return {{"contractId", contractId},
            {"direction", "B"},
            {"orderPrice", orderPrice},
            {"orderType", "L"},
            {"timeConditionType", 0},
            {"triggerCondition", 1},
            {"triggerConditionType", "N"},
            {"triggerPrice", triggerPrice},
            {"volume", 1},
            {"dealControlCondition", 2},
            {"dealLossPoint", 0},
            {"dealProfitPoint", 0},
            {"dealLossTriggerPrice", "0"},
            {"dealProfitTriggerPrice", "0"},
            {"dealOrderType", "M"},
            {"dealOrderVolume", 0},
            {"dealTimeConditionType", 0},
            {"dealTriggerConditionType", "N"}};
}

constexpr const char* kAddCondition = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
constexpr const char* kModifyCondition =
    "/appAdmin/tradeConditionOrders/updateTradeConditionOrders";

// A condition order's limit price meets the checks of an order's when it is made or changed; the
// order keeps only its own fields, each short; an account has a bounded number of them waiting.
TEST_F(LoggedIn, ConditionOrdersAreCheckedAndBoundedWhenMade) {
    const Tick t = tickAt("rb2702", kStart);
    const std::string id = contract("rb2702").id;
    auto text = [](double v) {
        char s[32];
        std::snprintf(s, sizeof s, "%.1f", v);
        return std::string(s);
    };
    const std::string trigger = text(t.last + 50);
    const std::pair<std::string, std::string> refused[] = {
        {text(t.last + 0.5), "委托价格无效"},
        {text(t.limitUp + 1), "委托价格超出涨跌停板"},
        {text(t.limitDown - 1), "委托价格超出涨跌停板"},
    };
    for (const auto& [price, message] : refused)
        EXPECT_EQ(post(kAddCondition, conditionBody(id, price, trigger), token).at("message"),
                  json::value(message))
            << price;
    json::object withJunk = conditionBody(id, text(t.last), trigger);
    withJunk["junk"] = std::string(100000, 'x');
    const auto made = post(kAddCondition, withJunk, token);
    ASSERT_EQ(made.at("errorCode"), 0) << made;
    const Ledger& l = ledger("demo1");
    ASSERT_EQ(l.conditions.size(), 1u);
    EXPECT_FALSE(l.conditions[0].payload.contains("junk"));
    json::object longText = conditionBody(id, text(t.last), trigger);
    longText["direction"] = std::string(100000, 'B');
    EXPECT_NE(post(kAddCondition, longText, token).at("errorCode"), 0);
    // A change is checked as the making was.
    json::object change{{"orderId", l.conditions[0].orderId}, {"orderPrice", text(t.limitUp + 1)}};
    EXPECT_EQ(post(kModifyCondition, change, token).at("message"),
              json::value("委托价格超出涨跌停板"));

    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(
            post(kAddCondition, conditionBody(id, text(t.last), trigger), token).at("errorCode"),
            0);
    EXPECT_EQ(post(kAddCondition, conditionBody(id, text(t.last), trigger), token).at("message"),
              json::value("条件单数量已达上限"));
    EXPECT_EQ(l.conditions.size(), 100u);
}

TEST_F(LoggedIn, AnAccountHasABoundedNumberOfWaitingOrders) {
    const Tick t = tickAt("rb2702", kStart);
    char price[32];
    std::snprintf(price, sizeof price, "%.0f", t.limitDown);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(trade(token, "2500", limitOrder("rb2702", price), "SN-W" + std::to_string(i))[0]
                      .errorCode,
                  0);
    EXPECT_EQ(trade(token, "2500", limitOrder("rb2702", price), "SN-LAST")[0].message,
              "未成交委托过多，请先撤单");
}

}  // namespace
}  // namespace broker

namespace broker {
namespace {

// An engine that keeps its state in a file; what a crash would leave is what another engine
// reads from the file meanwhile (the committed state).
class KeptState : public EngineTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine->openState(path, &error)) << error;
        demo = engine->demoAccounts()[0];
    }
    json::value login(const std::string& name, const std::string& password) {
        const auto captcha = post("/getCaptchaImageCode", {}).at("data");
        return post("/appLogin",
                    {{"loginName", name},
                     {"password", password},
                     {"imageId", captcha.at("imageId")},
                     {"imageCode", readCaptcha(std::string(captcha.at("imageCode").as_string()))}});
    }
    std::string tokenOf(const json::value& answer) {
        return std::string(answer.at("data").at("token").as_string());
    }
    std::unique_ptr<Engine> afterCrash() {
        auto restarted = std::make_unique<Engine>(options());
        std::string error;
        EXPECT_TRUE(restarted->loadState(path, &error)) << error;
        return restarted;
    }
    json::object marketOrder(std::int64_t volume = 1) {
        return {{"contractId", "rb2702"}, {"direction", "B"},   {"openOffset", 1},
                {"price", "0"},           {"volume", volume},   {"priceType", "M"},
                {"stopProfitLoss", 0},    {"stopLossPoint", 0}, {"stopProfitPoint", 0}};
    }

    fc::testing::TempDir dir;
    std::string path = (dir.path() / "state.sqlite3").string();
    DemoAccount demo;
};

// Who may act is on disk before the answer: a login, a login that replaces it, a logout and a
// password change each survive a crash right after their answer.
TEST_F(KeptState, ChangesOfWhoMayActAreSavedBeforeTheyAreAnswered) {
    const std::string first = tokenOf(login(demo.loginName, demo.password));
    EXPECT_TRUE(afterCrash()->acceptToken(first));

    const std::string second = tokenOf(login(demo.loginName, demo.password));
    {
        auto restarted = afterCrash();
        EXPECT_FALSE(restarted->acceptToken(first));
        EXPECT_TRUE(restarted->acceptToken(second));
    }
    ASSERT_EQ(post("/appAdmin/systemUser/changeCurrentLoginUserPassword",
                   {{"oldPassword", demo.password}, {"password", "fresh-secret"}}, second)
                  .at("errorCode"),
              0);
    {
        auto restarted = afterCrash();
        std::swap(engine, restarted);
        EXPECT_NE(login(demo.loginName, demo.password).at("errorCode"), 0);
        std::swap(engine, restarted);
    }
    ASSERT_EQ(post("/appAdmin/systemUser/currentLoginUserLogout", {}, second).at("errorCode"), 0);
    EXPECT_FALSE(afterCrash()->acceptToken(second));
}

// The revision moves on a change only; a save writes the records that changed, each as its own
// row, and a condition order keeps its own fields.
TEST_F(KeptState, OnlyRealChangesAreSavedAndEachRecordIsItsOwnRow) {
    const std::string token = tokenOf(login(demo.loginName, demo.password));
    const auto revision = engine->revision();
    for (const char* path : {"/appAdmin/systemMessage/querySystemMessageCount",
                             "/appAdmin/traderUserSelfSelect/queryTraderUserSelfSelectContract"})
        EXPECT_EQ(post(path, {}, token).at("errorCode"), 0);
    trade(token, "2001", json::object(), "");
    trade(token, "3000", json::object(), "");
    EXPECT_EQ(engine->revision(), revision);

    for (int i = 0; i < 3; ++i) trade(token, "2500", marketOrder(), "SN-R" + std::to_string(i));
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    const auto count = [&](const std::string& sql) { return db.execAndGet(sql).getInt(); };
    const std::string user = *engine->userIdOf(demo.loginName);
    EXPECT_EQ(count("SELECT count(*) FROM records WHERE kind = 1 AND userId = '" + user + "'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM records WHERE kind = 2 AND userId = '" + user + "'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM ledgers WHERE state LIKE '%\"orders\"%'"), 0);
    // A settled deal's row is not written again by later saves.
    const std::string firstDeal =
        db.execAndGet("SELECT data FROM records WHERE kind = 2 ORDER BY id LIMIT 1").getString();
    db.exec("SELECT 1");
    {
        SQLite::Database writer(path, SQLite::OPEN_READWRITE);
        writer.exec("UPDATE records SET data = 'marked' WHERE kind = 2 AND data = '" + firstDeal +
                    "'");
    }
    trade(token, "2500", marketOrder(), "SN-R9");
    EXPECT_EQ(count("SELECT count(*) FROM records WHERE data = 'marked'"), 1);
}

// The messages' rows follow the list as it changes at both ends and in the middle: a new notice
// comes first, one is deleted from between others, and the oldest is read later.
TEST_F(KeptState, MessagesAreSavedAsTheirListChanges) {
    const std::string token = tokenOf(login(demo.loginName, demo.password));
    for (int i = 0; i < 3; ++i) trade(token, "2500", marketOrder(), "SN-M" + std::to_string(i));
    const auto& messages = [&]() -> const std::deque<UserMessage>& {
        return ledger(demo.loginName).messages;
    };
    ASSERT_GE(messages().size(), 3u);
    const std::string middle = messages()[1].id;
    ASSERT_EQ(post("/appAdmin/systemMessage/batchDeleteByIdList",
                   {{"idList", json::array{json::value(middle)}}}, token)
                  .at("errorCode"),
              0);
    trade(token, "2500", marketOrder(), "SN-M3");
    const std::string oldest = messages().back().id;
    ASSERT_EQ(
        post("/appAdmin/systemMessage/updateToReadById", {{"id", oldest}}, token).at("errorCode"),
        0);

    auto restarted = afterCrash();
    const auto& saved = restarted->backOffice().ledgers().at(*engine->userIdOf(demo.loginName));
    ASSERT_EQ(saved.messages.size(), messages().size());
    for (std::size_t i = 0; i < saved.messages.size(); ++i) {
        EXPECT_EQ(saved.messages[i].id, messages()[i].id) << i;
        EXPECT_EQ(saved.messages[i].read, messages()[i].read) << i;
        EXPECT_NE(saved.messages[i].id, middle);
    }
    EXPECT_TRUE(saved.messages.back().read);
}

// A change the file cannot take is not made: the request is refused, nothing is pushed, and the
// broker goes on once there is room.
TEST_F(KeptState, AChangeThatCannotBeSavedIsRefusedAndNotMade) {
    const std::string token = tokenOf(login(demo.loginName, demo.password));
    engine->limitStatePages(1);
    const auto& l = [&]() -> const Ledger& { return ledger(demo.loginName); };
    std::size_t placed = 0;
    std::vector<TradeMessage> refused;
    for (int i = 0; i < 200 && refused.empty(); ++i) {
        pushes.clear();
        auto answer = trade(token, "2500", marketOrder(), "SN-F" + std::to_string(i));
        if (answer[0].errorCode == 0)
            ++placed;
        else
            refused = answer;
    }
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused[0].message, "系统繁忙，请稍后重试");
    EXPECT_TRUE(pushes.empty());
    EXPECT_EQ(l().orders.size(), placed);
    EXPECT_EQ(afterCrash()->inspect([&](const Engine& e) {
        return const_cast<BackOffice&>(e.backOffice())
            .ledger(*e.userIdOf(demo.loginName))
            ->orders.size();
    }),
              placed);
    // A message the back office sends is not given out either; a query still works.
    EXPECT_TRUE(engine->addMessage(*engine->userIdOf(demo.loginName), "通知", "内容").empty());
    EXPECT_EQ(post("/appAdmin/systemMessage/querySystemMessageCount", {}, token).at("errorCode"),
              0);
    // With room again, the same frame is carried out.
    engine->limitStatePages(1 << 30);
    pushes.clear();
    auto again = trade(token, "2500", marketOrder(), "SN-F" + std::to_string(placed));
    EXPECT_EQ(again[0].errorCode, 0) << again[0].message;
    EXPECT_FALSE(pushes.empty());
    EXPECT_EQ(l().orders.size(), placed + 1);
}

// A broker started again on its state file goes on at the time its market would have reached at
// its speed while it was down (an exchange's clock does not wait for the broker), whether it saved
// on its way out or was killed; never before the last second it showed, were the machine's clock
// set back meanwhile.
TEST_F(EngineTest, ARestartedMarketGoesOnAtTheTimeItWouldHaveReached) {
    const struct {
        const char* what;
        double speed;
        bool killed;
        seconds down;
        TimePoint goesOn;
    } cases[] = {
        {"saved on its way out, at once", 1, false, 0s, kStart + 25900ms},
        {"saved on its way out, 30 s later", 1, false, 30s, kStart + 55900ms},
        // Each second is saved as the market moves into it, so a killed broker's market goes on
        // from the time it entered the last second it showed.
        {"killed, at once", 1, true, 0s, kStart + 25200ms},
        {"killed, 45 s later, at 60 times the machine's rate", 60, true, 45s,
         kStart + 25200ms + 45min},
        {"killed, the machine's clock set back", 60, true, -10s, kStart + 25200ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fc::testing::TempDir dir;
        boost::asio::io_context ioc, restarted;
        TimePoint machine = kStart;
        DemoOptions o = keptIn(dir);
        o.speed = c.speed;
        o.clock = [&machine] { return machine; };
        auto first = std::make_unique<DemoBroker>(ioc, o);
        for (int frame = 0; frame < 37; ++frame) first->advance(700ms);
        ASSERT_EQ(first->engine().now(), kStart + 25900ms);
        // Killed: started again on the file while the first never got to save on its way out.
        if (!c.killed) first.reset();
        machine += c.down;
        DemoBroker again(restarted, o);
        EXPECT_EQ(again.engine().now(), c.goesOn);
    }
}

// A broker started again on its state file after a long time down settles the trading days its
// market passed before it serves anyone (its loop has not run yet), and makes statements and
// messages only for the days whose statements the app can still ask for (the last 30), however
// far ahead a fast clock took the market.
TEST_F(EngineTest, ALongDowntimeIsSettledBeforeTheBrokerServesWithTheStatementsInReachOnly) {
    const struct {
        const char* what;
        double speed;
        hours down;
    } cases[] = {
        {"60 days at the machine's rate", 1, days(60)},
        {"30 days at 600 times the machine's rate", 600, days(30)},
    };
    using Kept = std::map<std::string, std::pair<std::set<std::string>, std::size_t>>;
    const auto kept = [](DemoBroker& demo) {
        return demo.engine().inspect([](const Engine& e) {
            Kept out;  // by user: the statements' days and the number of messages
            for (const auto& [id, l] : e.backOffice().ledgers()) {
                auto& [dates, messages] = out[id];
                for (const auto& s : l.statements) dates.insert(s.first);
                messages = l.messages.size();
            }
            return out;
        });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fc::testing::TempDir dir;
        boost::asio::io_context ioc, restarted;
        TimePoint machine = kStart;
        DemoOptions o = keptIn(dir);
        o.speed = c.speed;
        o.clock = [&machine] { return machine; };
        Kept before;
        {
            DemoBroker first(ioc, o);
            before = kept(first);
        }
        machine += c.down;
        DemoBroker again(restarted, o);
        const SysSeconds now = floor<seconds>(again.engine().now());
        ASSERT_GE(now, floor<seconds>(kStart + c.down));
        EXPECT_EQ(
            again.engine().inspect([](const Engine& e) { return e.backOffice().settledThrough(); }),
            BackOffice::lastSettlementDue(now));
        const std::string firstKept =
            dateText(marketDay(now) - days(BackOffice::kStatementDays - 1));
        int inReach = 0;
        for (SysDays d = marketDay(now) - days(BackOffice::kStatementDays - 1);
             d <= BackOffice::lastSettlementDue(now); d += days(1))
            inReach += ReferenceData::isTradingDate(d) ? 1 : 0;
        ASSERT_GT(inReach, 10);
        const Kept after = kept(again);
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [id, was] : before) {
            const auto& [dates, messages] = after.at(id);
            std::vector<std::string> made;
            std::set_difference(dates.begin(), dates.end(), was.first.begin(), was.first.end(),
                                std::back_inserter(made));
            EXPECT_EQ(made.size(), std::size_t(inReach)) << id;
            EXPECT_GE(made.empty() ? std::string() : made.front(), firstKept) << id;
            EXPECT_EQ(messages, was.second + std::size_t(inReach)) << id;
        }
    }
}

// A broker told to start at the opening starts its market at the first second at or after its
// start (or its saved time) at which the commodity futures trade, whatever the financial futures
// do, and gives that time as the server time.
TEST_F(EngineTest, AMarketStartedAtTheOpeningGoesOnFromTheNextSessionsFirstSecond) {
    fc::testing::TempDir dir;
    boost::asio::io_context ioc;
    auto options = [&](TimePoint start) {
        DemoOptions o;
        o.manualClock = true;
        o.start = start;
        o.passwordIterations = 1000;
        o.startAtOpening = true;
        return o;
    };
    auto serverTime = [](DemoBroker& demo) {
        RecordedRequest r;
        r.method = "POST";
        r.path = r.target = "/getServerTime";
        std::vector<Delivery> pushes;
        auto a = demo.engine().rest(r, pushes);
        return a && a->data.is_string() ? std::string(a->data.as_string()) : "(no time)";
    };
    const auto at = [](year_month_day day, int minutes) {
        return marketTime(SysDays(day), minutes);
    };
    const struct {
        TimePoint start;
        const char* market;
        const char* when;
    } cases[] = {
        {kStart + 300ms, "2026-12-15 10:00:00:300", "in a session: at once"},
        {at(2026y / December / 15, 12 * 60), "2026-12-15 13:30:00:000",
         "at noon: the commodities' afternoon, not the index futures' at 13:00"},
        {at(2026y / December / 15, 10 * 60 + 20), "2026-12-15 10:30:00:000",
         "in the commodities' morning break, while the index futures trade"},
        {at(2026y / December / 15, 15 * 60 + 5), "2026-12-15 21:00:00:000",
         "after the commodities' close, while the bond futures trade until 15:15"},
        {at(2026y / December / 14, 17 * 60), "2026-12-14 21:00:00:000",
         "in the evening: the night session"},
        {at(2026y / December / 14, 20 * 60 + 59) + 59500ms, "2026-12-14 21:00:00:000",
         "half a second before it"},
        {at(2026y / December / 19, 10 * 60), "2026-12-21 09:00:00:000",
         "on a Saturday: Monday's morning"},
        {at(2026y / December / 31, 16 * 60), "2027-01-04 09:00:00:000",
         "before New Year: no night session before the holiday"},
    };
    for (const auto& c : cases) {
        DemoBroker demo(ioc, options(c.start));
        EXPECT_EQ(serverTime(demo), c.market) << c.when;
    }

    // With a state file, from the next opening after the time it saved.
    DemoOptions kept = options(at(2026y / December / 14, 15 * 60 + 30));
    kept.startAtOpening = false;
    kept.statePath = (dir.path() / "state.sqlite3").string();
    {
        DemoBroker first(ioc, kept);
        first.advance(2h);
    }
    kept.start = kStart;
    kept.startAtOpening = true;
    DemoBroker again(ioc, kept);
    EXPECT_EQ(serverTime(again), "2026-12-14 21:00:00:000");
}

}  // namespace
}  // namespace broker

namespace broker {
namespace {

// While it holds a position, a logged-in account is sent its record as the market moves its
// values, once a second at most; an account without positions is not.
TEST_F(LoggedIn, AnAccountWithPositionsIsSentItsRecordAsPricesMove) {
    ASSERT_EQ(place(token, "ag2702", "B", 1, "M", 0, 2).at("errorCode"), 0);
    pushes.clear();
    std::vector<std::string> sent;
    auto t = kStart;
    for (int step = 0; step < 120; ++step) {  // a minute, two frames a second
        t += 500ms;
        machineNow += 500ms;
        for (auto& d : engine->advance(t)) {
            if (d.message.code != "2001") continue;
            EXPECT_EQ(d.token, token);
            sent.push_back(json::serialize(d.message.data));
        }
    }
    EXPECT_GE(sent.size(), 5u);
    EXPECT_LE(sent.size(), 60u);
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_NE(sent[i], sent[i - 1]);
    const auto last = json::parse(sent.back()).as_object();
    const json::value answer = trade(token, "2001", json::object(), "")[0].data;
    const auto& now = (answer.is_array() ? answer.as_array()[0] : answer).as_object();
    EXPECT_EQ(last.at("dynamicEquity"), now.at("dynamicEquity"));
}

// A fill is listed in the messages with the contract's name and the fill price, and not pushed
// as a message: it reaches the client as its order and deal. What the back office announces is
// pushed.
TEST_F(LoggedIn, FillNoticesAreListedNotPushed) {
    ASSERT_EQ(place(token, "ag2702", "B", 1, "M", 0, 1).at("errorCode"), 0);
    for (const auto& d : pushes) EXPECT_NE(d.message.code, "4000");
    const Ledger& l = ledger("demo1");
    ASSERT_FALSE(l.messages.empty());
    EXPECT_EQ(l.messages.front().title, "成交通知");
    char price[32];
    std::snprintf(price, sizeof price, "%.0f", l.deals.back().price);
    EXPECT_NE(l.messages.front().content.find(contract("ag2702").name), std::string::npos)
        << l.messages.front().content;
    EXPECT_NE(l.messages.front().content.find(std::string("成交价 ") + price), std::string::npos)
        << l.messages.front().content;
    const auto notice = engine->addMessage(*engine->userIdOf("demo1"), "风险提示", "内容");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].message.code, "4000");
}

// A position's price is its average open price, with as many decimals as make lots × multiple ×
// price its cost to the fen when the average falls between ticks; on a tick it has the
// contract's decimals.
TEST_F(LoggedIn, APositionsPriceIsItsAverageCostToTheFen) {
    const Commodity& rb = engine->reference().commodityOf(contract("rb2702"));
    const Ledger& l = ledger("demo1");
    const double first = tickAt("rb2702", kStart).asks[0];
    place(token, "rb2702", "B", 1, "M", 0, 1);
    ASSERT_EQ(l.lots.size(), 1u);
    char onTick[32];
    std::snprintf(onTick, sizeof onTick, "%.*f", rb.precision, first);
    EXPECT_EQ(engine->backOffice().lotJson(l, l.lots[0], floor<seconds>(kStart)).at("tradePrice"),
              onTick);
    // A later ask a number of ticks away that three does not divide: the average of one lot at
    // the first and two at it falls between ticks.
    TimePoint later = kStart;
    double second = 0;
    for (int s = 1; s < 600 && second == 0; ++s) {
        const double ask = tickAt("rb2702", kStart + seconds(s)).asks[0];
        if (std::llround((ask - first) / rb.tickSize) % 3 != 0) {
            later = kStart + seconds(s);
            second = ask;
        }
    }
    ASSERT_NE(second, 0);
    engine->advance(later);
    place(token, "rb2702", "B", 1, "M", 0, 2);
    ASSERT_EQ(l.lots.size(), 1u);
    const auto row = engine->backOffice().lotJson(l, l.lots[0], floor<seconds>(later));
    const std::string text(row.at("tradePrice").as_string());
    EXPECT_NEAR(std::stod(text) * rb.multiple * 3, (first + 2 * second) * rb.multiple, 0.005)
        << text;
}

// A day's settlement holds the margin on the settlement price, in the statement as in the
// account: the statement's margin is the sum of its positions' settlement price × multiple ×
// lots × rate, and its funds are the account's right after the settlement.
TEST_F(LoggedIn, AStatementsMarginStandsOnTheSettlementPrice) {
    place(token, "rb2702", "B", 1, "M", 0, 3);
    place(token, "m", "S", 1, "M", 0, 2);
    const TimePoint settled = marketTime(SysDays(year(2026) / December / 15), 15 * 60 + 31);
    engine->advance(settled);
    const Ledger& l = ledger("demo1");
    ASSERT_TRUE(l.statements.contains("2026-12-15"));
    const auto& bill = l.statements.at("2026-12-15");
    const auto number = [](const json::value& v) { return std::stod(std::string(v.as_string())); };
    double summed = 0, rows = 0;
    const auto& positions = bill.at("positionRecordList").as_array();
    ASSERT_EQ(positions.size(), 2u);
    for (const auto& p : positions) {
        const auto& o = p.as_object();
        const Commodity& com =
            engine->reference().commodityOf(contract(o.at("contractCode").as_string()));
        summed += number(o.at("gainLossCalculatePrice")) * com.multiple *
                  double(o.at("volume").as_int64()) * com.marginRate;
        rows += number(o.at("systemMargin"));
    }
    const auto& fund = bill.at("userFund").as_object();
    EXPECT_NEAR(number(fund.at("systemMargin")), summed, 0.005);
    EXPECT_NEAR(rows, summed, 0.01);
    const auto account = engine->backOffice().accountJson(l, floor<seconds>(settled));
    for (const char* key : {"systemMargin", "availableFund", "riskDegree", "dynamicEquity"})
        EXPECT_EQ(fund.at(key), account.at(key)) << key;
}

// While the market time cannot be saved the market waits at the last second saved, and shows no
// later one; once the file takes writes again it goes on.
TEST_F(EngineTest, WhileItsTimeCannotBeSavedTheMarketWaits) {
    fc::testing::TempDir dir;
    boost::asio::io_context ioc;
    const DemoOptions o = keptIn(dir);
    DemoBroker broker(ioc, o);
    broker.advance(1500ms);
    const TimePoint shown = broker.engine().now();
    const auto serverTime = [&] {
        RecordedRequest r;
        r.method = "GET";
        r.path = r.target = "/getServerTime";
        std::vector<Delivery> ignored;
        return json::serialize(broker.engine().rest(r, ignored)->data);
    };
    const std::string before = serverTime();
    {
        // Another writer holds the file: nothing can be written to it.
        SQLite::Database other(o.statePath, SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < 4; ++i) broker.advance(1s);
        EXPECT_EQ(broker.engine().now(), shown);
        EXPECT_EQ(serverTime(), before);
        other.exec("ROLLBACK");
    }
    broker.advance(1s);
    EXPECT_EQ(broker.engine().now(), shown + 1s);
    EXPECT_EQ(Engine::savedMarketTime(o.statePath), shown + 1s);
}

}  // namespace
}  // namespace broker
