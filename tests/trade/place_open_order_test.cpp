// The open-order routine against the demo broker: the request it sends, the stop points of the
// commodity setting, its trade-log entries, and the refusals that leave nothing behind.

#include "trade/place_open_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <limits>

#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "open_order_session.h"
#include "store/commodity_setting.h"
#include "support/recording_services.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::Pair;

// Runs the routine over the fixture's session with the demo broker and checks orders at the far
// end, by what the broker's transport recorded.
class PlaceOpenOrderTest : public testing::OpenOrderSessionFixture {
protected:
    // The request of that serial number as the broker received it.
    std::optional<broker::TradeRequest> received(const std::string& serialNum) {
        // Polls the recorded requests, since a request may arrive after placeOpenOrder has
        // returned. The result stays empty if the wait ends without a match, so a caller has to
        // check it before use.
        std::optional<broker::TradeRequest> found;
        testing::waitUntil([&] {
            for (const auto& r : demo.transport().tradeRequests()) {
                if (r.serialNum == serialNum) found = r;
            }
            return found.has_value();
        });
        return found;
    }
};

TEST_F(PlaceOpenOrderTest, TheRequestCarriesThePriceTheLotsAndTheStopPointsThatApply) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    ASSERT_EQ(contract->tickSize, "1");
    RspQuote quote;
    quote.cd = "rb2702";
    // 7.25 at one decimal is a tie, and exact in binary; it is expected to leave as 7.3, so the
    // half goes up.
    quote.lp = 7.25;
    quote.py = 1;

    struct Case {
        const char* name;
        const char* price;
        bool cachedQuote;
        std::optional<CommoditySetting> setting;  // none: no row
        // In the order of the routine's arguments and of the request: the stop flag, the stop-loss
        // points, the take-profit points.
        std::int64_t stops[3];                    // the caller's
        const char* sentPrice;
        const char* priceType;
        std::int64_t sentStops[3];
        const char* logEntry;
    };
    // Keyed by the product and exchange of the contract the orders are for, so that the routine
    // can find the row for it.
    auto setting = [&](bool apply, std::int64_t loss, std::int64_t profit) {
        CommoditySetting s;
        s.commodityNo = contract->productId;
        s.exchangeNo = contract->exchangeId;
        s.isApply = apply;
        s.stopLossPoint = loss;
        s.takeProfitPoint = profit;
        return s;
    };
    // Points of a setting count if it is applied, they are above zero and the caller brought none:
    // loss 5 over {0, 0, 0} turns the flag on and sends {1, 5, 0}. A caller with {1, 8, 12} keeps
    // them against an applied 5 and 7. The log text follows the points sent and names those that
    // aren't zero.
    const Case cases[] = {
        {"market order of the cached quote",
         "市价",
         true,
         std::nullopt,
         {0, 0, 0},
         "7.3",
         "M",
         {0, 0, 0},
         "开仓 - rb2702,卖,2,市价"},
        {"market order without a quote",
         "市价",
         false,
         std::nullopt,
         {0, 0, 0},
         "0",
         "M",
         {0, 0, 0},
         "开仓 - rb2702,卖,2,市价"},
        {"limit price sent as written",
         "3500.0",
         false,
         std::nullopt,
         {0, 0, 0},
         "3500.0",
         "L",
         {0, 0, 0},
         "开仓 - rb2702,卖,2,3500.0"},
        {"the setting's stop-loss applies",
         "3500",
         false,
         setting(true, 5, 0),
         {0, 0, 0},
         "3500",
         "L",
         {1, 5, 0},
         "止盈止损开仓 - rb2702,卖,2,3500,止损点数 5"},
        {"the setting's zero points keep the caller's",
         "3500",
         false,
         setting(true, 0, 0),
         {0, 0, 0},
         "3500",
         "L",
         {0, 0, 0},
         "开仓 - rb2702,卖,2,3500"},
        {"a setting not applied keeps the caller's",
         "3500",
         false,
         setting(false, 5, 7),
         {1, 8, 12},
         "3500",
         "L",
         {1, 8, 12},
         "止盈止损开仓 - rb2702,卖,2,3500,止损点数 8,止盈点数 12"},
        {"the caller's own points stay, the setting applied or not",
         "3500",
         false,
         setting(true, 5, 7),
         {1, 8, 12},
         "3500",
         "L",
         {1, 8, 12},
         "止盈止损开仓 - rb2702,卖,2,3500,止损点数 8,止盈点数 12"},
    };
    std::vector<std::string> logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Quote and setting are put back to none for every case; otherwise the first case's quote
        // would still price the second order at 7.3 instead of 0.
        quoteCache.quotes.clear();
        if (c.cachedQuote) quoteCache.quotes["rb2702"] = quote;
        ASSERT_TRUE(db.transaction(
            [&](db::Connection& conn) { return conn.execute("DELETE FROM commodity_settings"); }));
        if (c.setting) {
            ASSERT_TRUE(CommoditySetting::save(*c.setting, db));
        }

        auto serial = placeOpenOrder(*contract, Direction::sell, c.price, 2, c.stops[0], c.stops[1],
                                     c.stops[2], answers, services());
        ASSERT_TRUE(serial) << serial.error().description();
        EXPECT_EQ(serial->size(), 36u);
        const auto request = received(*serial);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->code, "2500");
        // Objects compare by their members whatever the order, so a missing or additional member
        // fails too. The price is a JSON string, which is how 3500.0 keeps its zero, while lots
        // and points are numbers.
        EXPECT_EQ(request->data,
                  boost::json::parse(R"({"contractId":"rb2702","direction":"S","openOffset":1,)"
                                     R"("price":")" +
                                     std::string(c.sentPrice) + R"(","volume":2,"priceType":")" +
                                     c.priceType + R"(","stopProfitLoss":)" +
                                     std::to_string(c.sentStops[0]) + R"(,"stopLossPoint":)" +
                                     std::to_string(c.sentStops[1]) + R"(,"stopProfitPoint":)" +
                                     std::to_string(c.sentStops[2]) + R"(,"userId":")" +
                                     Env::userInfo()->userId + R"("})"));
        // The caller hears the answer.
        ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*serial) == 1; }));
        // The next order, of the same intent, goes as a person's would: answered, and after the
        // guard's half second.
        advance(OrderGuard::interval);
        logged.push_back(c.logEntry);
    }
    tradeLog.close();
    const auto entries = tradeLogEntries();
    // One entry for each order, no more; being fatal, the check also keeps logged[i] below within
    // its bounds.
    ASSERT_EQ(entries.size(), logged.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The bar pins the start of the entry's last field: without it 止盈止损开仓 would pass where a
        // plain 开仓 is expected. What comes before the bar isn't compared.
        EXPECT_THAT(entries[i], EndsWith("|" + logged[i]));
    }
}

TEST_F(PlaceOpenOrderTest, ARefusedOrderIsToastedAndNeitherSentNorLogged) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    testing::RecordingPresenter screen;
    auto withToasts = services();
    withToasts.presenter = &screen;
    // Logging in may have sent requests of its own, so the later count is compared with this one
    // and not with zero.
    const auto requestsBefore = demo.transport().tradeRequests().size();

    // A limit price that is no positive number of ticks never leaves.
    for (const char* price : {"0", "-1", "3500.5", "", "abc"}) {
        auto refused =
            placeOpenOrder(*contract, Direction::buy, price, 1, 0, 0, 0, answers, withToasts);
        ASSERT_FALSE(refused) << price;
        EXPECT_EQ(refused.error(), makeError(OpenOrderError::invalidPrice));
    }
    // Nor does anything while the trade connection is down.
    trade.disconnect(true);
    // A market order has no limit price to refuse, so the lost connection is what stops it.
    auto unsent =
        placeOpenOrder(*contract, Direction::buy, "市价", 1, 0, 0, 0, answers, withToasts);
    ASSERT_FALSE(unsent);
    EXPECT_EQ(unsent.error(), makeError(OpenOrderError::tradeDisconnected));

    // A request sent by mistake could reach the broker a little later; counting at once might miss
    // it.
    testing::settle(50ms);
    EXPECT_EQ(demo.transport().tradeRequests().size(), requestsBefore);
    const std::pair<std::string, std::string> invalid{"价格无效", "i.hud.error"};
    // Exact in number and order: one toast for each of the five prices, then the one for the
    // connection.
    EXPECT_THAT(screen.imageToasts, ElementsAre(invalid, invalid, invalid, invalid, invalid,
                                                Pair("交易连接已断开，委托未发送", "i.hud.error")));
    tradeLog.close();
    EXPECT_TRUE(tradeLogEntries().empty());
}

TEST(OpenOrderInputTest, LimitPricesArePositiveWholeNumbersOfTicks) {
    ContractModel fifth, none;
    fifth.tickSize = "0.2";
    none.tickSize = "";
    // 12.4 is 62 ticks of 0.2, while 12.5 is 62.5 and falls between two. 1e2 would be 500 ticks,
    // so it is refused for its form, as are spaces, separators and a trailing point. With an empty
    // tick 12.345 passes, there being no grid to miss, but zero is still refused.
    const std::tuple<const ContractModel*, const char*, bool> cases[] = {
        {&fifth, "12.4", true},  {&fifth, "12.40", true},  {&fifth, "0.2", true},
        {&fifth, "12.5", false}, {&fifth, "0", false},     {&fifth, "-0.2", false},
        {&fifth, "1e2", false},  {&fifth, " 12.4", false}, {&fifth, "1,200", false},
        {&fifth, "12.", false},  {&none, "12.345", true},  {&none, "0.00", false},
    };
    for (const auto& [contract, price, valid] : cases) {
        EXPECT_EQ(isValidLimitPrice(price, *contract), valid) << price;
    }
}

TEST(OpenOrderInputTest, LotsAreAWholeNumberWithinSixtyFourBits) {
    using Lots = std::optional<std::int64_t>;
    // The whole text has to be one number with at most one sign. 0 and -3 come through, so a
    // caller has to check the range itself. 9223372036854775807 is the largest signed 64-bit
    // value; one more gives no value rather than a wrapped one.
    const std::pair<const char*, Lots> cases[] = {
        {"1", 1},
        {"+2", 2},
        {"+-2", std::nullopt},
        {"0", 0},
        {"-3", -3},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {" 1", std::nullopt},
        {"1手", std::nullopt},
    };
    for (const auto& [text, lots] : cases) EXPECT_EQ(lotsFromText(text), lots) << text;
}

}  // namespace
}  // namespace fc
