// The modify form on its own: what it shows, what it refuses and the one request it sends.

#include "stoploss/modify_stop_loss_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/calendar_body.h"
#include "model/contract_model.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "stoploss/fake_operations.h"
#include "support/recording_services.h"

namespace fc::stoploss {
namespace {

using testing::FakeStopLossOperations;
using testing::RecordingPresenter;

// Types into modify forms built over a fake operations object and a recording presenter, then
// compares the recorded request strings and toasts with exact values. stopOrder gives a 2-lot buy
// order at market price; its three strings decide which half the form edits and whether it opens
// on a trailing distance. The models of one test share the fixture's operations object, so
// requests pile up in sent until it is cleared. A request stays open, and blocks the next one,
// until answer() is called.
RspStopLoss stopOrder(std::string loss, std::string profit, std::string floatLoss = "0") {
    RspStopLoss o;
    o.orderId = "o1";
    o.contractId = "c1";
    o.contractCode = "rb2702";
    o.contractName = "螺纹2702";
    o.direction = Direction::buy;
    o.volume = 2;
    o.orderType = PriceType::marketPrice;
    o.triggerLossPrice = std::move(loss);
    o.triggerProfitPrice = std::move(profit);
    o.floatLoss = std::move(floatLoss);
    return o;
}

struct ModifyModelTest : ::testing::Test {
    std::shared_ptr<FakeStopLossOperations> operations = std::make_shared<FakeStopLossOperations>();
    RecordingPresenter presenter;
    std::shared_ptr<ContractModel> contract = [] {
        auto c = std::make_shared<ContractModel>();
        c->precisions = 2;
        c->tickSize = "1";
        return c;
    }();

    // The quote comes after construction, through receiveQuote, as a live one would. Its lp of
    // 3456.2 is what the requests carry as latestPrice "3456.20"; pass withQuote as false to get a
    // form that has no price yet and so sends nothing.
    std::unique_ptr<ModifyStopLossModel> make(ModifyStopLossInputs inputs, bool withQuote = true) {
        auto m = std::make_unique<ModifyStopLossModel>(
            std::move(inputs), contract, ModifyStopLossModel::Services{operations, &presenter});
        if (withQuote) {
            RspQuote q;
            q.lp = 3456.2;
            q.py = 2;
            m->receiveQuote(q);
        }
        return m;
    }
};

TEST_F(ModifyModelTest, FillsTheFormByKind) {
    // A price of "0" means that half is unset: 3456.2 with 0 opens as a stop-loss form, and 0 with
    // 3500 further down opens as a take-profit form.
    auto loss = make({stopOrder("3456.2", "0"), std::nullopt, std::nullopt});
    EXPECT_EQ(loss->title(), "修改止损单");
    EXPECT_EQ(loss->caption(), "止损价");
    EXPECT_EQ(loss->triggerText(), "3456.20");
    EXPECT_EQ(loss->floatText(), "0.00");
    EXPECT_EQ(loss->lotsText(), "2");
    EXPECT_EQ(loss->orderPriceText(), "市价");
    EXPECT_EQ(loss->sideText(), "多头");
    // The order's direction is that of the position held, so a buy order reads as long and is
    // closed by selling.
    EXPECT_EQ(loss->tradeSideText(), "卖");
    EXPECT_EQ(loss->lastPriceText(), "3456.20");
    // On a stop-loss the switch goes from the fixed price to the trailing distance and back again.
    loss->switchInput();
    EXPECT_EQ(loss->caption(), "浮动止损");
    loss->switchInput();
    EXPECT_EQ(loss->caption(), "止损价");

    auto profit = make({stopOrder("0", "3500"), std::nullopt, std::nullopt});
    EXPECT_EQ(profit->title(), "修改止盈单");
    EXPECT_EQ(profit->caption(), "止盈价");
    // A take-profit has no trailing variant, so the same call leaves the caption as it was.
    profit->switchInput();
    EXPECT_EQ(profit->caption(), "止盈价");
    EXPECT_NE(profit->noteText().find("1.止盈单不保证成交"), std::string::npos);
}

TEST_F(ModifyModelTest, SendsTheEditedHalfWithTheOtherHalfUnchanged) {
    struct Case {
        const char* what;
        ModifyStopLossInputs inputs;
        bool switchInput;  // the caption tapped: the other box shown
        std::string trigger, floatText, lots;
        std::string body;
    };
    // The distance of 4 plays no part in editing the take-profit, but it must come back as
    // floatLoss "4" in the request, or modifying one half would wipe the other.
    auto perpetual = stopOrder("0", "3500", "4");
    perpetual.timeConditionType = TradeTimeCondition::perpetual;
    auto limit = stopOrder("3400", "0");
    limit.orderType = PriceType::limitPrice;  // its order price shows empty: it is still modified
    // The second input is the order with both halves. In the first case the edited copy has a
    // take-profit of "0", yet the body must carry 3500, which comes from that second order. The
    // typed 3410.50 leaves as "3410.5", while latestPrice keeps its two decimals as "3456.20".
    const std::vector<Case> cases = {
        // A trailing stop opens on its distance; the fixed price shown instead, the distance goes.
        {"stop-loss half, trailing changed to a fixed price",
         {stopOrder("3400", "0", "5"), stopOrder("3400", "3500", "5"), std::nullopt},
         true,
         "3410.50",
         "",
         "3",
         R"({"orderId":"o1","timeConditionType":"0","latestPrice":"3456.20","volume":3,)"
         R"("triggerLossPrice":"3410.5","triggerProfitPrice":"3500","floatLoss":"0"})"},
        {"one-sided take-profit, perpetual",
         {perpetual, std::nullopt, std::nullopt},
         false,
         "3520",
         "",
         "2",
         R"({"orderId":"o1","timeConditionType":"2","latestPrice":"3456.20","volume":2,)"
         R"("triggerLossPrice":"0","triggerProfitPrice":"3520","floatLoss":"4"})"},
        // A distance typed in the trailing box, hidden, goes nowhere.
        {"limit order",
         {limit, std::nullopt, std::nullopt},
         false,
         "3390",
         "6",
         "1",
         R"({"orderId":"o1","timeConditionType":"0","latestPrice":"3456.20","volume":1,)"
         R"("triggerLossPrice":"3390","triggerProfitPrice":"0","floatLoss":"0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake outlives each case, so without this the exact comparison below would also see
        // the requests of earlier cases.
        operations->sent.clear();
        auto m = make(c.inputs);
        // The first case opens on its distance of 5, so it has to switch before the fixed price
        // typed next is the box that counts.
        if (c.switchInput) m->switchInput();
        m->setTriggerText(c.trigger);
        m->setFloatText(c.floatText);
        m->setLotsText(c.lots);
        m->modify();
        m->modify();  // one tap, one request
        ASSERT_EQ(operations->sent, std::vector<std::string>{"modify " + c.body});
        // While the request is unanswered the form stays shut; this is what swallowed the second
        // modify() above.
        EXPECT_FALSE(m->canModify());
        int finished = 0;
        // Connected before the answer is given, because finished has to fire inside answer(): the
        // count is read straight after it.
        auto f = m->finished.connect([&] { ++finished; });
        operations->answer(std::string("修改成功"));
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(m->canModify());
    }
}

TEST_F(ModifyModelTest, RefusesUnreadableInputAndReportsEveryAnswer) {
    auto before = make({stopOrder("3400", "0"), std::nullopt, std::nullopt}, false);
    before->modify();  // no quote yet
    EXPECT_TRUE(operations->sent.empty());

    struct Case {
        std::string trigger, lots, message;
    };
    // An empty price asks for one, while text that is no number is told that the price must be
    // above 0. Lots that are fractional, empty or zero share one message. The price is valid in
    // the lots rows, so the lots are the sole reason for refusal there.
    const std::vector<Case> cases = {{"", "1", "请输入止损价格"},
                                     {"abc", "1", "止损价必须大于0"},
                                     {"3400", "3.5", "请输入下单手数"},
                                     {"3400", "", "请输入下单手数"},
                                     {"3400", "0", "请输入下单手数"}};
    // One model serves the whole table: a refusal must leave the form ready for the next try.
    auto m = make({stopOrder("3400", "0"), std::nullopt, std::nullopt});
    for (const auto& c : cases) {
        m->setTriggerText(c.trigger);
        m->setLotsText(c.lots);
        m->modify();
        EXPECT_EQ(presenter.toasts.back(), c.message);
    }
    EXPECT_TRUE(operations->sent.empty());

    m->setTriggerText("3400");
    m->setLotsText("1");
    int finished = 0;
    auto f = m->finished.connect([&] { ++finished; });
    m->modify();
    // A refusal by the server shows the server's own words.
    operations->answer(serverError(1, "该单已触发"));
    EXPECT_EQ(presenter.imageToasts.back(),
              (std::pair<std::string, std::string>{"该单已触发", "i.hud.error"}));
    m->modify();
    // A failure of the exchange itself shows a fixed network message instead; the error's internal
    // text, "undecodable", must not reach the user.
    operations->answer(makeError(HttpErrorCode::badServerResponse, "undecodable"));
    EXPECT_EQ(presenter.imageToasts.back(),
              (std::pair<std::string, std::string>{"网络错误", "i.hud.error"}));
    // Neither failure may report the form as finished, and the form must accept another try. The
    // second modify() above already relied on that.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(m->canModify());
}

TEST_F(ModifyModelTest, EstimatesFromTheRecordScreensPosition) {
    RspPosition position;
    position.contractCode = "rb2702";
    position.direction = Direction::buy;
    position.tradePrice = "3400";
    position.contractMultiple = "10";
    // The percentage is measured from the position's trade price: (3434 - 3400) / 3400 = 1.00%,
    // with a positive sign because a long position gains as the price rises. The contract multiple
    // of 10 does not scale it.
    auto m = make({stopOrder("3400", "0"), std::nullopt, std::vector<RspPosition>{position}});
    m->setTriggerText("3434");
    EXPECT_EQ(m->percentText(), "1.00%");
    EXPECT_EQ(m->profitSign(), 1);

    // Same order and same trigger, but with no positions given there is no entry price to measure
    // from, so the text is a placeholder rather than a zero.
    auto alone = make({stopOrder("3400", "0"), std::nullopt, std::nullopt});
    alone->setTriggerText("3434");
    EXPECT_EQ(alone->percentText(), "--");
}

}  // namespace
}  // namespace fc::stoploss
