// The rules of the trading lines without a window: the lines each provider's records give, where
// prices snap to, and the bodies the condition-order and stop-loss lines send.

#include "tradelines/line_rules.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "base/json_codec.h"

namespace fc::tradelines {
namespace {

// Feeds hand-made records and line bodies to the rule functions and compares the lines, price
// texts and request bodies that come back. Two builders supply the orders: this one fixes a sell
// of 2 lots at 1234.5, the other a buy of 3 lots on rb2702, and the expected values below rest on
// those constants. The first tests go from records to lines, the later ones from an edited line,
// with a quote, a tick size and at times its order, to the payload to be sent. No state is shared
// between tests.
std::shared_ptr<RspConditionOrder> conditionOrder(std::string id, std::string code,
                                                  std::int64_t state, std::string trigger) {
    auto o = std::make_shared<RspConditionOrder>();
    o->orderId = std::move(id);
    o->contractId = std::move(code);
    o->state = state;
    o->triggerPrice = std::move(trigger);
    o->orderPrice = "1234.5";
    o->volume = 2;
    o->direction = Direction::sell;
    return o;
}

// An empty floatLoss, the default, stands for an order without a trailing distance. The state is
// left at the record's own default, which the line rules take as untriggered.
std::shared_ptr<RspStopLoss> stopLoss(std::string id, std::string loss, std::string profit,
                                      std::string floatLoss = {}) {
    auto o = std::make_shared<RspStopLoss>();
    o->orderId = std::move(id);
    o->contractId = "rb2702";
    o->triggerLossPrice = std::move(loss);
    o->triggerProfitPrice = std::move(profit);
    o->floatLoss = std::move(floatLoss);
    o->volume = 3;
    o->direction = Direction::buy;
    return o;
}

TEST(TradeLineSourcesTest, TakeTheUntriggeredOrdersOfTheContractByExactCode) {
    // Only "a" and "d" come through: "b" has left state 0, and "c" differs from the wanted code in
    // case alone. "d" shows that an unreadable trigger does not drop the order.
    const std::vector orders{
        conditionOrder("a", "rb2702", 0, "3500"), conditionOrder("b", "rb2702", 1, "3510"),
        conditionOrder("c", "RB2702", 0, "3520"), conditionOrder("d", "rb2702", 0, "x")};
    const auto lines = conditionOrderLines(orders, "rb2702", 1);
    // An ASSERT, since the checks below index into the list and must not run on a shorter one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->orderId, "a");
    EXPECT_EQ(lines[0]->price, 3500);
    EXPECT_EQ(lines[0]->orderPrice, 1234.5);
    EXPECT_EQ(lines[0]->direction, TradeDirection::sell);
    EXPECT_EQ(lines[0]->status, DrawLineStatus::await);
    EXPECT_EQ(lines[0]->lineType, DrawLineType::conditionOrder);
    EXPECT_EQ(lines[0]->volume, 2);
    EXPECT_EQ(lines[1]->price, 0);  // an unreadable trigger

    // Stop-loss orders: a line per valid trigger, the loss line first.
    std::vector stops{stopLoss("s1", "3490", "3520"), stopLoss("s2", "0", "3500"),
                      stopLoss("s3", "", ""), stopLoss("s4", "NaN", "3600")};
    // Has a valid loss trigger, yet gives no line once its state is 1 and its direction is gone.
    stops.push_back(stopLoss("s5", "3400", "0"));
    stops.back()->state = 1;
    stops.back()->direction.reset();
    const auto stopLines = stopLossLines(stops, "rb2702", 0.5);
    // s1 gives two lines, s2 and s4 one each, because "0" and "NaN" are no valid triggers, and s3
    // and s5 none: 2 + 1 + 0 + 1 + 0 = 4.
    ASSERT_EQ(stopLines.size(), 4u);
    EXPECT_EQ(stopLines[0]->hasTriggerLossPrice, true);
    EXPECT_EQ(stopLines[0]->price, 3490);
    // A fresh line starts with changePrice equal to its price.
    EXPECT_EQ(stopLines[0]->changePrice, 3490);
    EXPECT_EQ(stopLines[1]->hasTriggerLossPrice, false);
    EXPECT_EQ(stopLines[1]->price, 3520);
    EXPECT_EQ(stopLines[2]->orderId, "s2");
    EXPECT_EQ(stopLines[2]->hasTriggerLossPrice, false);
    EXPECT_EQ(stopLines[3]->orderId, "s4");
    EXPECT_EQ(stopLines[0]->direction, TradeDirection::buy);
    EXPECT_EQ(stopLines[0]->tickSize, 0.5);
    EXPECT_FALSE(stopLines[0]->trailing);

    // The stop-loss line of a trailing order moves with the market; its take-profit line and the
    // line of an order without a trailing distance do not.
    const auto trailing = stopLossLines(
        {stopLoss("t1", "3490", "3520", "15"), stopLoss("t2", "3490", "0", "0")}, "rb2702", 0.5);
    // t1 gives a loss and a profit line, t2 only a loss line. A distance of "0" counts as none, so
    // only the first of the three trails.
    ASSERT_EQ(trailing.size(), 3u);
    EXPECT_TRUE(trailing[0]->trailing);
    EXPECT_FALSE(trailing[1]->trailing);
    EXPECT_FALSE(trailing[2]->trailing);
}

TEST(TradeLineSourcesTest, WarningsPositionsAndPendingOrders) {
    auto both = std::make_shared<PriceWarningModel>();
    both->id = "w1";
    both->contractCode = "rb2702";
    both->maxPrice = 3600;
    both->minPrice = 3400;
    both->tickSize = 2;
    // A copy of the first warning, so everything but the id and the limits set below stays equal.
    auto riseOnly = std::make_shared<PriceWarningModel>(*both);
    riseOnly->id = "w2";
    // With both price limits at 0 only the gain limit is left, and that gives no line: both lines
    // in the result come from w1, the upper limit first.
    riseOnly->maxPrice = riseOnly->minPrice = 0;
    riseOnly->maxGain = 5;
    const auto warnings = warningLines({both, riseOnly}, "rb2702");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]->isDown, false);
    EXPECT_EQ(warnings[0]->price, 3600);
    EXPECT_EQ(warnings[1]->isDown, true);
    EXPECT_EQ(warnings[1]->price, 3400);
    EXPECT_EQ(warnings[1]->tickSize, 2);

    auto position = std::make_shared<RspPosition>();
    position->contractCode = "rb2702";
    position->positionId = "p1";
    position->tradePrice = "";
    position->volume = 4;
    // Differs from the first position in its contract alone, so the contract filter must be what
    // drops it.
    auto other = std::make_shared<RspPosition>(*position);
    other->contractCode = "ag2702";
    const auto positions = positionLines({position, other}, "rb2702", 1);
    ASSERT_EQ(positions.size(), 1u);
    // An empty trade price reads as 0 and the position still gets its line.
    EXPECT_EQ(positions[0]->price, 0);
    EXPECT_EQ(positions[0]->status, DrawLineStatus::finish);
    EXPECT_EQ(positions[0]->direction, TradeDirection::sell);  // no direction reads as a sell

    auto pending = std::make_shared<RspOrder>();
    pending->contractCode = "rb2702";
    pending->price = 3501;
    pending->volume = 5;
    pending->effectVolume = 2;
    pending->direction = Direction::buy;
    int ids = 0;
    // Counts up through a captured reference, so no two calls return the same id.
    const auto newId = [&ids] { return "id" + std::to_string(++ids); };
    const auto first = pendingLines({pending}, "rb2702", 1, newId);
    const auto again = pendingLines({pending}, "rb2702", 1, newId);
    ASSERT_EQ(first.size(), 1u);
    // The line shows what is still open: 5 ordered less 2 in effectVolume leaves 3.
    EXPECT_EQ(first[0]->volume, 3);
    EXPECT_EQ(first[0]->price, 3501);
    EXPECT_EQ(first[0]->lineType, DrawLineType::pendingLine);
    // Pending lines take their id from the callback, so the same order gets another id each time
    // the lines are built. Lines of two builds cannot be matched by orderId.
    EXPECT_NE(first[0]->orderId, again[0]->orderId);
}

TEST(TradeLineRulesTest, PricesSnapToWholeTicksHalvesUp) {
    struct Case {
        double price;
        std::optional<double> tick;
        std::string text;  // at 2 decimals
    };
    // The price is divided by the tick, rounded and multiplied back: 3490.25 / 0.5 = 6980.5 goes
    // up to 6981, giving 3490.50, and 10.37 / 0.25 = 41.48 goes down to 41, giving 10.25. A tick
    // of 0 or none leaves the price to the text's own rounding. 3500.125 is exact in binary, so
    // formatting that rounds halves to even would print 3500.12 here.
    const Case cases[] = {
        {3500.3, 0.2, "3500.40"}, {100.26, 0.5, "100.50"},  {100.24, 0.5, "100.00"},
        {10.38, 0.25, "10.50"},   {10.37, 0.25, "10.25"},   {3490.25, 0.5, "3490.50"},
        {3490.2, 0.5, "3490.00"}, {3500.123, 0, "3500.12"}, {3500.125, std::nullopt, "3500.13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(priceText(snapToTick(c.price, c.tick), 2), c.text) << c.price;
    }
    EXPECT_EQ(tickOf("0.5"), 0.5);
    // An unreadable tick becomes 0, which snapToTick takes as no snapping.
    EXPECT_EQ(tickOf("abc"), 0);
}

// The default of 2 decimals is what gives most price texts below their two digits; tests without a
// quote see three.
RspQuote quoteAt(double lp, std::int64_t decimals = 2) {
    RspQuote q;
    q.cd = "rb2702";
    q.lp = lp;
    q.py = decimals;
    return q;
}

TEST(TradeLineRulesTest, ConditionOrderBodies) {
    DrawLineBody line;
    // Snaps to 100.50 (200.52 ticks, rounded to 201), and both the order price and the trigger
    // carry the snapped value.
    line.price = 100.26;
    line.direction = TradeDirection::buy;
    line.volume = 2;
    ConditionOrderPayload expected;
    expected.contractId = "rb2702";
    expected.dealControlCondition = DealControlCondition::control2;
    expected.dealLossTriggerPrice = "0";
    expected.dealOrderType = "L";
    expected.dealProfitTriggerPrice = "0";
    expected.dealTimeConditionType = TradeTimeCondition::tradingDay;
    expected.dealTriggerConditionType = TriggerConditionPriceType::lastPrice;
    expected.direction = Direction::buy;
    expected.orderPrice = "100.50";
    expected.orderType = PriceType::marketPrice;
    expected.timeConditionType = TradeTimeCondition::tradingDay;
    // The quote of 101 lies above the snapped 100.50, so the price has to fall to reach the line.
    expected.triggerCondition = TriggerCondition::lessThanOrEqual;
    expected.triggerConditionType = TriggerConditionPriceType::lastPrice;
    expected.triggerPrice = "100.50";
    expected.volume = 2;
    const auto create = conditionOrderPayload(line, quoteAt(101), 0.5);
    ASSERT_TRUE(create);
    // Comparing the encoded text covers the whole body at once, including fields that should be
    // left out.
    EXPECT_EQ(json::encode(*create), json::encode(expected));

    // A line of an order sends its id and no contract; without a quote 3 decimals and a rise.
    line.orderId = "c9";
    line.direction = TradeDirection::sell;
    // 200.48 ticks round down to 200, hence 100.000 in the change below.
    line.price = 100.24;
    const auto change = conditionOrderPayload(line, std::nullopt, 0.5);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->orderId, "c9");
    EXPECT_EQ(change->contractId, "");
    EXPECT_EQ(change->orderPrice, "100.000");
    EXPECT_EQ(change->triggerCondition, TriggerCondition::greaterThanOrEqual);
    EXPECT_EQ(change->direction, Direction::sell);
    // An empty id is no order; the latest price at the line triggers on a rise.
    line.orderId = "";
    line.price = 100.5;
    const auto fresh = conditionOrderPayload(line, quoteAt(100.5), 0.5);
    ASSERT_TRUE(fresh);
    // The empty id is turned into an absent one, and the contract is sent as for a line that never
    // had an id.
    EXPECT_FALSE(fresh->orderId);
    EXPECT_EQ(fresh->contractId, "rb2702");
    EXPECT_EQ(fresh->triggerCondition, TriggerCondition::greaterThanOrEqual);
    // A line without a side cannot be sent.
    line.direction.reset();
    // A missing side and an explicit none both give an empty result, so callers must test the
    // payload before reading it.
    EXPECT_FALSE(conditionOrderPayload(line, quoteAt(100.5), 0.5));
    line.direction = TradeDirection::none;
    EXPECT_FALSE(conditionOrderPayload(line, quoteAt(100.5), 0.5));
}

TEST(TradeLineRulesTest, TheTenRowsOfTheStopLossRules) {
    // A long position at a latest price of 3500; one-sided order s1 (loss 3480), two-sided s2
    // (loss 3480, profit 3550, trailing 6).
    const auto oneSided = stopLoss("s1", "3480", "0");
    // Both orders outlive the table below, which holds plain pointers to them.
    const auto twoSided = stopLoss("s2", "3480", "3550", "6");
    struct Case {
        const char* name;
        // An absent id marks a new line. For a line of an existing order, lossLine tells which
        // half of the order it stands for, whatever its price.
        std::optional<std::string> orderId;
        std::optional<bool> lossLine;
        const RspStopLoss* order;
        bool removing;
        double price;
        // A half that is set from the line is formatted, as "3470.00"; one kept from the order
        // goes out with the order's own text, as "3550"; a dropped one is "0".
        const char* loss;
        const char* profit;
        const char* logStart;
    };
    const std::string both = "StopLoss == 对同时存在的止盈,止损线进行更新,";
    // For this long position a price up to and including 3500 is a stop loss and a higher one a
    // take-profit. A line of the two-sided order dragged across the price takes over the other
    // half and clears its own: the loss line at 3560 gives loss "0" and profit "3560.00", and the
    // order's 3550 is lost. Deleting ignores the price and clears the half the line belongs to.
    const Case cases[] = {
        {"new, stop side", std::nullopt, std::nullopt, nullptr, false, 3490, "3490.00", "0",
         "StopLoss == 添加一根止损线"},
        {"new, at the price", std::nullopt, std::nullopt, nullptr, false, 3500, "3500.00", "0",
         "StopLoss == 添加一根止损线"},
        {"new, profit side", std::nullopt, std::nullopt, nullptr, false, 3501, "0", "3501.00",
         "StopLoss == 添加一根止盈线"},
        {"one-sided, stop", "s1", true, oneSided.get(), false, 3470, "3470.00", "0",
         "StopLoss == 对已经存在的止损线进行更新 id: s1 更新triggerLossPrice为: 3470.00"},
        {"one-sided, across", "s1", true, oneSided.get(), false, 3520, "0", "3520.00",
         "StopLoss == 对已经存在的止盈线进行更新 id: s1 更新triggerProfitPrice为: 3520.00"},
        {"two-sided, delete loss line", "s2", true, twoSided.get(), true, 3480, "0", "3550",
         "删除当前止损价"},
        // Dragged across the price and then deleted: still its own half goes.
        {"two-sided, delete dragged loss line", "s2", true, twoSided.get(), true, 3560, "0", "3550",
         "删除当前止损价"},
        {"two-sided, delete profit line", "s2", false, twoSided.get(), true, 3550, "3480", "0",
         "删除当前止盈价"},
        {"two-sided, loss line moved", "s2", true, twoSided.get(), false, 3470, "3470.00", "3550",
         "当前更新为止损价  id: s2"},
        {"two-sided, loss line across", "s2", true, twoSided.get(), false, 3560, "0", "3560.00",
         "当前更新为止损价 -> 变成止盈价"},
        {"two-sided, profit line across", "s2", false, twoSided.get(), false, 3490, "3490.00", "0",
         "当前更新为止盈价 -> 变成止损价"},
        {"two-sided, profit line moved", "s2", false, twoSided.get(), false, 3560, "3480",
         "3560.00", "当前更新为止盈价  id: s2"},
    };
    for (const auto& c : cases) {
        DrawLineBody line;
        line.orderId = c.orderId;
        line.hasTriggerLossPrice = c.lossLine;
        line.price = c.price;
        line.direction = TradeDirection::buy;
        line.volume = 3;
        // With a tick of 1 the whole prices of the table pass the snap unchanged.
        const auto p = stopLossPayload(line, c.removing, quoteAt(3500), 1, c.order);
        EXPECT_EQ(p.triggerLossPrice(), c.loss) << c.name;
        EXPECT_EQ(p.triggerProfitPrice(), c.profit) << c.name;
        // The text may stand anywhere in the debug line, not just at its start.
        EXPECT_NE(p.debugLine.find(c.logStart), std::string::npos) << c.name << p.debugLine;
        EXPECT_EQ(p.isNew, !c.orderId) << c.name;
        // isNew decides which part of the payload counts: creation for a new line, change for a
        // line of an order. Reading the other part would test values that are never sent.
        const auto body = boost::json::parse(p.isNew ? stopLossCreationBody(p.creation)
                                                     : stopLossChangeBody(p.change))
                              .as_object();
        // The two bodies name their target differently: a creation has the contract and no order
        // id, a change the order id and no contract.
        EXPECT_EQ(body.contains("orderId"), c.orderId.has_value()) << c.name;
        EXPECT_EQ(body.contains("contractId"), !c.orderId) << c.name;
        // The trailing distance goes along with every change of the two-sided order, even when one
        // of its halves is deleted; the one-sided order has none, so the key is left out.
        EXPECT_EQ(body.contains("floatLoss"), c.order == twoSided.get()) << c.name;
        EXPECT_EQ(p.isNew ? p.creation.timeCondition : p.change.timeCondition,
                  TradeTimeCondition::perpetual);
        EXPECT_EQ(body.at("latestPrice"), 3500);  // a number
        if (!p.isNew) {
            // The trade log reads the order with the values sent.
            EXPECT_EQ(p.logged.orderId, *c.orderId) << c.name;
            EXPECT_EQ(p.logged.triggerLossPrice, c.loss) << c.name;
            EXPECT_EQ(p.logged.triggerProfitPrice, c.profit) << c.name;
        }
    }

    // A short position: at the price a take-profit, above it a stop-loss; snapped first.
    DrawLineBody shortLine;
    shortLine.direction = TradeDirection::sell;
    // Snapping comes before the comparison: 3500.2 becomes 3500.00, equal to the latest price and
    // so a take-profit, though the raw price lies above it.
    shortLine.price = 3500.2;
    auto p = stopLossPayload(shortLine, false, quoteAt(3500), 0.5, nullptr);
    EXPECT_EQ(p.creation.triggerProfitPrice, "3500.00");
    EXPECT_EQ(p.creation.direction, Direction::sell);
    // 7000.5 ticks round up to 7001, so the line lands on 3500.50, above the price, and turns into
    // a stop loss.
    shortLine.price = 3500.25;
    p = stopLossPayload(shortLine, false, quoteAt(3500), 0.5, nullptr);
    EXPECT_EQ(p.creation.triggerLossPrice, "3500.50");
    // Without a quote: no contract, latest price 0, three decimals.
    p = stopLossPayload(shortLine, false, std::nullopt, 0.5, nullptr);
    EXPECT_EQ(p.creation.contractId, "");
    // The key is still sent, as 0, when there is no quote. Against that 0 the short line at 3500.5
    // lies above the price, which keeps it a stop loss.
    EXPECT_EQ(boost::json::parse(stopLossCreationBody(p.creation)).at("latestPrice"), 0);
    EXPECT_EQ(p.creation.triggerLossPrice, "3500.500");
}

}  // namespace
}  // namespace fc::tradelines
