/*
 * Checks the records for positions, orders, deals, accounts, stop losses and condition orders: how
 * they are read from JSON, written back and summed. Decoding is lenient, so a bad field takes its
 * default and only a value that is not an object fails. Most checks compare the encoded text,
 * which covers every written key and its order in one comparison. The rest cover the rows a list
 * makes itself (menu and total), trigger prices, the condition order's payload and the remembered
 * contract look-up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/account.h"
#include "model/condition_order.h"
#include "model/deal.h"
#include "model/order.h"
#include "model/position.h"
#include "model/stop_loss.h"

namespace fc {
namespace {

// For well-formed JSON only: value() takes the parse for granted, so what is under test is the
// decoding that follows.
json::Value parsedRecord(std::string_view text) {
    return json::parse(text).value();
}

// A failed decode marks the test as failed and goes on with a default record, so the caller's
// later checks still run and report.
template <class T>
T decoded(std::string_view text) {
    auto r = json::decode<T>(parsedRecord(text));
    EXPECT_TRUE(r) << text;
    return r ? std::move(*r) : T{};
}

// The tests compare records through this text, so two records count as equal when they encode
// alike.
template <class T>
std::string encodedRecord(const T& record) {
    return json::serialize(json::encode(record)).value();
}

// An empty object gives the default record; only a value that is not an object fails.
template <class T>
void expectLenientRecord() {
    // Compares with a default-constructed record, so this holds for types whose defaults are not
    // empty, such as RspConditionOrder.
    EXPECT_EQ(encodedRecord(decoded<T>("{}")), encodedRecord(T{}));
    // Each value is tried alone and as the second element of a list, where the valid first element
    // must not save the list.
    for (const char* bad : {"[]", R"("x")", "5", "null", "true"}) {
        EXPECT_FALSE(json::decode<T>(parsedRecord(bad))) << bad;
        EXPECT_FALSE(json::decode<std::vector<T>>(parsedRecord(std::string("[{},") + bad + "]")))
            << bad;
    }
}

// RspAccount appears here but not in the test of encoded keys below; its defaults are covered only
// by comparison with RspAccount{}.
TEST(TradeRecordsTest, EmptyObjectsGiveDefaultRecordsAndNonObjectsFail) {
    expectLenientRecord<RspPosition>();
    expectLenientRecord<RspOrder>();
    expectLenientRecord<RspDeal>();
    expectLenientRecord<RspAccount>();
    expectLenientRecord<RspStopLoss>();
    expectLenientRecord<RspConditionOrder>();
}

TEST(TradeRecordsTest, EmptyRecordsEncodeEveryKeyInOrder) {
    // Unset values are written and not left out: empty text as "", numbers as 0, and optional
    // fields such as direction and lastPrice as null.
    EXPECT_EQ(encodedRecord(RspPosition{}),
              R"({"exchangeId":"","exchangeName":"","productId":"","contractCode":"",)"
              R"("contractName":"","contractShortCode":"","contractId":"","contractMultiple":"",)"
              R"("contractPrecisions":0,"contractTickSize":"","exchangeTradeId":"",)"
              R"("delegateId":"","positionId":"","positionCode":"","tradeExchangeRate":"",)"
              R"("tradeId":"","systemMargin":"","contractMargin":"","openOffset":0,)"
              R"("openOffsetName":"","createTime":"","direction":null,"directionName":"",)"
              R"("tradePrice":"","volume":0,"basePositionGainLoss":"","positionGainLoss":"",)"
              R"("frozenVolume":0,"gainLossCalculatePrice":"","userId":"","yesterdayFlag":0,)"
              R"("loginName":"","mainUserId":"","realName":"","mergedIds":[],"lastPrice":null,)"
              R"("settlementPrice":""})");
    // An order holds price and tradePrice as numbers, so they start at 0, while a position holds
    // its tradePrice as text and starts with "".
    EXPECT_EQ(encodedRecord(RspOrder{}),
              R"({"basePositionGainLoss":0,"delegateCode":"","delegateId":"",)"
              R"("realSystemOrderId":"","createTime":"","state":0,"stateMessage":"",)"
              R"("stateName":"","direction":null,"directionName":"","openOffset":0,)"
              R"("openOffsetName":"","priceType":null,"volume":0,"price":0,"effectVolume":0,)"
              R"("tradePrice":0,"orderFrom":"","orderFromName":"","ip":"","exchangeId":"",)"
              R"("productId":"","contractCode":"","contractName":"","contractShortCode":"",)"
              R"("contractId":"","userId":"","realName":"","loginName":"","mainUserId":"",)"
              R"("operatorId":"","operatorLoginName":"","lastPrice":null})");
    EXPECT_EQ(encodedRecord(RspDeal{}),
              R"({"exchangeId":"","productId":"","contractCode":"","contractName":"",)"
              R"("contractShortCode":"","contractId":"","direction":null,"directionName":"",)"
              R"("openOffset":0,"openOffsetName":"","priceType":null,"volume":0,"tradePrice":"",)"
              R"("systemFee":"","contractFee":"","closeProfit":"","createTime":"","tradeId":"",)"
              R"("tradeCode":"","delegateCode":"","delegateId":"","userId":"","realName":"",)"
              R"("loginName":"","mainUserId":"","lastPrice":null,"openPrice":""})");
    EXPECT_EQ(encodedRecord(RspStopLoss{}),
              R"({"exchangeId":"","exchangeName":"","contractId":"","contractCode":"",)"
              R"("contractName":"","contractShortCode":"","agentId":"","ip":"",)"
              R"("controlCondition":0,"controlConditionName":"","createTime":"","userId":"",)"
              R"("delegateId":"","volume":0,"direction":null,"directionName":"","openOffset":0,)"
              R"("openOffsetName":"","priceType":null,"effectVolume":0,"floatLoss":"",)"
              R"("lossPoint":0,"profitPoint":0,"orderCode":"","orderId":"","orderFrom":"",)"
              R"("orderType":null,"orderTypeName":"","remark":"","state":0,"stateName":"",)"
              R"("timeConditionType":0,"timeConditionTypeName":"","triggerPrice":"",)"
              R"("triggerLossPrice":"","triggerProfitPrice":"","triggerTime":"",)"
              R"("triggerType":null,"triggerTypeName":""})");
    // This record does not start out blank: direction is "B", openOffset 1, the price and order
    // types "L", and dealControlCondition 2. Where other records write null for an unset choice,
    // this one writes a usable default.
    EXPECT_EQ(encodedRecord(RspConditionOrder{}),
              R"({"exchangeId":"","exchangeName":"","exchangeCode":"","contractId":"",)"
              R"("contractCode":"","contractName":"","contractShortCode":"","agentId":"",)"
              R"("ip":"","dealControlCondition":2,"dealControlConditionName":"",)"
              R"("dealLossPoint":0,"dealLossTriggerPrice":"","dealProfitTriggerPrice":"",)"
              R"("dealOrderType":"","dealOrderTypeName":"","dealOrderVolume":0,)"
              R"("dealProfitPoint":0,"dealTimeConditionType":0,"dealTimeConditionTypeName":"",)"
              R"("dealTriggerConditionType":"N","dealTriggerConditionTypeName":"",)"
              R"("dealTriggerTime":"","direction":"B","directionName":"","openOffset":1,)"
              R"("openOffsetName":"","priceType":"L","orderCode":"","orderFrom":"",)"
              R"("orderId":"","orderPrice":"","volume":0,"orderType":"L","orderTypeName":"",)"
              R"("remark":"","state":0,"stateName":"","timeConditionType":0,)"
              R"("timeConditionTypeName":"","triggerCondition":1,"triggerConditionName":"",)"
              R"("triggerConditionType":"N","triggerConditionTypeName":"","triggerPrice":"",)"
              R"("triggerTime":"","updateTime":"","userId":"","createTime":""})");
}

// What a list row stands for is the list's own state: a record read from JSON that carries the
// list's row flags keeps none of them and never writes them back.
template <class T>
void expectNoRowFlags() {
    // Carries both flags next to a real field, so the same record shows what is dropped and what
    // is kept.
    const auto record =
        decoded<T>(R"({"isPlaceholderForMenu":true,"isPlaceholderForTotal":true,"volume":2})");
    const auto text = encodedRecord(record);
    EXPECT_EQ(text.find("isPlaceholder"), std::string::npos) << text;
    // Guards against a false pass: a record that had fallen back to its defaults would also lack
    // the flags, but its volume would be 0.
    EXPECT_NE(text.find(R"("volume":2)"), std::string::npos) << text;
}

TEST(TradeRecordsTest, RecordsHoldWhatTheServerSendsAndNoRowFlags) {
    expectNoRowFlags<RspPosition>();
    expectNoRowFlags<RspOrder>();
    expectNoRowFlags<RspDeal>();
    expectNoRowFlags<RspStopLoss>();
    expectNoRowFlags<RspConditionOrder>();
    // The rows a list makes itself are told apart by their kind.
    const auto menu = ListRow<RspOrder>::menu();
    EXPECT_TRUE(menu.isMenu());
    // A menu row made without a source record holds a default one, so its kind is the only thing
    // that marks it.
    EXPECT_EQ(encodedRecord(menu.record), encodedRecord(RspOrder{}));
    EXPECT_FALSE(ListRow<RspOrder>::of(RspOrder{}).isMenu());
}

TEST(TradeRecordsTest, BadFieldsTakeTheirDefaultsAndScalarsConvert) {
    // One record mixes values that convert with values that cannot, to show that a bad field does
    // not disturb its neighbours.
    auto p = decoded<RspPosition>(
        R"({"direction":"s","volume":null,"mergedIds":"a","unknown":1,"tradePrice":3500.5,)"
        R"("frozenVolume":"3","contractPrecisions":true,"lastPrice":"3501.5","positionId":42})");
    // Codes are case-sensitive: "s" is no direction and leaves the field unset, while "S" below
    // gives sell.
    EXPECT_FALSE(p.direction);
    EXPECT_EQ(p.volume, 0);
    // Text is not wrapped into a list of one; it gives an empty list.
    EXPECT_TRUE(p.mergedIds.empty());
    // Text fields accept numbers: 3500.5 becomes "3500.5", and the id 42 becomes "42".
    EXPECT_EQ(p.tradePrice, "3500.5");
    EXPECT_EQ(p.frozenVolume, 3);
    // A boolean converts for a number field, true giving 1, whereas a text field refuses it (see
    // mobile below).
    EXPECT_EQ(p.contractPrecisions, 1);
    EXPECT_EQ(p.lastPrice, 3501.5);
    EXPECT_EQ(p.positionId, "42");
    EXPECT_EQ(decoded<RspPosition>(R"({"direction":"S","mergedIds":["a","b"]})").direction,
              Direction::sell);

    auto o = decoded<RspOrder>(R"({"price":3500.5,"priceType":"M","state":"4","tradePrice":"x"})");
    EXPECT_EQ(o.price, 3500.5);
    EXPECT_EQ(o.priceType, PriceType::marketPrice);
    EXPECT_EQ(o.state, 4);
    // "x" is not a number, so the price falls back to 0 instead of failing the order.
    EXPECT_EQ(o.tradePrice, 0.0);
    // An unknown code leaves the optional price type unset; it does not become one of the known
    // types.
    EXPECT_FALSE(decoded<RspOrder>(R"({"priceType":"X"})").priceType);

    auto d = decoded<RspDeal>(R"({"volume":null,"closeProfit":null,"systemFee":1.25})");
    EXPECT_EQ(d.volume, 0);
    // A null gives empty text, never the word "null".
    EXPECT_EQ(d.closeProfit, "");
    EXPECT_EQ(d.systemFee, "1.25");

    auto a = decoded<RspAccount>(R"({"riskDegree":"85.5","dynamicEquity":100200,"mobile":true})");
    EXPECT_EQ(a.riskDegree, "85.5");
    // A whole number is written without a decimal point or exponent.
    EXPECT_EQ(a.dynamicEquity, "100200");
    // Unlike numbers, a boolean does not become text, so the field keeps its empty default.
    EXPECT_EQ(a.mobile, "");

    // The two choices fall back differently: an unknown time condition becomes tradingDay, an
    // unknown trigger type stays unset. In the third case the text "2" is not taken for the number
    // 2, so the result is tradingDay and not perpetual.
    struct StopLossCase {
        const char* json;
        TradeTimeCondition time;
        std::optional<TriggerType> trigger;
    } stopLosses[] = {
        {R"({"timeConditionType":2,"triggerType":"N"})", TradeTimeCondition::perpetual,
         TriggerType::lastPrice},
        {R"({"timeConditionType":1,"triggerType":"n"})", TradeTimeCondition::tradingDay, {}},
        {R"({"timeConditionType":"2","triggerType":"L"})", TradeTimeCondition::tradingDay,
         TriggerType::limitPrice},
        {"{}", TradeTimeCondition::tradingDay, {}},
    };
    for (const auto& c : stopLosses) {
        auto s = decoded<RspStopLoss>(c.json);
        EXPECT_EQ(s.timeConditionType, c.time) << c.json;
        EXPECT_EQ(s.triggerType, c.trigger) << c.json;
    }

    // Valid codes and unknown ones in the same record: 4 is no control condition and "x" no price
    // type, so those two fields take their defaults and the others are read as sent.
    auto c = decoded<RspConditionOrder>(
        R"({"dealControlCondition":4,"direction":"S","openOffset":3,"orderType":"M",)"
        R"("priceType":"x","triggerCondition":2,"dealTriggerConditionType":"S1"})");
    EXPECT_EQ(c.dealControlCondition, DealControlCondition::control2);
    EXPECT_EQ(c.direction, Direction::sell);
    EXPECT_EQ(c.openOffset, OpenOffset::closeToday);
    EXPECT_EQ(c.orderType, PriceType::marketPrice);
    // The price type is never unset in this record; "x" gives limitPrice, the same "L" an empty
    // record encodes.
    EXPECT_EQ(c.priceType, PriceType::limitPrice);
    EXPECT_EQ(c.triggerCondition, TriggerCondition::lessThanOrEqual);
    EXPECT_EQ(c.dealTriggerConditionType, TriggerConditionPriceType::ask1);
    // 0 lies below the known control conditions as 4 lies above them, and both end at control2.
    EXPECT_EQ(decoded<RspConditionOrder>(R"({"dealControlCondition":0})").dealControlCondition,
              DealControlCondition::control2);
}

TEST(TradeRecordsTest, DecodedRecordsEncodeBackToTheSameContent) {
    auto c = decoded<RspConditionOrder>(
        R"({"orderId":"A1","volume":2,"direction":"S","timeConditionType":2})");
    // The first encoding writes defaults for the keys that were not sent. Reading that text back
    // and encoding again must change nothing, so written defaults have to be readable values
    // themselves.
    EXPECT_EQ(encodedRecord(decoded<RspConditionOrder>(encodedRecord(c))), encodedRecord(c));
    auto s = decoded<RspStopLoss>(R"({"orderId":"S1","direction":"B","triggerType":"M"})");
    auto back = decoded<RspStopLoss>(encodedRecord(s));
    // Checked by value too: if both passes lost the direction, the two texts would still agree.
    EXPECT_EQ(back.direction, Direction::buy);
    EXPECT_EQ(back.triggerType, TriggerType::marketPrice);
    EXPECT_EQ(encodedRecord(back), encodedRecord(s));
}

TEST(TradeRecordsTest, TriggerPricesAreSetWhenNonZeroNumbers) {
    // `both` is the answer of the stop loss, which needs two set prices; `any` is that of the
    // condition order, which needs one. A price is set when its whole text is a non-zero number:
    // "-1.5" and "2e3" count, while "0.00", "NaN", "3600x" and " 3500" with its leading space do
    // not. So " 3500" beside "3600" gives false for both and true for any.
    struct Case {
        const char* loss;
        const char* profit;
        bool both;
        bool any;
    } cases[] = {
        {"3500", "3600", true, true},   {"3500", "0", false, true},     {"", "3600", false, true},
        {" 3500", "3600", false, true}, {"3500", "NaN", false, true},   {"0", "0.00", false, false},
        {"", "", false, false},         {"abc", "3600x", false, false}, {"-1.5", "2e3", true, true},
    };
    // The same pair of texts goes into both record types, so they must agree on what counts as a
    // set price.
    for (const auto& c : cases) {
        RspStopLoss s;
        s.triggerLossPrice = c.loss;
        s.triggerProfitPrice = c.profit;
        EXPECT_EQ(s.hasBothTriggers(), c.both) << c.loss << " / " << c.profit;
        RspConditionOrder o;
        o.dealLossTriggerPrice = c.loss;
        o.dealProfitTriggerPrice = c.profit;
        EXPECT_EQ(o.hasDealTriggers(), c.any) << c.loss << " / " << c.profit;
    }
}

// The menu row takes only the two trigger prices from the tapped record. Its id and volume stay at
// their defaults, so it cannot be mistaken for the order itself.
TEST(TradeRecordsTest, StopLossMenuRowCarriesTheTriggerPrices) {
    RspStopLoss tapped;
    tapped.orderId = "S1";
    tapped.volume = 3;
    tapped.triggerLossPrice = "3400";
    tapped.triggerProfitPrice = "3600";
    auto row = RspStopLoss::menuPlaceholder(tapped);
    EXPECT_TRUE(row.isMenu());
    EXPECT_FALSE(row.isTotal());
    EXPECT_EQ(row.record.triggerLossPrice, "3400");
    EXPECT_EQ(row.record.triggerProfitPrice, "3600");
    EXPECT_EQ(row.record.orderId, "");
    EXPECT_EQ(row.record.volume, 0);
}

TEST(TradeRecordsTest, ConditionOrderPayloadCopiesEveryFieldButOrderId) {
    // The values differ from the record's defaults, so a field that was not copied would show in
    // the payload's text.
    auto order = decoded<RspConditionOrder>(
        R"({"orderId":"A1","contractId":"C9","direction":"S","orderPrice":"3500","orderType":"M",)"
        R"("timeConditionType":2,"triggerCondition":2,"triggerConditionType":"B1",)"
        R"("triggerPrice":"3490","volume":4,"dealControlCondition":3,"dealLossPoint":5,)"
        R"("dealProfitPoint":6,"dealLossTriggerPrice":"3600","dealProfitTriggerPrice":"3300",)"
        R"("dealOrderType":"M","dealOrderVolume":4,"dealTimeConditionType":2,)"
        R"("dealTriggerConditionType":"S1","exchangeId":"X"})");
    auto payload = order.payload();
    // The payload has an orderId but leaves it unset, and an unset field is omitted from the text
    // instead of being written as null. The exchangeId "X" does not appear in the payload either.
    EXPECT_FALSE(payload.orderId);
    EXPECT_EQ(
        encodedRecord(payload),
        R"({"contractId":"C9","direction":"S","orderPrice":"3500","orderType":"M",)"
        R"("timeConditionType":2,"triggerCondition":2,"triggerConditionType":"B1",)"
        R"("triggerPrice":"3490","volume":4,"dealControlCondition":3,"dealLossPoint":5,)"
        R"("dealProfitPoint":6,"dealLossTriggerPrice":"3600","dealProfitTriggerPrice":"3300",)"
        R"("dealOrderType":"M","dealOrderVolume":4,"dealTimeConditionType":2,)"
        R"("dealTriggerConditionType":"S1"})");
}

TEST(TradeRecordsTest, PositionTotalsRow) {
    // Positions are summed through shared pointers, so the helper returns one; the deals further
    // down are passed by value.
    auto position = [](std::int64_t volume, const char* margin, const char* gainLoss) {
        auto p = std::make_shared<RspPosition>();
        p->volume = volume;
        p->systemMargin = margin;
        p->basePositionGainLoss = gainLoss;
        return p;
    };
    // Text that is not a number counts as zero: "abc" adds nothing to 100.5, and " 7" is refused
    // for its leading space. Gains add with their sign, -3 + 1.25 = -1.75. The totals round to
    // eight decimals, 0.123456789 giving 0.12345679, and drop trailing zeros, 2.50 giving 2.5. An
    // empty list gives "0", not empty text.
    struct Case {
        std::vector<std::shared_ptr<RspPosition>> list;
        std::int64_t volume;
        const char* margin;
        const char* gainLoss;
    } cases[] = {
        {{}, 0, "0", "0"},
        {{position(2, "100.5", "-3"), position(3, "abc", "1.25")}, 5, "100.5", "-1.75"},
        {{position(1, " 7", "NaN"), position(1, "0.123456789", "2.50")}, 2, "0.12345679", "2.5"},
        {{position(1, "0.1", "1e2"), position(1, "0.2", "")}, 2, "0.3", "100"},
    };
    // The sums are compared as text, so 0.1 + 0.2 must be exactly "0.3", which binary floating
    // point would not give.
    for (const auto& c : cases) {
        auto total = RspPosition::totalRow(c.list);
        EXPECT_TRUE(total.isTotal());
        EXPECT_FALSE(total.isMenu());
        EXPECT_EQ(total.record.volume, c.volume);
        EXPECT_EQ(total.record.systemMargin, c.margin);
        EXPECT_EQ(total.record.basePositionGainLoss, c.gainLoss);
    }
}

TEST(TradeRecordsTest, DealTotalsRow) {
    auto deal = [](std::int64_t volume, const char* profit, const char* fee) {
        RspDeal d;
        d.volume = volume;
        d.closeProfit = profit;
        d.systemFee = fee;
        return d;
    };
    // The fees 0.000000005 and 0.000000004 add up to 0.000000009, which rounds at eight decimals
    // to 0.00000001. In the last case INT64_MAX + 1 does not fit, so the volume stays at INT64_MAX
    // instead of wrapping to a negative number.
    struct Case {
        std::vector<RspDeal> list;
        std::int64_t volume;
        const char* profit;
        const char* fee;
    } cases[] = {
        {{}, 0, "0", "0"},
        {{deal(2, "12.5", "1.1"), deal(3, "-2.25", "2.2")}, 5, "10.25", "3.3"},
        {{deal(1, "x", "0.000000005"), deal(1, "", "0.000000004")}, 2, "0", "0.00000001"},
        {{deal(INT64_MAX, "", ""), deal(1, "", "")}, INT64_MAX, "0", "0"},
    };
    // The row must be marked as a total, since its record alone looks like an ordinary deal.
    for (const auto& c : cases) {
        auto total = RspDeal::totalRow(c.list);
        EXPECT_TRUE(total.isTotal());
        EXPECT_EQ(total.record.volume, c.volume);
        EXPECT_EQ(total.record.closeProfit, c.profit);
        EXPECT_EQ(total.record.systemFee, c.fee);
    }
}

TEST(TradeRecordsTest, ContractNotFoundIsLookedUpOnceAndKept) {
    RspPosition p;
    p.contractId = "C1";
    int lookups = 0;
    bool present = false;
    // Stands in for the contract table: it counts the calls, checks that the position passes its
    // own contractId, and answers with whatever `present` holds at that moment.
    auto exists = [&](const std::string& id) {
        ++lookups;
        EXPECT_EQ(id, "C1");
        return present;
    };
    EXPECT_TRUE(p.contractNotFount(exists));
    present = true;  // the contract table was reloaded with the contract
    // The answer comes from the first call, although the look-up would now find the contract. The
    // record keeps its result for its lifetime here, and the count of 1 below proves that `exists`
    // was not asked again.
    EXPECT_TRUE(p.contractNotFount(exists));
    EXPECT_EQ(lookups, 1);
}

}  // namespace
}  // namespace fc
