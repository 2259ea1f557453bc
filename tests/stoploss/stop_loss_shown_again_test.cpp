// The stop-loss records shown again after a gap — another screen over them, or their history tab,
// while the market moved and the orders changed, the links lost — against the demo broker in this
// process, each compared by the shown-again audit with the records opened fresh at that moment.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "stoploss/stop_loss_record_vc.h"
#include "stoploss/stop_loss_session.h"
#include "support/shown_again_audit.h"
#include "ui/navigation_controller.h"

namespace fc::stoploss {
namespace {

using namespace std::chrono_literals;
using fc::testing::waitUntil;

class StopLossShownAgainTest : public StopLossSessionFixture {
protected:
    void SetUp() override {
        StopLossSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(routeLinks());
    }

    std::shared_ptr<StopLossRecordVC> open() {
        auto screen = std::dynamic_pointer_cast<StopLossRecordVC>(
            router.push(nav.get(), routes::StopLossRecord{}, false));
        processUntilIdle();
        return screen;
    }
    // A stop on the long position `below` the market's last price (and a target as far above);
    // whether the server took it.
    bool createStop(std::int64_t below) {
        const auto last = static_cast<std::int64_t>(brokerLast(kCode));
        return create(std::to_string(last - below), std::to_string(last + below));
    }
    // The market runs on `seconds` seconds, the app's clock with it (the records ask for no
    // quotes).
    void marketMoves(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            demo->advance(1s);
            ASSERT_NO_FATAL_FAILURE(secondPasses());
        }
        processUntilIdle();
    }
    // The records of `screen` hold `rows` rows: its untriggered ones, or its history.
    ::testing::AssertionResult shows(StopLossRecordVC& screen, int rows, int section = 0) {
        auto& model = screen.contentVC(section)->model();
        // What the trade link pushed reaches the list on the app's clock (a moment's throttle),
        // which runs on only as the links keep pace.
        if (waitUntil([&] {
                if (!pingAnswered(market) || !pingAnswered(trade)) return false;
                advance(100ms, 50ms);
                return model.rowCount() == rows;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << model.rowCount() << " rows";
    }

    // Shows the history by its bar button, or the untriggered orders by the bar's back.
    void showSection(StopLossRecordVC& screen, int section) {
        if (screen.currentSection() == section) return;
        driver().tap(section == 1 ? screen.navView()->rightButton() : screen.navView()->btnLeft());
        advance(400ms);
        ASSERT_EQ(screen.currentSection(), section);
    }

    // The audit of the records on `section` (the untriggered orders, or the history): fresh
    // records are pushed over them, turned to that list, read once it shows the server's `rows`
    // orders, and popped.
    void expectAsFresh(const std::string& when, int rows,
                       fc::testing::ShownAgainAudit::Options options = {}, int section = 0) {
        std::shared_ptr<StopLossRecordVC> fresh;
        const std::string picture = "stoploss-shown-again-" + std::to_string(shot++);
        savePicture(picture);
        shownAgainAudit().expectAsFresh(
            "the stop-loss records " + when,
            [&] {
                fresh = open();
                ASSERT_TRUE(fresh);
                ASSERT_NO_FATAL_FAILURE(showSection(*fresh, section));
                EXPECT_TRUE(shows(*fresh, rows, section));
                advance(500ms, 50ms);
                savePicture(picture + "-fresh");
            },
            [&] {
                nav->pop(false);
                fresh.reset();
                processUntilIdle();
            },
            options);
    }

    int shot = 0;
};

// The records under another screen, then behind their history tab, while the market moves on and
// an order is added and another deleted (from another device): shown again, they are as fresh
// records. Under another screen while both links are lost and an order is added: shown again they
// show only what the links brought, in the outage look where it may be old. Their history under
// another screen while the position is closed: shown again, it is as a fresh history.
TEST_F(StopLossShownAgainTest, TheRecordsShownAgainAreAsFreshRecords) {
    ASSERT_TRUE(buy(3));
    ASSERT_TRUE(createStop(300));
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(shows(*screen, 2));  // a row for the stop, one for the target

    // Under another screen.
    pushScreen(ui::Screen::make<ui::Screen>());
    ASSERT_NO_FATAL_FAILURE(marketMoves(20));
    ASSERT_TRUE(createStop(400));
    ASSERT_NO_FATAL_FAILURE(marketMoves(20));
    nav->pop(false);
    processUntilIdle();
    ASSERT_TRUE(shows(*screen, 4));  // the new stop's push has come over the trade link
    expectAsFresh("under another screen", 4);

    // Behind the history tab, as its bar button shows it and the bar's back brings them back.
    ASSERT_NO_FATAL_FAILURE(showSection(*screen, 1));
    ASSERT_NO_FATAL_FAILURE(marketMoves(20));
    const auto orders = stopLosses->orders();
    ASSERT_FALSE(orders.empty());
    std::optional<Result<std::string>> deleted;
    operations->remove(orders.front()->orderId,
                       [&](Result<std::string> r) { deleted = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }));
    ASSERT_TRUE(*deleted);
    ASSERT_NO_FATAL_FAILURE(marketMoves(20));
    ASSERT_NO_FATAL_FAILURE(showSection(*screen, 0));
    ASSERT_TRUE(shows(*screen, 2));  // the deletion's push has come over the trade link
    expectAsFresh("behind their history", 2);

    // Under another screen while both links are lost.
    pushScreen(ui::Screen::make<ui::Screen>());
    ASSERT_NO_FATAL_FAILURE(loseLinks(true));
    ASSERT_NO_FATAL_FAILURE(marketMoves(20));
    ASSERT_TRUE(createStop(500));
    nav->pop(false);
    processUntilIdle();
    expectAsFresh("with the links lost", 4,
                  {.lost = {fc::testing::Link::market, fc::testing::Link::trade},
                   .beforeFresh = [&] { ASSERT_NO_FATAL_FAILURE(loseLinks(false)); }});
    // The links back: the records shown again are as fresh ones.
    ASSERT_TRUE(shows(*screen, 4));
    expectAsFresh("once the links are back", 4);

    // Their history under another screen while the position is closed at the market, its
    // orders withdrawn into the history: shown again, it is as a fresh history.
    ASSERT_NO_FATAL_FAILURE(showSection(*screen, 1));
    const int withdrawn = screen->contentVC(1)->model().rowCount();
    pushScreen(ui::Screen::make<ui::Screen>());
    auto close = makeTradeRequest(
        TradeCode::placeOrder, PlaceOrderPayload(kCode, Direction::sell, OpenOffset::close, "0", 3,
                                                 PriceType::marketPrice, 0, 0, 0));
    ASSERT_TRUE(trade.sendTradeRequest(close));
    ASSERT_TRUE(waitUntil([&] { return answers->count(close.serialNum) == 1; }));
    ASSERT_NO_FATAL_FAILURE(marketMoves(20));
    nav->pop(false);
    processUntilIdle();
    ASSERT_TRUE(shows(*screen, 0));  // the withdrawals' pushes have come over the trade link
    auto& history = screen->contentVC(1)->model();
    ASSERT_GT(history.rowCount(), withdrawn);
    expectAsFresh("on their history", history.rowCount(), {}, 1);
}

}  // namespace
}  // namespace fc::stoploss
