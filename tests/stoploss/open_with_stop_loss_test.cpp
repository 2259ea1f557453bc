// The open-with-stop-points dialog: its checks and a trade connection that is down, with a
// recording presenter; the order itself against the demo broker.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/calendar_body.h"
#include "net/response.h"
#include "platform/main_loop.h"
#include "stoploss/open_with_stop_loss_model.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "support/recording_services.h"
#include "support/screen_fixture.h"

namespace fc::stoploss {
namespace {

// Sets the dialog model's fields as text, submits, and reads back the texts and image toasts. The
// fixture's contract has two decimals and a 0.5 tick, and its trade channel has no working
// connection, so an order that clears the field checks still ends in a toast instead of a wait.
// The models of one test share a presenter, so toasts accumulate and the latest one is the one
// compared.
class OpenWithStopLossModelTest : public fc::testing::ScreenFixture {
protected:
    fc::testing::RecordingPresenter presenter;
    std::shared_ptr<ContractModel> contract = [] {
        auto c = std::make_shared<ContractModel>();
        c->contractId = "1";
        c->contractCode = "rb2702";
        c->contractName = "螺纹2702";
        c->precisions = 2;
        c->tickSize = "0.5";
        return c;
    }();

    std::unique_ptr<OpenWithStopLossModel> make(std::string lastPrice) {
        // The trade socket reaches nothing: whatever passes the checks is refused.
        OpenOrderServices services{TradeChannel{hub.get(), &trade}, nullptr, nullptr, nullptr,
                                   &presenter};
        return std::make_unique<OpenWithStopLossModel>(contract, std::move(lastPrice), services,
                                                       platform::MainLoop::shared());
    }
};

TEST_F(OpenWithStopLossModelTest, OpensWithDefaultsAndTogglesTheSide) {
    // "--" stands for a last price not yet known; the price box must open on "0" and not copy the
    // dashes.
    auto m = make("--");
    EXPECT_EQ(m->priceText(), "0");
    EXPECT_EQ(m->lotsText(), "1");
    EXPECT_EQ(m->stopLossPointsText(), "0");
    EXPECT_EQ(m->stopLossTypeText(), "市价");
    EXPECT_EQ(m->directionTitle(), "买入");
    EXPECT_EQ(m->confirmTitle(), "下单(买开仓)");
    m->toggleDirection();
    EXPECT_EQ(m->confirmTitle(), "下单(卖开仓)");
    m->toggleDirection();
    EXPECT_EQ(m->directionTitle(), "买入");

    EXPECT_EQ(make("3500.5")->priceText(), "3500.5");
    // Normalizing rounds to the contract's two decimals, giving 12.35. It does not snap to the 0.5
    // tick, which would have given 12.5.
    m->setPriceText("12.3456");
    m->normalizePrice();
    EXPECT_EQ(m->priceText(), "12.35");
    // Points are whole numbers, so 8.4 becomes 8.
    m->setStopLossPointsText("8.4");
    m->normalizePoints();
    EXPECT_EQ(m->stopLossPointsText(), "8");
}

TEST_F(OpenWithStopLossModelTest, ChecksInOrderAndSendsNothingWithTheConnectionDown) {
    struct Case {
        std::string lots, price, loss, profit, message;
    };
    // Each row but the last spoils a single field, so its message can be traced to that field.
    // Zero points on one side are refused even when the other side is set. The last row is valid
    // throughout and gets as far as the connection.
    const std::vector<Case> cases = {
        {"0", "3500", "8", "12", "请输入手数"},
        {"2.5", "3500", "8", "12", "请输入手数"},
        {"", "3500", "8", "12", "请输入手数"},
        {"2", "0", "8", "12", "请输入下单价格"},
        {"2", "abc", "8", "12", "请输入下单价格"},
        {"2", "3500", "0", "10", "请设置止损点数"},
        {"2", "3500", "5", "0", "请设置止盈点数"},
        {"2", "3500", "8", "12", "交易连接已断开，委托未发送"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new model for each row keeps one row's text from leaking into the next.
        auto m = make("3500");
        m->setLotsText(c.lots);
        m->setPriceText(c.price);
        m->setStopLossPointsText(c.loss);
        m->setTakeProfitPointsText(c.profit);
        m->submit();
        ASSERT_FALSE(presenter.imageToasts.empty());
        EXPECT_EQ(presenter.imageToasts.back().first, c.message);
        // This holds for the valid row too: a closed connection is noticed before the form starts
        // waiting or shows a loading sign, so nothing is left to be taken down.
        EXPECT_FALSE(m->isWaiting());
        EXPECT_TRUE(presenter.loadingShown.empty());
    }
}

}  // namespace
}  // namespace fc::stoploss
