/*
 * Checks the JSON bodies of order requests, the price text used for market orders, and the
 * readable summary of a condition order. Bodies are compared as whole texts, so key order and
 * number form count too. The order body takes the user id from Env, which the fixture resets
 * around each test, and the condition order tests start from one common payload and change single
 * fields.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/condition_order_payload.h"
#include "model/env.h"
#include "model/order_payloads.h"

namespace fc {
namespace {

template <class T>
std::string encoded(const T& payload) {
    return json::serialize(json::encode(payload)).value();
}

class PayloadsTest : public ::testing::Test {
protected:
    void SetUp() override { Env::reset(); }
    void TearDown() override { Env::reset(); }
};

// The user id is not a constructor argument. Before the login it is written as an empty text, and
// the payload built after setUserInfo carries "U7".
TEST_F(PayloadsTest, PlaceOrderCarriesTheLoggedInUser) {
    PlaceOrderPayload anonymous("ag2412", Direction::buy, OpenOffset::open, "3500.0", 2,
                                PriceType::limitPrice, 0, 0, 0);
    EXPECT_EQ(encoded(anonymous),
              R"({"contractId":"ag2412","direction":"B","openOffset":1,"price":"3500.0",)"
              R"("volume":2,"priceType":"L","stopProfitLoss":0,"stopLossPoint":0,)"
              R"("stopProfitPoint":0,"userId":""})");

    auto user = std::make_shared<UserInfo>();
    user->userId = "U7";
    user->token = "T";
    Env::setUserInfo(user);
    PlaceOrderPayload close("ag2412", Direction::sell, OpenOffset::closeToday, "0", 1,
                            PriceType::marketPrice, 1, 10, 20);
    EXPECT_EQ(encoded(close),
              R"({"contractId":"ag2412","direction":"S","openOffset":3,"price":"0",)"
              R"("volume":1,"priceType":"M","stopProfitLoss":1,"stopLossPoint":10,)"
              R"("stopProfitPoint":20,"userId":"U7"})");
}

TEST_F(PayloadsTest, CancelAndClosePayloads) {
    EXPECT_EQ(encoded(CancelOrderPayload{{"D1"}}), R"({"delegateIdList":["D1"]})");
    // With no ids the key is still written, holding an empty array.
    EXPECT_EQ(encoded(CancelOrderPayload{}), R"({"delegateIdList":[]})");
    EXPECT_EQ(encoded(CloseSpecifiedPositionPayload{"P1", "3500", PriceType::marketPrice, 3}),
              R"({"positionId":"P1","price":"3500","priceType":"M","volume":3})");
}

TEST_F(PayloadsTest, MarketPriceFromTheQuoteCache) {
    DataCache cache;
    auto quote = [&](const char* code, double lp, std::int64_t py) {
        RspQuote q;
        q.cd = code;
        q.lp = lp;
        q.py = py;
        cache.quotes[code] = q;
    };
    quote("a", 3500.5, 0);
    quote("b", 3500, 2);
    quote("c", 2.345, 2);
    quote("d", -2.345, 2);
    quote("e", 0.125, 2);
    quote("f", 3500.5, -3);
    quote("g", 1.5, 99);
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"a", "3501"}, {"b", "3500.00"},           {"c", "2.35"}, {"d", "-2.35"}, {"e", "0.13"},
        {"f", "3501"}, {"g", "1.500000000000000"}, {"none", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(marketPriceText(c.code, cache), c.text) << c.code;
    EXPECT_EQ(cache.quote("none"), nullptr);
}

// The common starting point: a buy at 3500 with a stop loss below it and a take profit above. The
// order id and the two point fields are left unset, so the id is not written and the points appear
// as 0.
ConditionOrderPayload limitBuy() {
    ConditionOrderPayload p;
    p.contractId = "C1";
    p.direction = Direction::buy;
    p.orderPrice = "3500";
    p.orderType = PriceType::limitPrice;
    p.timeConditionType = TradeTimeCondition::tradingDay;
    p.triggerCondition = TriggerCondition::greaterThanOrEqual;
    p.triggerConditionType = TriggerConditionPriceType::lastPrice;
    p.triggerPrice = "3500";
    p.volume = 2;
    p.dealControlCondition = DealControlCondition::control2;
    p.dealLossTriggerPrice = "3400";
    p.dealProfitTriggerPrice = "3600";
    p.dealOrderType = "M";
    p.dealOrderVolume = 2;
    p.dealTimeConditionType = TradeTimeCondition::perpetual;
    p.dealTriggerConditionType = TriggerConditionPriceType::lastPrice;
    return p;
}

TEST_F(PayloadsTest, ConditionOrderWritesOrderIdOnlyWhenPresent) {
    auto p = limitBuy();
    // The text has no opening brace, so the same tail serves for a body without an order id and
    // for one that puts the id in front.
    const std::string rest =
        R"("contractId":"C1","direction":"B","orderPrice":"3500","orderType":"L",)"
        R"("timeConditionType":0,"triggerCondition":1,"triggerConditionType":"N",)"
        R"("triggerPrice":"3500","volume":2,"dealControlCondition":2,"dealLossPoint":0,)"
        R"("dealProfitPoint":0,"dealLossTriggerPrice":"3400","dealProfitTriggerPrice":"3600",)"
        R"("dealOrderType":"M","dealOrderVolume":2,"dealTimeConditionType":2,)"
        R"("dealTriggerConditionType":"N"})";
    EXPECT_EQ(encoded(p), "{" + rest);
    // An empty id still counts as present and is written; only an unset one leaves the key out.
    p.orderId = "";
    EXPECT_EQ(encoded(p), R"({"orderId":"",)" + rest);
    p.orderId = "A1";
    auto back = json::decode<ConditionOrderPayload>(json::encode(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(encoded(*back), encoded(p));
}

TEST_F(PayloadsTest, ConditionOrderDecodesStrictly) {
    auto full = json::encode(limitBuy()).as_object();
    EXPECT_TRUE(json::decode<ConditionOrderPayload>(full));
    auto nullId = full;
    // A null order id is accepted, unlike a null volume in the list below.
    nullId["orderId"] = nullptr;
    EXPECT_TRUE(json::decode<ConditionOrderPayload>(nullId));

    // Each entry breaks one key: a null or text for a number, a number for a text, or a value that
    // is no case, such as 1 for the time condition, which knows only 0 and 2.
    std::pair<const char*, json::Value> bad[] = {
        {"volume", nullptr},      {"volume", "2"},    {"triggerCondition", 3},
        {"timeConditionType", 1}, {"direction", "b"}, {"dealTriggerConditionType", "X"},
        {"contractId", 5},        {"orderId", 5},
    };
    for (const auto& [key, value] : bad) {
        // A fresh copy for each entry keeps a refusal tied to that one key.
        auto o = full;
        o[key] = value;
        EXPECT_FALSE(json::decode<ConditionOrderPayload>(o)) << key;
    }
    auto missing = full;
    missing.erase("dealOrderVolume");
    EXPECT_FALSE(json::decode<ConditionOrderPayload>(missing));
}

// For a buy, the loss side triggers at or below its price and the profit side at or above. With
// both prices set, the two sections are numbered 1 and 2.
TEST_F(PayloadsTest, SummaryWithStopLossAndTakeProfit) {
    EXPECT_EQ(limitBuy().summaryText("ab2405"),
              "设置的条件单：\n"
              "当最新价>=3500时，以限价买2手ab2405，该委托单当日有效\n"
              "以上条件单如果完全成交了，则自动设置以下止盈止损\n"
              "1、止损触发设置：\n"
              "行情最新价<=3400时，以市价平仓2手\n"
              "2、止盈触发设置：\n"
              "行情最新价>=3600时，以市价平仓2手");
}

// The summary leaves out a side without a usable price, and the heading and numbering adapt to
// what remains.
TEST_F(PayloadsTest, SummaryVariants) {
    // For a sell the loss comparison turns round to >=3600. The bid price named there comes from
    // dealTriggerConditionType, and the closing quantity is the order's volume 2, not the 9 set
    // below.
    auto sell = limitBuy();
    sell.direction = Direction::sell;
    sell.orderType = PriceType::marketPrice;
    sell.triggerCondition = TriggerCondition::lessThanOrEqual;
    sell.timeConditionType = TradeTimeCondition::perpetual;
    sell.triggerConditionType = TriggerConditionPriceType::ask1;  // never shown
    sell.dealTriggerConditionType = TriggerConditionPriceType::bid1;
    sell.dealOrderVolume = 9;  // never shown
    sell.dealLossTriggerPrice = "3600";
    sell.dealProfitTriggerPrice = "0.00";
    EXPECT_EQ(sell.summaryText("x"),
              "设置的条件单：\n"
              "当最新价<=3500时，以市价卖2手x，该委托单永久有效\n"
              "以上条件单如果完全成交了，则自动设置以下止损\n"
              "1、止损触发设置：\n"
              "行情买一价>=3600时，以市价平仓2手");

    auto profitOnly = limitBuy();
    // A leading space is enough for the text not to count as a price, so only the take profit
    // remains and becomes number 1.
    profitOnly.dealLossTriggerPrice = " 3400";
    EXPECT_EQ(profitOnly.summaryText("x"),
              "设置的条件单：\n"
              "当最新价>=3500时，以限价买2手x，该委托单当日有效\n"
              "以上条件单如果完全成交了，则自动设置以下止盈\n"
              "1、止盈触发设置：\n"
              "行情最新价>=3600时，以市价平仓2手");

    // Zero in either spelling, an empty text and a non-number all mean that no price is set. With
    // both sides missing, the summary ends after the order line and keeps its line break.
    for (const char* none : {"0", "0.00", "", "abc"}) {
        auto plain = limitBuy();
        plain.dealLossTriggerPrice = none;
        plain.dealProfitTriggerPrice = "0";
        EXPECT_EQ(plain.summaryText("x"),
                  "设置的条件单：\n当最新价>=3500时，以限价买2手x，该委托单当日有效\n")
            << none;
    }
}

}  // namespace
}  // namespace fc
