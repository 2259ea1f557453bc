// The position stop-loss form on its own: the first-quote fill, the sections, the request it
// sends and what every answer shows.

#include "stoploss/position_stop_loss_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/calendar_body.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "stoploss/fake_operations.h"
#include "support/recording_services.h"

namespace fc::stoploss {
namespace {

using testing::FakeStopLossOperations;
using testing::RecordingPresenter;

// Feeds quotes and typed text to the position form and reads back its texts, estimates, requests
// and messages. heldPosition sets the entry price of 3400 that estimates are measured from;
// lastQuote gives a quote for that contract unless another code is passed. The first live quote,
// which may be handed over at construction, fills the price boxes, and later ones move the last
// price alone. Without a quote nothing is sent, and a request in progress blocks the next until
// the fake answers.
RspPosition heldPosition(Direction side, std::int64_t lots) {
    RspPosition p;
    p.contractCode = "rb2702";
    p.contractId = "c1";
    p.contractName = "螺纹2702";
    p.contractPrecisions = 2;
    p.contractTickSize = "1";
    p.direction = side;
    p.volume = lots;
    p.tradePrice = "3400";
    p.contractMultiple = "10";
    return p;
}

RspQuote lastQuote(double lp, std::string code = "rb2702") {
    RspQuote q;
    q.cd = std::move(code);
    q.lp = lp;
    q.py = 2;
    return q;
}

struct PositionModelTest : ::testing::Test {
    std::shared_ptr<FakeStopLossOperations> operations = std::make_shared<FakeStopLossOperations>();
    RecordingPresenter presenter;

    std::unique_ptr<PositionStopLossModel> make(Direction side, const RspQuote* cached = nullptr) {
        return std::make_unique<PositionStopLossModel>(
            heldPosition(side, 3), PositionStopLossModel::Services{operations, &presenter}, cached);
    }
};

TEST_F(PositionModelTest, TheFirstQuoteFillsBothPricesOnce) {
    const auto cached = lastQuote(3456.2);
    auto m = make(Direction::buy, &cached);
    EXPECT_EQ(m->sideText(), "多头");
    EXPECT_EQ(m->tradeSideText(), "卖");
    EXPECT_EQ(m->lotsText(), "3");
    EXPECT_EQ(m->stopLossText(), "3456.20");
    EXPECT_EQ(m->stopProfitText(), "3456.20");
    // A later quote moves the last price but must leave the boxes at 3456.20, or it would
    // overwrite what the user is typing.
    m->receiveQuote(lastQuote(3460));
    EXPECT_EQ(m->stopLossText(), "3456.20");
    EXPECT_EQ(m->lastPriceText(), "3460.00");
    m->receiveQuote(lastQuote(1, "other"));  // another contract's quote
    EXPECT_EQ(m->lastPriceText(), "3460.00");

    // A quote kept through a lost market link fills nothing; the first live one does.
    auto kept = std::make_unique<PositionStopLossModel>(
        heldPosition(Direction::buy, 3), PositionStopLossModel::Services{operations, &presenter},
        &cached, false);
    // The kept quote still shows as the last price, but the boxes stay empty so that a stale price
    // is not offered as a starting point.
    EXPECT_EQ(kept->lastPriceText(), "3456.20");
    EXPECT_EQ(kept->stopLossText(), "");
    EXPECT_EQ(kept->stopProfitText(), "");
    kept->receiveQuote(lastQuote(3460));
    EXPECT_EQ(kept->stopLossText(), "3460.00");
    EXPECT_EQ(kept->stopProfitText(), "3460.00");

    auto zero = make(Direction::sell);
    EXPECT_EQ(zero->lastPriceText(), "--");
    // A price of zero is no usable price, so the box gets the placeholder instead of 0.00.
    zero->receiveQuote(lastQuote(0));
    EXPECT_EQ(zero->stopLossText(), "--");
    EXPECT_EQ(zero->sideText(), "空头");
    EXPECT_EQ(zero->tradeSideText(), "买");
}

TEST_F(PositionModelTest, SectionsCaptionsAndEstimates) {
    auto m = make(Direction::buy);
    m->receiveQuote(lastQuote(3450));
    EXPECT_EQ(m->caption(), "止损价");
    m->toggleTrailing();
    EXPECT_EQ(m->caption(), "浮动止损");
    m->selectSection(1);
    EXPECT_EQ(m->caption(), "止盈价");
    EXPECT_EQ(m->addTitle(), "添加止盈单");
    // Had this call counted, it would have undone the earlier toggle and the caption below would
    // read as a fixed price again.
    m->toggleTrailing();  // no trailing take-profit
    m->selectSection(0);
    EXPECT_EQ(m->caption(), "浮动止损");  // the mode chosen before
    EXPECT_EQ(m->addTitle(), "添加止损单");

    m->selectSection(1);
    // (3434 - 3400) / 3400 = 1.00%, a gain for a long position. At 3400, the entry price itself,
    // the sign drops to 0.
    m->setStopProfitText("3434");
    EXPECT_EQ(m->profitEstimate().percent, "1.00%");
    EXPECT_EQ(m->profitEstimate().sign, 1);
    m->setStopProfitText("3400");
    EXPECT_EQ(m->profitEstimate().sign, 0);
    // Without lots the estimate cannot be worked out, so the sign of 0 from 3400 remains even
    // though 3300 would be a loss.
    m->setLotsText("");
    m->setStopProfitText("3300");  // no lots: the estimate stays
    EXPECT_EQ(m->profitEstimate().sign, 0);
    // Entering lots works the estimate out again from the price already typed: 3300 is below 3400,
    // so the sign turns to -1.
    m->setLotsText("2");  // the lots recompute the current section
    EXPECT_EQ(m->profitEstimate().sign, -1);
}

TEST_F(PositionModelTest, SendsOneOrderPerTapAndShowsEveryAnswer) {
    auto m = make(Direction::buy);
    m->addOrder();  // no quote yet
    EXPECT_TRUE(operations->sent.empty());
    m->receiveQuote(lastQuote(3450));

    // A long position's stop must lie below the market. At 3450, a stop of 3460 is already met, so
    // an alert comes up and nothing is sent.
    m->setStopLossText("3460");
    m->addOrder();
    ASSERT_FALSE(presenter.alerts.empty());
    EXPECT_EQ(presenter.alerts.back().title,
              "当前价格已满足触发条件，会导致止损单立即触发，请重新设置触发方式");
    // The price is put right in the same step, so the fractional lots are the one thing left to
    // refuse.
    m->setLotsText("3.5");
    m->setStopLossText("3440");
    m->addOrder();
    EXPECT_EQ(presenter.toasts.back(), "请输入下单手数");
    EXPECT_TRUE(operations->sent.empty());

    m->setLotsText("2");
    m->setBackOffsetText("5.00");  // the trailing box is not shown: its distance goes nowhere
    m->addOrder();
    m->addOrder();  // one tap, one request
    // The string reads contract id, stop, take-profit, lots: 2 of the 3 lots held, with 0 for the
    // half whose section is not selected.
    ASSERT_EQ(operations->sent, std::vector<std::string>{"create c1 3440 0 2"});
    EXPECT_FALSE(m->canAdd());
    EXPECT_TRUE(presenter.isLoadingShown(""));
    operations->answer(std::string("止盈止损设置成功"));
    EXPECT_FALSE(presenter.isLoadingShown(""));
    EXPECT_EQ(presenter.toasts.back(), "止盈止损设置成功");
    EXPECT_TRUE(m->canAdd());

    // The stop of 3440 is still in its box, but the selected section decides what is sent: the
    // last request must read 0 for the stop and 3500 for the take-profit.
    m->selectSection(1);
    m->setStopProfitText("3500");
    m->addOrder();
    // The server's refusal appears as a plain toast in its own words, whereas the timeout below
    // becomes an image toast with a fixed network message.
    operations->answer(serverError(1, "止盈价无效"));
    EXPECT_EQ(presenter.toasts.back(), "止盈价无效");
    m->addOrder();
    operations->answer(makeError(HttpErrorCode::timedOut, "no answer"));
    EXPECT_EQ(presenter.imageToasts.back(),
              (std::pair<std::string, std::string>{"网络错误", "i.hud.error"}));
    // The loading sign must come down after a failure as well as after a success.
    EXPECT_FALSE(presenter.isLoadingShown(""));
    EXPECT_EQ(operations->sent.back(), "create c1 0 3500 2");
}

}  // namespace
}  // namespace fc::stoploss
