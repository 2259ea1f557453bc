// The condition-order records shown again after a gap — another screen over them, or the other
// of their two lists, while the market moved and orders fired, the links lost — against the demo
// broker in this process, each compared by the shown-again audit with the records opened fresh at
// that moment.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "conditions/condition_order_record_vc.h"
#include "conditions/condition_order_session.h"
#include "support/shown_again_audit.h"
#include "ui/navigation_controller.h"

namespace fc::conditions {
namespace {

using namespace std::chrono_literals;
using fc::testing::waitUntil;

class ConditionOrderShownAgainTest : public ConditionOrderScreenTest {
protected:
    void SetUp() override {
        ConditionOrderScreenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(routeLinks());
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
    // The list `section` of `screen` holds `rows` rows.
    static ::testing::AssertionResult shows(ConditionOrderRecordVC& screen, int section, int rows) {
        auto& model = screen.contentVC(section)->model();
        if (waitUntil([&] {
                processUntilIdle();
                return model.rowCount() == rows;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << model.rowCount() << " rows";
    }
    // Shows the history by its bar button, or the untriggered orders by the bar's back.
    void showSection(ConditionOrderRecordVC& screen, int section) {
        if (screen.currentSection() == section) return;
        driver().tap(section == 1 ? screen.historyButton() : screen.navView()->btnLeft());
        advance(400ms);
        ASSERT_EQ(screen.currentSection(), section);
    }

    // The audit of `screen` on `section`: fresh records are pushed over it, turned to that list,
    // read once it shows `rows` orders (as many as `screen` shows when not given), and popped.
    void expectAsFresh(ConditionOrderRecordVC& screen, const std::string& when, int section,
                       int rows = -1, fc::testing::ShownAgainAudit::Options options = {}) {
        if (rows < 0) rows = screen.contentVC(section)->model().rowCount();
        std::shared_ptr<ConditionOrderRecordVC> fresh;
        const std::string picture = "conditions-shown-again-" + std::to_string(shot++);
        savePicture(picture);
        shownAgainAudit().expectAsFresh(
            std::string("the condition-order ") + (section == 1 ? "history " : "records ") + when,
            [&] {
                fresh = open();
                ASSERT_TRUE(fresh);
                ASSERT_NO_FATAL_FAILURE(showSection(*fresh, section));
                EXPECT_TRUE(shows(*fresh, section, rows));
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
    // Cancels the order with `lots` lots (from another device); whether the server took it.
    bool cancel(std::int64_t lots) {
        for (const auto& order : conditions->orders()) {
            if (order->volume != lots) continue;
            std::optional<Result<ConditionOrderAnswer>> answer;
            operations->remove(order->orderId,
                               [&](Result<ConditionOrderAnswer> r) { answer = std::move(r); });
            return waitUntil([&] { return answer.has_value(); }) && answer->has_value();
        }
        return false;
    }

    int shot = 0;
};

// The records under another screen while the market moves on and an order is cancelled (from
// another device), then each list behind the other: shown again, each list is as a fresh one.
// Under another screen while both links are lost and an order is added and another fires: shown
// again they show only what the links brought, in the outage look where it may be old; once the
// links are back, as fresh ones. (A list that hears a new order shows it first while a list read
// whole keeps the server's order, so new orders are added only while the links are lost.)
TEST_F(ConditionOrderShownAgainTest, TheRecordsShownAgainAreAsFreshRecords) {
    ASSERT_TRUE(createWaiting(2));
    ASSERT_TRUE(createWaiting(3));
    ASSERT_TRUE(createFiring());
    ASSERT_NO_FATAL_FAILURE(marketMoves(2));
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(shows(*screen, 0, 2));

    // Under another screen.
    pushScreen(ui::Screen::make<ui::Screen>());
    ASSERT_NO_FATAL_FAILURE(marketMoves(10));
    ASSERT_TRUE(cancel(2));
    ASSERT_NO_FATAL_FAILURE(marketMoves(10));
    nav->pop(false);
    processUntilIdle();
    expectAsFresh(*screen, "under another screen", 0, 1);

    // Each list behind the other while the market moves on.
    ASSERT_NO_FATAL_FAILURE(marketMoves(10));
    ASSERT_NO_FATAL_FAILURE(showSection(*screen, 1));
    expectAsFresh(*screen, "behind the untriggered orders", 1);
    ASSERT_NO_FATAL_FAILURE(marketMoves(10));
    ASSERT_NO_FATAL_FAILURE(showSection(*screen, 0));
    expectAsFresh(*screen, "behind the history", 0, 1);

    // Under another screen while both links are lost.
    pushScreen(ui::Screen::make<ui::Screen>());
    ASSERT_NO_FATAL_FAILURE(loseLinks(true));
    ASSERT_TRUE(createWaiting(5));
    ASSERT_TRUE(createFiring());
    ASSERT_NO_FATAL_FAILURE(marketMoves(10));
    nav->pop(false);
    processUntilIdle();
    expectAsFresh(*screen, "with the links lost", 0, 2,
                  {.lost = {fc::testing::Link::market, fc::testing::Link::trade},
                   .beforeFresh = [&] { ASSERT_NO_FATAL_FAILURE(loseLinks(false)); }});
    // The links back: each list shown again is as a fresh one.
    ASSERT_TRUE(shows(*screen, 0, 2));
    expectAsFresh(*screen, "once the links are back", 0);
    ASSERT_NO_FATAL_FAILURE(showSection(*screen, 1));
    expectAsFresh(*screen, "once the links are back", 1);
}

}  // namespace
}  // namespace fc::conditions
