// The trading lines' model without a window: what saving, moving, deleting and dragging a line
// across the market sends for each kind of line, how the bars change when the server accepts,
// and the trade-log entry each answer leaves.

#include "tradelines/trading_lines_model.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <deque>
#include <fstream>

#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "net/condition_order_operations.h"
#include "net/net_errors.h"
#include "net/stop_loss_operations.h"
#include "net/trade_log.h"
#include "store/order_list_providers.h"
#include "support/temp_dir.h"

namespace fc::tradelines {
namespace {

// Anything other than buy reads as "S"; the letter only goes into the text the fakes record.
const char* letter(Direction d) {
    return d == Direction::buy ? "B" : "S";
}

// Stands in for the server side of condition orders: each call is written down as a short text and
// its completion is parked, so a test can look at the model between sending and answering.
struct FakeConditionOrders : ConditionOrderOperations {
    std::vector<std::string> sent;
    // A removal adds nothing here, so the indexes of bodies and sent do not run in step; the tests
    // read the last element instead.
    std::vector<boost::json::value> bodies;  // of the creations and changes, as they go out
    std::deque<Completion> pending;
    void create(const ConditionOrderPayload& p, Completion done) override {
        bodies.push_back(p.body());
        sent.push_back("create " + p.contractId + " " + letter(p.direction) + " " + p.triggerPrice +
                       " " + std::to_string(p.volume));
        pending.push_back(std::move(done));
    }
    void modify(const ConditionOrderPayload& p, Completion done) override {
        bodies.push_back(p.body());
        // A change without an order id shows up as "?" in the failed comparison, where
        // dereferencing the empty optional would be undefined.
        sent.push_back("modify " + p.orderId.value_or("?") + " " + p.triggerPrice);
        pending.push_back(std::move(done));
    }
    void remove(const std::string& id, Completion done) override {
        sent.push_back("delete " + id);
        pending.push_back(std::move(done));
    }
    // Answers the oldest request. The completion leaves the queue before it runs, so a callback
    // that sends again finds the queue in order. Calling this with nothing pending is undefined,
    // as front() needs an element.
    void accept() {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(ConditionOrderAnswer{0, "ok"});
    }
};

// Works like the condition-order fake, but its answer is a Result, so a test can also play a
// refusal or a request that never got an answer.
struct FakeStopLosses : StopLossOperations {
    std::vector<std::string> sent;
    std::vector<boost::json::value> bodies;  // of the creations and changes, as they go out
    std::deque<Completion<std::string>> pending;
    void create(const StopLossCreation& c, Completion<std::string> done) override {
        // The body is built as text and parsed back, so a comparison does not depend on spacing or
        // key order; malformed text would throw here and fail the test.
        bodies.push_back(boost::json::parse(stopLossCreationBody(c)));
        sent.push_back("create " + c.contractId + " " + letter(c.direction) + " " +
                       c.triggerLossPrice + " " + c.triggerProfitPrice + " " +
                       std::to_string(c.volume));
        pending.push_back(std::move(done));
    }
    void modify(const StopLossChange& c, const RspStopLoss& logged,
                Completion<std::string> done) override {
        bodies.push_back(boost::json::parse(stopLossChangeBody(c)));
        // The trailing distance is appended only when the change carries one: s2's changes end in
        // " float 6", while s1's have no such tail.
        sent.push_back("modify " + c.orderId + " " + c.triggerLossPrice + " " +
                       c.triggerProfitPrice + (c.floatLoss ? " float " + *c.floatLoss : ""));
        // The model passes the order for the log beside the change itself; both must already name
        // the new trigger prices, or the log would tell of other prices than the ones sent.
        EXPECT_EQ(logged.triggerLossPrice, c.triggerLossPrice);
        EXPECT_EQ(logged.triggerProfitPrice, c.triggerProfitPrice);
        pending.push_back(std::move(done));
    }
    void remove(const std::string& id, Completion<std::string> done) override {
        sent.push_back("delete " + id);
        pending.push_back(std::move(done));
    }
    void answer(Result<std::string> result) {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(std::move(result));
    }
};

// Builds one stop-loss order as it arrives from the server, always one lot bought on rb2702. A
// side that is not in use is given as "0". The arguments are pasted into the JSON without
// escaping, so they must hold no quotes or backslashes.
std::shared_ptr<const RspTrade> stopLossPush(const std::string& id, const std::string& loss,
                                             const std::string& profit,
                                             const std::string& floatLoss) {
    return std::make_shared<const RspTrade>(
        R"({"code":"3004","data":{"orderId":")" + id +
        R"(","contractId":"rb2702","state":0,"volume":1,"direction":"B","triggerLossPrice":")" +
        loss + R"(","triggerProfitPrice":")" + profit + R"(","floatLoss":")" + floatLoss + "\"}}");
}

class TradingLinesModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Long one lot; s1 stops at 3480 only, s2 stops at 3480 and takes profit at 3550 with a
        // trailing distance of 6.
        stopLosses->handlePush(*stopLossPush("s1", "3480", "0", ""));
        stopLosses->handlePush(*stopLossPush("s2", "3480", "3550", "6"));
        auto contract = std::make_shared<ContractModel>();
        contract->contractId = contract->contractCode = "rb2702";
        // A tick of 1 is what turns a line drawn at 3490.4 into an order at 3490.
        contract->tickSize = "1";
        row = std::make_shared<ContractCellModel>(contract, false);
        quote.cd = "rb2702";
        // The stop-loss cases lie on both sides of 3500: for a long position, 3490 goes out as the
        // stop and 3510 as the target.
        quote.lp = 3500;
        quote.py = 2;
    }

    // Models made in one test share the fixture's providers, fakes and log, so sent texts and log
    // entries pile up across them. The services and listeners point into the fixture, which must
    // outlive the model.
    std::unique_ptr<TradingLinesModel> makeModel() {
        TradingLinesServices s;
        s.conditionOrders = conditionOrders.get();
        s.stopLosses = stopLosses.get();
        s.tradeLog = &tradeLog;
        s.stopLossOperations = stopLossOps;
        s.conditionOrderOperations = conditionOps;
        TradingLinesListener l;
        l.barChanged = [this](const BarChange& c) { bars.push_back(c); };
        l.toast = [this](const std::string& t) { toasts.push_back(t); };
        auto model = std::make_unique<TradingLinesModel>(s, l);
        model->setChart(row, quote);
        return model;
    }

    // Closes the log before reading its files back, so call it once the entries a test wants to
    // count have been written.
    std::vector<std::string> tradeLogEntries() {
        tradeLog.close();
        tradeLog.loadLogFiles();
        std::vector<std::string> lines;
        for (const auto& file : tradeLog.logFiles()) {
            std::ifstream in(file.url);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        return lines;
    }

    // Declared before the log because the log's initializer takes its path; members are destroyed
    // in reverse, so the log also goes before its directory.
    fc::testing::TempDir dir;
    TradeLog tradeLog{dir.path(), [] { return std::optional<std::string>("demo1"); }};
    // No test pushes an order into this provider: the id "c1" is known from the line alone, and
    // moving or deleting that line must still send its request.
    std::shared_ptr<ConditionOrdersProvider> conditionOrders =
        ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
    std::shared_ptr<StopLossDataProvider> stopLosses =
        StopLossDataProvider::create(stopLossConfig(), TradeChannel{});
    // The fixture keeps its own handle on the fakes, so a parked completion can still be answered
    // after the model is gone.
    std::shared_ptr<FakeStopLosses> stopLossOps = std::make_shared<FakeStopLosses>();
    std::shared_ptr<FakeConditionOrders> conditionOps = std::make_shared<FakeConditionOrders>();
    std::shared_ptr<ContractCellModel> row;
    RspQuote quote;
    std::vector<BarChange> bars;
    std::vector<std::string> toasts;
};

// Without an id the line counts as not yet saved, so saving it creates an order and deleting it
// sends nothing. Two lots tell the line's own volume apart from the "1" the bar returns to.
DrawLineBody orderLine(std::optional<std::string> id, double price) {
    DrawLineBody l;
    l.lineType = DrawLineType::conditionOrder;
    l.orderId = std::move(id);
    l.price = price;
    l.direction = TradeDirection::buy;
    l.volume = 2;
    return l;
}

// lossLine says which side of an existing order the line stands for: true the stop, false the
// target. A new line has no value, and its side comes from its price against the last price.
DrawLineBody stopLine(std::optional<std::string> id, std::optional<bool> lossLine, double price) {
    DrawLineBody l;
    l.lineType = DrawLineType::stopLoss;
    l.orderId = std::move(id);
    l.hasTriggerLossPrice = lossLine;
    l.price = price;
    l.direction = TradeDirection::buy;
    l.volume = 1;
    return l;
}

TEST_F(TradingLinesModelTest, EachKindSendsItsRequestAndLogsTheAnswer) {
    const BarChange orderReset{.bar = DrawLineType::conditionOrder,
                               .direction = TradeDirection::none,
                               .lots = "1",
                               .save = false,
                               .remove = false,
                               .add = true};
    // After a move the expected change carries no lots at all, unlike the "1" after a creation or
    // a deletion.
    BarChange orderResetKeepingLots = orderReset;
    orderResetKeepingLots.lots.reset();
    const BarChange stopReset{
        .bar = DrawLineType::stopLoss, .lots = "1", .save = false, .remove = false};
    struct Case {
        const char* name;
        DrawLineBody line;
        bool remove;
        const char* sent;  // "" when nothing goes out
        BarChange bar;     // the last change, once the server accepted
        const char* entry;
    };
    // Only the moved side is written anew, with two decimals; the other keeps the text of the
    // push, as in "3470.00 3550". A line dragged over 3500 changes sides: s2's stop at 3560
    // becomes the target and clears the stop, giving "0 3560.00". Deleting one side of s2 is a
    // change that sets that side to 0, so it is logged as a change; deleting s1, which has one
    // side, removes the order.
    const Case cases[] = {
        {"order, new", orderLine(std::nullopt, 3490.4), false, "create rb2702 B 3490.00 2",
         orderReset, "添加画线下单 msg:ok, code:0, params:{"},
        {"order, moved", orderLine("c1", 3495), false, "modify c1 3495.00", orderResetKeepingLots,
         "修改画线下单 msg:ok, code:0, params:{"},
        {"order, deleted", orderLine("c1", 3495), true, "delete c1", orderReset,
         "删除画线下单 msg:ok, code:0, params:{\"orderId\":\"c1\"}"},
        {"order, never saved, deleted", orderLine(std::nullopt, 3495), true, "", orderReset, ""},
        {"stop, new", stopLine(std::nullopt, std::nullopt, 3490), false,
         "create rb2702 B 3490.00 0 1", stopReset, "添加止盈止损线 msg:ok, code:0, params:{"},
        {"stop, new across the market", stopLine(std::nullopt, std::nullopt, 3510), false,
         "create rb2702 B 0 3510.00 1", stopReset, "添加止盈止损线 msg:ok, code:0, params:{"},
        {"stop, one-sided moved", stopLine("s1", true, 3470), false, "modify s1 3470.00 0",
         stopReset, "修改止盈止损线 msg:ok, code:0, params:{"},
        {"stop, one-sided across", stopLine("s1", true, 3520), false, "modify s1 0 3520.00",
         stopReset, "修改止盈止损线 msg:ok, code:0, params:{"},
        {"stop, two-sided stop moved", stopLine("s2", true, 3470), false,
         "modify s2 3470.00 3550 float 6", stopReset, "修改止盈止损线 msg:ok, code:0, params:{"},
        {"stop, two-sided target moved", stopLine("s2", false, 3560), false,
         "modify s2 3480 3560.00 float 6", stopReset, "修改止盈止损线 msg:ok, code:0, params:{"},
        {"stop, two-sided stop across", stopLine("s2", true, 3560), false,
         "modify s2 0 3560.00 float 6", stopReset, "修改止盈止损线 msg:ok, code:0, params:{"},
        {"stop, one-sided deleted", stopLine("s1", true, 3480), true, "delete s1", stopReset,
         "删除止盈止损线 msg:ok, code:0, params:{\"orderId\":\"s1\"}"},
        {"stop, two-sided target deleted", stopLine("s2", false, 3550), true,
         "modify s2 3480 0 float 6", stopReset, "修改止盈止损线 msg:ok, code:0, params:{"},
        {"stop, never saved, deleted", stopLine(std::nullopt, std::nullopt, 3490), true, "",
         stopReset, ""},
    };
    // Collects the entries expected from all cases, since the log is shared and read once after
    // the loop. Two of the 14 cases send nothing, which leaves 12.
    std::vector<std::string> entries;
    for (const auto& c : cases) {
        auto model = makeModel();
        // Drops whatever setting up the model reported, so only changes caused by this case are
        // compared.
        bars.clear();
        const auto line = std::make_shared<DrawLineBody>(c.line);
        const bool order = c.line.lineType == DrawLineType::conditionOrder;
        auto& sent = order ? conditionOps->sent : stopLossOps->sent;
        const std::size_t before = sent.size();
        if (c.remove) {
            model->remove(line);
        } else {
            model->save(line);
        }
        if (std::string(c.sent).empty()) {
            EXPECT_EQ(sent.size(), before) << c.name;
        } else {
            // Must stop the test on failure: with nothing sent, the fake would take an answer from
            // an empty queue.
            ASSERT_EQ(sent.size(), before + 1) << c.name;
            EXPECT_EQ(sent.back(), c.sent) << c.name;
            EXPECT_TRUE(model->busy()) << c.name;
            // The bar may not reset until the server has accepted, or a refusal would lose what
            // the user had entered.
            EXPECT_TRUE(bars.empty()) << c.name;
            if (order) {
                conditionOps->accept();
            } else {
                stopLossOps->answer(std::string("ok"));
            }
            EXPECT_FALSE(model->busy()) << c.name;
        }
        // Also holds for the deletions that send nothing: the bar then resets at once, with no
        // answer to wait for.
        ASSERT_FALSE(bars.empty()) << c.name;
        EXPECT_EQ(bars.back(), c.bar) << c.name;
        if (*c.entry) entries.push_back(c.entry);
    }
    const auto written = tradeLogEntries();
    ASSERT_EQ(written.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The leading "|" pins the start of the entry. Most expectations stop at "params:{", so
        // the parameters after it are compared only for the two deletions, which are written out
        // in full.
        EXPECT_NE(written[i].find("|" + entries[i]), std::string::npos) << written[i];
    }
    EXPECT_TRUE(toasts.empty());
}

// Without a quote a line names no contract, compares its price with a last price of 0 and
// writes it with 3 decimals; every key keeps the JSON type it has with a quote.
TEST_F(TradingLinesModelTest, WithoutAQuoteTheBodiesKeepTheirShape) {
    struct Case {
        DrawLineBody line;
        const char* body;
    };
    // The tick still comes from the row, so 3490.4 is again rounded to 3490. Against a last price
    // of 0 every stop-loss line lies above the market: even s1's stop at 3470 goes out as
    // triggerProfitPrice, with triggerLossPrice "0".
    const Case cases[] = {
        {orderLine(std::nullopt, 3490.4),
         R"({"contractId":"","dealControlCondition":2,"dealLossPoint":0,"dealLossTriggerPrice":0,
             "dealOrderType":"L","dealOrderVolume":0,"dealProfitPoint":0,
             "dealProfitTriggerPrice":0,"dealTimeConditionType":"0",
             "dealTriggerConditionType":"N","direction":"B","orderPrice":"3490.000",
             "orderType":"M","timeConditionType":"0","triggerCondition":"1",
             "triggerConditionType":"N","triggerPrice":"3490.000","volume":2})"},
        {orderLine("c1", 3495),
         R"({"orderId":"c1","dealControlCondition":2,"dealLossPoint":0,"dealLossTriggerPrice":0,
             "dealOrderType":"L","dealOrderVolume":0,"dealProfitPoint":0,
             "dealProfitTriggerPrice":0,"dealTimeConditionType":"0",
             "dealTriggerConditionType":"N","direction":"B","orderPrice":"3495.000",
             "orderType":"M","timeConditionType":"0","triggerCondition":"1",
             "triggerConditionType":"N","triggerPrice":"3495.000","volume":2})"},
        {stopLine(std::nullopt, std::nullopt, 3490),
         R"({"contractId":"","direction":"B","latestPrice":0,"timeConditionType":"2",
             "triggerLossPrice":"0","triggerProfitPrice":"3490.000","volume":1})"},
        {stopLine("s1", true, 3470),
         R"({"orderId":"s1","latestPrice":0,"timeConditionType":"2","triggerLossPrice":"0",
             "triggerProfitPrice":"3470.000","volume":1})"},
    };
    for (const auto& c : cases) {
        auto model = makeModel();
        // Replaces the quote makeModel has just set and keeps the row.
        model->setChart(row, std::nullopt);
        const bool order = c.line.lineType == DrawLineType::conditionOrder;
        const auto& bodies = order ? conditionOps->bodies : stopLossOps->bodies;
        model->save(std::make_shared<DrawLineBody>(c.line));
        ASSERT_FALSE(bodies.empty()) << c.body;
        // JSON objects compare equal in any key order, but the text "0" and the number 0 differ,
        // which is how a changed type would be caught.
        EXPECT_EQ(bodies.back(), boost::json::parse(c.body))
            << boost::json::serialize(bodies.back());
        // Each request is answered before the next case; a completion left in the shared queue
        // would be the one answered next time.
        if (order) {
            conditionOps->accept();
        } else {
            stopLossOps->answer(std::string("ok"));
        }
    }
}

TEST_F(TradingLinesModelTest, ARefusalIsToldAndLoggedAndOneRequestIsOutAtATime) {
    auto model = makeModel();
    const auto line = std::make_shared<DrawLineBody>(stopLine("s1", true, 3470));
    model->save(line);
    // While the first save is out, this save and the deletion are dropped without a toast: one
    // request is sent, and the refusal's text is later the only toast.
    model->save(line);
    model->remove(line);
    EXPECT_FALSE(model->mayCommit(DrawLineType::stopLoss, line.get()));
    EXPECT_EQ(stopLossOps->sent.size(), 1u);
    // A refusal with a code comes from the server, so it is both shown and logged, with its
    // message and code 7 in the entry.
    stopLossOps->answer(serverError(7, "价格无效"));
    EXPECT_EQ(toasts, std::vector<std::string>{"价格无效"});
    EXPECT_TRUE(bars.empty());  // the bar keeps the line for another try
    EXPECT_FALSE(model->busy());

    // No answer at all: told, nothing logged.
    model->save(line);
    stopLossOps->answer(makeError(HttpErrorCode::cancelled));
    EXPECT_EQ(toasts.size(), 2u);
    const auto written = tradeLogEntries();
    // Two requests have failed by now, but only the refused one left an entry.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("|修改止盈止损线 msg:价格无效, code:7, params:{"), std::string::npos)
        << written[0];

    // An answer after the overlay went changes nothing.
    model->save(line);
    // The completion is still parked in the fake and runs after the model is destroyed, so it must
    // notice that and not touch it. An accepted save would otherwise have added a bar change.
    model.reset();
    stopLossOps->answer(std::string("ok"));
    EXPECT_TRUE(bars.empty());
}

}  // namespace
}  // namespace fc::tradelines
