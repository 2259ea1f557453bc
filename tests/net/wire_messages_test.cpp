/*
 * Checks the trading wire format in both directions: the table of codes, the JSON that requests
 * encode to, and how a reply's text is read into fields. Requests are built as values, encoded to
 * a JSON value and then serialized, so the expectations compare either the reparsed object or the
 * exact string. Replies are table driven: a case pairs raw text with the value expected from the
 * accessors, down to text that is not JSON at all.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/json_codec.h"
#include "net/req_message.h"
#include "net/req_trade.h"
#include "net/response.h"
#include "net/rsp_trade.h"
#include "net/trade_code.h"

namespace fc {
namespace {

TEST(TradeCodeTest, WireValuesAndTitlesRoundTrip) {
    struct Case {
        TradeCode code;
        std::string_view raw;
        std::string_view title;
    };
    const Case cases[] = {
        {TradeCode::subAccount, "2001", "风控端子账号"},
        {TradeCode::placeOrder, "2500", "委托下单"},
        {TradeCode::cancelOrder, "2501", "委托撤单"},
        {TradeCode::closeSpecifiedPosition, "2502", "平指定仓"},
        {TradeCode::intradayOrders, "3000", "当日委托"},
        {TradeCode::positions, "3001", "持仓"},
        {TradeCode::dealsInfo, "3002", "成交"},
        {TradeCode::conditionOrders, "3003", "条件单"},
        {TradeCode::stopLossOrders, "3004", "止盈止损单"},
        {TradeCode::userMessages, "4000", "用户消息"},
        {TradeCode::updateContracts, "7000", "需更新合约列表"},
    };
    // Stops the test on a mismatch, which keeps the indexing of allTradeCodes() below in range. A
    // code added to that list without a row here fails at this line.
    ASSERT_EQ(allTradeCodes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The list is compared by position, so its order is checked along with its contents.
        EXPECT_EQ(allTradeCodes()[i], c.code);
        EXPECT_EQ(rawValue(c.code), c.raw);
        EXPECT_EQ(title(c.code), c.title);
        EXPECT_EQ(tradeCodeFromRaw(c.raw), c.code);
    }
    // Lookup needs the exact text: "2500 " and "02500" are not trimmed or read as the number 2500.
    // "1001" has no TradeCode either, although RspTrade takes it as a pong.
    for (std::string_view other : {"", "1001", "2500 ", "02500", "9999"}) {
        EXPECT_FALSE(tradeCodeFromRaw(other)) << other;
    }
}

TEST(ReqTradeTest, QueryCarriesCodeEmptyDataAndAnUpperCaseSerialNumber) {
    const auto request = makeTradeRequest(TradeCode::positions, EmptyModel{});
    const auto text = json::serialize(json::encode(request));
    ASSERT_TRUE(text);
    const auto value = json::parse(*text);
    const auto& o = value->as_object();
    EXPECT_EQ(o.at("code"), json::Value("3001"));
    // A query without parameters still sends "data", as an empty object rather than null or a
    // missing member.
    EXPECT_EQ(o.at("data"), json::Value(json::Object()));
    EXPECT_EQ(o.at("serialNum").as_string(), request.serialNum);
    // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, A or B. Lower-case hex digits would fail it.
    EXPECT_TRUE(std::regex_match(
        request.serialNum, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                                      "[0-9A-F]{12}")))
        << request.serialNum;

    // The set drops repeats, so a size of 100 means that no two serial numbers were equal.
    std::set<std::string> serials;
    for (int i = 0; i < 100; ++i) serials.insert(makeUuid());
    EXPECT_EQ(serials.size(), 100u);
}

TEST(ReqMessageTest, SubscribeAndUnsubscribeCarryTheirTypeAndTheCodes) {
    // Comparing the whole string also fixes the member order and that "type" is sent as a text,
    // "7" and not 7.
    EXPECT_EQ(*json::serialize(json::encode(ReqMessage{MsgType::sub, "rb2410"})),
              R"({"type":"7","data":"rb2410"})");
    // Several codes travel as one comma-joined text; they are not split into an array.
    EXPECT_EQ(*json::serialize(json::encode(ReqMessage{MsgType::unsub, "a,b"})),
              R"({"type":"8","data":"a,b"})");
}

TEST(RspTradeTest, ReadsMembersByTheTextValueRules) {
    struct Case {
        std::string text;
        // Empty both when the member is missing and when its value is no known code, as with
        // "9999".
        std::optional<TradeCode> code;
        std::string serialNum;
        bool bLast;
        // An object or array comes back as its JSON text. The text "pong" gives no data; it only
        // shows in isPong.
        std::optional<std::string> data;
        // Converted, never refused: "-1" gives -1, true gives 1, -3.9 is cut toward zero to -3,
        // and "x" or a missing member gives 0.
        std::int64_t errorCode;
        std::string message;
        // Two forms count as a pong: data that is the text "pong", or the code "1001".
        bool isPong;
    };
    const Case cases[] = {
        {R"({"code":"3001","serialNum":"S","errorCode":0,"message":"ok","data":{"bLast":true}})",
         TradeCode::positions, "S", true, R"({"bLast":true})", 0, "ok", false},
        // A number where a text is expected reads as its decimal text.
        {R"({"code":2500,"serialNum":12,"message":7})", TradeCode::placeOrder, "12", false,
         std::nullopt, 0, "7", false},
        // errorCode as a text, and missing; only JSON true is a last part.
        {R"({"code":"3002","errorCode":"-1","data":{"bLast":1}})", TradeCode::dealsInfo, "", false,
         R"({"bLast":1})", -1, "", false},
        {R"({"code":"3002","data":{"bLast":"true"}})", TradeCode::dealsInfo, "", false,
         R"({"bLast":"true"})", 0, "", false},
        {R"({"errorCode":true,"data":[1,2]})", std::nullopt, "", false, "[1,2]", 1, "", false},
        {R"({"errorCode":-3.9,"data":"pong"})", std::nullopt, "", false, std::nullopt, -3, "",
         true},
        {R"({"code":"1001"})", std::nullopt, "", false, std::nullopt, 0, "", true},
        {R"({"code":"9999","errorCode":"x"})", std::nullopt, "", false, std::nullopt, 0, "", false},
        // No JSON at all: every member takes its default.
        {"not json", std::nullopt, "", false, std::nullopt, 0, "", false},
        {"", std::nullopt, "", false, std::nullopt, 0, "", false},
    };
    for (const auto& c : cases) {
        const RspTrade m(c.text);
        // The received text is kept as it came, even when it could not be parsed.
        EXPECT_EQ(m.string(), c.text);
        EXPECT_EQ(m.code(), c.code) << c.text;
        EXPECT_EQ(m.serialNum(), c.serialNum) << c.text;
        EXPECT_EQ(m.bLast(), c.bLast) << c.text;
        EXPECT_EQ(m.data(), c.data) << c.text;
        EXPECT_EQ(m.errorCode(), c.errorCode) << c.text;
        EXPECT_EQ(m.message(), c.message) << c.text;
        EXPECT_EQ(m.isPong(), c.isPong) << c.text;
    }
}

}  // namespace
}  // namespace fc
