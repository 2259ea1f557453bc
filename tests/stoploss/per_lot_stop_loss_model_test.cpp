// The per-lot form on its own: one row per lot, the checks before anything leaves, rows sent one
// after the other, and a retry that sends only the rows not yet created.

#include "stoploss/per_lot_stop_loss_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/calendar_body.h"
#include "model/data_cache.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "stoploss/fake_operations.h"
#include "support/recording_services.h"

namespace fc::stoploss {
namespace {

using testing::FakeStopLossOperations;
using testing::RecordingPresenter;

// Runs the per-lot form against a fake that records each create request and holds it until
// answer() is called, so a test can look at the form between two rows. The lot count given to
// lotsHeld decides how many rows there are. The fixture caches a quote before a model is built,
// and row texts and done flags are read back through the model as answers arrive.
RspPosition lotsHeld(std::int64_t lots, Direction side = Direction::buy) {
    RspPosition p;
    p.contractCode = "rb2702";
    p.contractId = "c1";
    p.contractName = "螺纹2702";
    p.contractPrecisions = 2;
    p.direction = side;
    p.volume = lots;
    p.lastPrice = 3450.5;
    return p;
}

struct PerLotModelTest : ::testing::Test {
    std::shared_ptr<FakeStopLossOperations> operations = std::make_shared<FakeStopLossOperations>();
    RecordingPresenter presenter;
    DataCache quotes;

    PerLotModelTest() {
        RspQuote q;
        q.cd = "rb2702";
        q.lp = 3450.5;
        q.py = 2;
        // Keyed by contract code, matching lotsHeld. The price equals the position's lastPrice as
        // well, so the opening stop reads 3450.50 from either source.
        quotes.quotes["rb2702"] = q;
    }
    std::unique_ptr<PerLotStopLossModel> make(std::optional<RspPosition> position) {
        return std::make_unique<PerLotStopLossModel>(
            std::move(position), PerLotStopLossModel::Services{operations, &presenter, &quotes});
    }
};

TEST_F(PerLotModelTest, ARetryAfterARefusalSendsOnlyTheRowsNotYetCreated) {
    auto m = make(lotsHeld(3));
    ASSERT_EQ(m->rows().size(), 3u);
    EXPECT_EQ(m->positionText(), "螺纹2702 多头 3手");
    // A new row opens with the last price as its stop and with the other two boxes empty.
    EXPECT_EQ(m->stopLossText(0), "3450.50");
    EXPECT_EQ(m->takeProfitText(0), "");
    EXPECT_EQ(m->floatLossText(0), "");
    // The stops 3400, 3401 and 3402 differ so that each recorded request names its row, and they
    // lie below the market of 3450.5, as a long position's stop must.
    for (std::size_t i = 0; i < 3; ++i) m->setStopLoss(i, std::to_string(3400 + i));
    m->toggleTimeCondition(2);

    m->create();
    m->create();  // one tap, one run
    // The string reads contract id, stop, take-profit, lots. The empty take-profit goes out as 0,
    // and each row covers one lot.
    ASSERT_EQ(operations->sent, std::vector<std::string>{"create c1 3400 0 1"});
    operations->answer(std::string("止盈止损设置成功"));
    ASSERT_EQ(operations->sent.size(), 2u);  // the next row only after the answer
    EXPECT_EQ(operations->sent[1], "create c1 3401 0 1");
    operations->answer(serverError(1, "止损价无效"));
    EXPECT_EQ(operations->sent.size(), 2u);  // the third is not sent
    EXPECT_EQ(presenter.imageToasts.back().first, "止损价无效");
    EXPECT_TRUE(m->rows()[0].done);
    EXPECT_FALSE(m->rows()[1].done);
    m->setStopLoss(0, "1");  // a created row is locked
    EXPECT_EQ(m->stopLossText(0), "3400.00");

    int finished = 0;
    auto f = m->finished.connect([&] { ++finished; });
    // The retry starts at the refused row, since the first is done. Sending that one again would
    // create a second order for the same lot.
    m->create();
    ASSERT_EQ(operations->sent.size(), 3u);
    EXPECT_EQ(operations->sent[2], "create c1 3401 0 1");
    // The first answer completes the second row and sets off the third; the next answer completes
    // that one. finished then fires once for the run, not once per row.
    operations->answer(std::string("ok"));
    operations->answer(std::string("ok"));
    EXPECT_EQ(operations->sent.size(), 4u);
    EXPECT_EQ(operations->sent[3], "create c1 3402 0 1");
    EXPECT_EQ(finished, 1);
}

TEST_F(PerLotModelTest, ChecksEveryRowBeforeAnythingLeaves) {
    struct Case {
        const char* what;
        std::string loss, profit, message;
    };
    // For a long position with the market at 3450.5, a stop of 3460 and a target of 3440 have both
    // been passed already, so either order would trigger at once. A negative price is refused as a
    // number, before any comparison matters.
    const std::vector<Case> cases = {
        {"stop above the market", "3460", "",
         "当前价格已满足触发条件，会导致止损单立即触发，请重新设置触发方式"},
        {"target below the market", "", "3440",
         "当前价格已满足触发条件，会导致止盈单立即触发，请重新设置触发方式"},
        {"negative stop", "-5", "", "止损价必须大于0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = make(lotsHeld(2));
        // The second row is valid while the first is not: one bad row must hold back the whole
        // run.
        m->setStopLoss(1, "3400");
        m->setStopLoss(0, c.loss);  // emptied: unset
        m->setTakeProfit(0, c.profit);
        m->create();
        EXPECT_TRUE(operations->sent.empty());
        // Prices that would trigger at once raise an alert, while a bad number raises a toast, so
        // the text is looked for in both places.
        const std::string shown =
            presenter.alerts.empty() ? presenter.toasts.back() : presenter.alerts.back().title;
        EXPECT_EQ(shown, c.message);
        // Left in place, the second case's alert would be read again in the third case, which
        // shows a toast.
        presenter.alerts.clear();
    }

    // A row with no price at all is not an error in itself, but a form with nothing set has
    // nothing to create.
    auto cleared = make(lotsHeld(1));
    cleared->setStopLoss(0, "");
    cleared->create();
    EXPECT_EQ(presenter.toasts.back(), "未设置止盈止损");

    auto none = make(std::nullopt);
    EXPECT_EQ(none->positionText(), "此合约无持仓");
    none->create();
    EXPECT_EQ(presenter.toasts.back(), "此合约无持仓");
    EXPECT_TRUE(operations->sent.empty());
}

TEST_F(PerLotModelTest, APositionPushRebuildsRowsOnlyWhenLotsOrSideChanged) {
    auto m = make(lotsHeld(2));
    m->setTakeProfit(0, "3500");
    // Lots and side are the same and just the price has moved, which happens often while a user is
    // typing.
    auto same = lotsHeld(2);
    same.lastPrice = 3460;
    m->positionChanged(same);
    EXPECT_EQ(m->takeProfitText(0), "3500.00");  // the edit stays
    // A third lot changes the number of rows, so they are built anew and the typed 3500 is gone.
    m->positionChanged(lotsHeld(3));
    EXPECT_EQ(m->rows().size(), 3u);
    EXPECT_EQ(m->takeProfitText(0), "");
    m->positionChanged(std::nullopt);
    EXPECT_EQ(m->rows().size(), 3u);  // the rows stay; creating says why nothing leaves
    m->create();
    EXPECT_EQ(presenter.toasts.back(), "此合约无持仓");
}

}  // namespace
}  // namespace fc::stoploss
