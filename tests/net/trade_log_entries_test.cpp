/*
 * Pins the exact text that each trading action leaves in the trade log. Small builders make
 * payloads with fixed values, so a row in the table varies just the fields that change the
 * wording. The fixture's log has a fixed account and a fixed clock, which puts the entries into
 * one file with the same time in front. Entries are written through the real log and read back
 * from disk, so the escaping of control characters is covered as well.
 */
#include "net/trade_log_entries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "intl/date_text.h"
#include "model/condition_order_payload.h"
#include "model/order.h"
#include "model/order_payloads.h"
#include "model/position.h"
#include "model/stop_loss.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using namespace trade_log;

// The price is filled in even for market orders, to show that the entry then says 市价 instead of
// 3650. Points count only when stops is 1: with 0 the entry is a plain 开仓 even if 20 and 40 are
// given, and with 1 a point value of 0 is left out.
PlaceOrderPayload order(PriceType priceType, std::int64_t stops, std::int64_t lossPoints,
                        std::int64_t profitPoints, Direction direction = Direction::buy) {
    PlaceOrderPayload p;
    p.contractId = "rb2410";
    p.direction = direction;
    p.price = "3650";
    p.volume = 2;
    p.priceType = priceType;
    p.stopProfitLoss = stops;
    p.stopLossPoint = lossPoints;
    p.stopProfitPoint = profitPoints;
    return p;
}

// The volume of 5 differs from the 1 passed to logClose, which shows that closing logs the given
// volume while reversing logs that of the position. A missing direction is written as "-".
RspPosition position(std::optional<Direction> direction) {
    RspPosition p;
    p.positionCode = "P001";
    p.contractCode = "rb2410";
    p.direction = direction;
    p.volume = 5;
    return p;
}

// Just marketPrice hides the price; with no price type the number is written. Numbers lose
// trailing zeros and are rounded to eight decimals: 3512.0 gives 3512 and 1.123456785 gives
// 1.12345679.
RspOrder cancelled(std::optional<PriceType> priceType, double price) {
    RspOrder o;
    o.delegateId = "D9";
    o.contractId = "rb2410";
    o.directionName = "买入";
    o.volume = 3;
    o.priceType = priceType;
    o.price = price;
    return o;
}

// A missing direction is written like a buy, 买头, unlike the "-" of a position. Prices equal to
// zero, such as "0.00", and empty ones are left out, and the floating part needs both a loss price
// and a value other than zero.
RspStopLoss stopLoss(std::optional<Direction> direction, std::string loss, std::string profit,
                     std::string floatLoss) {
    RspStopLoss s;
    s.orderId = "S7";
    s.contractCode = "rb2410";
    s.direction = direction;
    s.triggerLossPrice = std::move(loss);
    s.triggerProfitPrice = std::move(profit);
    s.floatLoss = std::move(floatLoss);
    s.volume = 1;
    s.timeConditionType = TradeTimeCondition::perpetual;
    return s;
}

// The loss and profit prices are texts, and one that is no positive number is left out: "x" and
// "0" both vanish from the entry.
ConditionOrderPayload condition(PriceType orderType, std::string loss, std::string profit) {
    ConditionOrderPayload p;
    p.contractId = "42";
    p.direction = Direction::sell;
    p.orderPrice = "3640";
    p.orderType = orderType;
    p.triggerCondition = TriggerCondition::lessThanOrEqual;
    p.triggerPrice = "3650";
    p.volume = 1;
    p.dealLossTriggerPrice = std::move(loss);
    p.dealProfitTriggerPrice = std::move(profit);
    p.timeConditionType = TradeTimeCondition::tradingDay;
    return p;
}

class TradeLogEntriesTest : public ::testing::Test {
protected:
    // With the clock fixed, the time in front of a line is known in advance: 09:05:07.
    TradeLogEntriesTest()
        : log_(
              // The account that logs in in the first row is the one selected: every entry
              // lands in one file.
              dir_.path(), [] { return std::optional<std::string>("trader"); },
              [] { return *dateFromString("yyyy-MM-dd HH:mm:ss", "2024-05-06 09:05:07"); }) {}

    // The lines of the day's file.
    std::vector<std::string> lines() {
        // The log stays open here, so the entries handed over must be waited for before the file
        // is read.
        log_.waitUntilWritten();
        const auto files = log_.logFiles();
        if (files.empty()) return {};
        std::ifstream in(files.front().url);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // Declared before log_, so the folder exists when the log is made and is removed after the log
    // is gone.
    testing::TempDir dir_;
    TradeLog log_;
};

TEST_F(TradeLogEntriesTest, EveryActionWritesItsTextAsOneTimedLine) {
    // The text is the entry without its time, which is added when the expected lines are built.
    struct Case {
        std::function<void(TradeLog&)> write;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[](TradeLog& l) { logLoginStart("trader", l); }, "账号trader开始登录"},
        {[](TradeLog& l) { logLoginSuccess(std::nullopt, l); }, "账号 登录成功"},
        {[](TradeLog& l) { logLogout(std::string(), l); }, "账号退出登录"},
        {[](TradeLog& l) { logOpen(order(PriceType::marketPrice, 0, 20, 40), l); },
         "开仓 - rb2410,买,2,市价"},
        {[](TradeLog& l) { logOpen(order(PriceType::limitPrice, 0, 20, 40, Direction::sell), l); },
         "开仓 - rb2410,卖,2,3650"},
        {[](TradeLog& l) { logOpen(order(PriceType::limitPrice, 1, 20, 40), l); },
         "止盈止损开仓 - rb2410,买,2,3650,止损点数 20,止盈点数 40"},
        {[](TradeLog& l) { logOpen(order(PriceType::marketPrice, 1, 0, 0), l); },
         "止盈止损开仓 - rb2410,买,2,市价"},
        {[](TradeLog& l) { logOpen(order(PriceType::limitPrice, 1, 0, 5), l); },
         "止盈止损开仓 - rb2410,买,2,3650,止盈点数 5"},
        {[](TradeLog& l) { logClose(position(Direction::buy), 1, "3650", l); },
         "平仓 - P001,rb2410,买,1,3650"},
        {[](TradeLog& l) { logReverse(position(std::nullopt), "市价", l); },
         "反手 - P001,rb2410,-,5,市价"},
        {[](TradeLog& l) { logCancel(cancelled(PriceType::limitPrice, 0.1), l); },
         "撤单 - D9,rb2410,买入,3,0.1"},
        {[](TradeLog& l) { logCancel(cancelled(std::nullopt, 3512.0), l); },
         "撤单 - D9,rb2410,买入,3,3512"},
        {[](TradeLog& l) { logCancel(cancelled(std::nullopt, 1.123456785), l); },
         "撤单 - D9,rb2410,买入,3,1.12345679"},
        {[](TradeLog& l) { logCancel(cancelled(PriceType::marketPrice, 3512.0), l); },
         "撤单 - D9,rb2410,买入,3,市价"},
        {[](TradeLog& l) {
             // Without a floating value the entry goes straight from the prices to the volume.
             logCreateStopLoss("rb2410", Direction::buy, TradeTimeCondition::tradingDay, "3600",
                               "3700", 1, std::nullopt, l);
         },
         "创建止盈止损单 - rb2410,多头,止损3600,止盈3700,1,当日有效"},
        {[](TradeLog& l) {
             // The empty profit price is left out, while the floating text is written as given,
             // even though "abc" is no number.
             logCreateStopLoss("rb2410", Direction::sell, TradeTimeCondition::perpetual, "3700", "",
                               2, std::string("abc"), l);
         },
         "创建止盈止损单 - rb2410,空头,止损3700,浮动abc,2,永久有效"},
        {[](TradeLog& l) {  // no loss price: neither the loss nor the floating part
             logCreateStopLoss("rb2410", Direction::buy, TradeTimeCondition::tradingDay, "0",
                               "3700", 1, std::string("5"), l);
         },
         "创建止盈止损单 - rb2410,多头,止盈3700,1,当日有效"},
        {[](TradeLog& l) { logModifyStopLoss(stopLoss(Direction::buy, "3600", "0.00", "5"), l); },
         "修改止盈止损单 - S7,rb2410,买头,止损3600,浮动5,1,永久有效"},
        {[](TradeLog& l) { logModifyStopLoss(stopLoss(Direction::sell, "3600", "3700", "0"), l); },
         "修改止盈止损单 - S7,rb2410,卖头,止损3600,止盈3700,1,永久有效"},
        {[](TradeLog& l) { logModifyStopLoss(stopLoss(std::nullopt, "", "3700", "5"), l); },
         "修改止盈止损单 - S7,rb2410,买头,止盈3700,1,永久有效"},
        {[](TradeLog& l) { logDeleteStopLoss("S7", l); }, "删除止盈止损单 - S7"},
        {[](TradeLog& l) {
             logCreateConditionOrder(condition(PriceType::limitPrice, "3600", "x"), l);
         },
         "创建条件单 - 42,<=3650,卖,1,3640,止损3600,当日有效"},
        {[](TradeLog& l) {
             // The order price 3640 gives way to 市价, but the trigger price 3650 stays, since it is
             // a condition and not the price of the order.
             logModifyConditionOrder(condition(PriceType::marketPrice, "0", "3700"), l);
         },
         "修改条件单 - 42,<=3650,卖,1,市价,止盈3700,当日有效"},
        {[](TradeLog& l) { logDeleteConditionOrder("1001", l); }, "删除条件单 - 1001"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        c.write(log_);
        expected.push_back("09:05:07|" + c.text);
    }
    // Comparing the whole list also catches entries that are lost, doubled, out of order or spread
    // over two lines.
    EXPECT_EQ(lines(), expected);
}

TEST_F(TradeLogEntriesTest, ServerTextsCannotBreakTheirLine) {
    RspOrder forged = cancelled(PriceType::limitPrice, 1);
    // Written raw, this id would end its line and start one that looks like a genuine entry with a
    // time of its own. The break becomes a backslash and an n, and the bar may stay, as it no
    // longer stands in a new line.
    forged.delegateId = "D1\n09:05:08|撤单 - D2";
    logCancel(forged, log_);
    logDeleteConditionOrder("7\r\t\x01\x7f", log_);
    // U+2028 and U+0085 do not end a line for getline but do for some viewers, so they are escaped
    // too. Ordinary text beyond ASCII, here 末, is left alone.
    logDeleteStopLoss("8\u2028\u0085末", log_);
    EXPECT_THAT(lines(),
                ::testing::ElementsAre("09:05:07|撤单 - D1\\n09:05:08|撤单 - D2,rb2410,买入,3,1",
                                       "09:05:07|删除条件单 - 7\\r\\t\\u0001\\u007F",
                                       "09:05:07|删除止盈止损单 - 8\\u2028\\u0085末"));
}

}  // namespace
}  // namespace fc
