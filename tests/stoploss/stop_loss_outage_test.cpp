// The stop-loss screens that show what the links bring, through an outage of both links against
// the demo broker in this process: the modify screen, the per-lot form and the open-with-stops
// dialog.

#include <QtWidgets/qabstractbutton.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "model/order_payloads.h"
#include "net/liveness.h"
#include "net/req_trade.h"
#include "net/stop_loss_operations.h"
#include "records/record_table_view.h"
#include "shell/router.h"
#include "stoploss/modify_stop_loss_vc.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "stoploss/per_lot_stop_loss_vc.h"
#include "stoploss/stop_loss_feature.h"
#include "stoploss/stop_loss_record_vc.h"
#include "stoploss/stop_loss_rules.h"
#include "stoploss/stop_loss_session.h"
#include "stoploss/stop_loss_vc.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "ui/dynamic_color.h"

namespace fc::stoploss {
namespace {

using fc::testing::waitUntil;

class StopLossOutageTest : public StopLossSessionFixture {
protected:
    void SetUp() override {
        StopLossSessionFixture::SetUp();
        routeLinks();
    }

    // A stop on the long position `below` the market price; whether the server took it.
    bool createStop(double below) {
        return create(std::to_string(static_cast<std::int64_t>(brokerLast(kCode) - below)), "0");
    }

    // A fresh root to present a screen over, as a chart or a row's menu presents it.
    std::shared_ptr<ui::Screen> freshRoot() {
        auto root = ui::Screen::make<ui::Screen>();
        showRoot(root);
        return root;
    }

    // The screen `page` shown (with the quotes of a live market) through an outage of both
    // links: every figure has the outage look while they are lost and none once they are back
    // and brought quotes. `alsoCheck` checks what the audit does not trace, lost or not.
    void auditThroughOutage(const std::string& page,
                            const std::function<void(bool lost)>& alsoCheck = {}) {
        ASSERT_TRUE(freshQuote(kCode)) << page;
        processUntilIdle();
        ASSERT_NO_FATAL_FAILURE(loseLinks(true));
        outageAudit().duringOutage(kBoth, page);
        if (alsoCheck) alsoCheck(true);
        ASSERT_NO_FATAL_FAILURE(loseLinks(false));
        ASSERT_TRUE(freshQuote(kCode)) << page;
        processUntilIdle();
        outageAudit().afterOutage(page);
        if (alsoCheck) alsoCheck(false);
    }

    // Whether `text` is drawn in the outage colour.
    bool drawnInOutageColor(const std::string& text) {
        for (const auto& t : fc::testing::drawnTexts(window.widget())) {
            if (t.text.toStdString() == text)
                return t.ink.rgb() == ui::namedQColor(kOutageColor).rgb();
        }
        ADD_FAILURE() << text << " is not drawn";
        return false;
    }

    const std::set<fc::testing::Link> kBoth = {fc::testing::Link::market, fc::testing::Link::trade};
};

// The modify screen shows the market's last price and an estimate worked from the position; the
// per-lot form the position and the last price; the open-with-stops dialog the last price.
TEST_F(StopLossOutageTest, TheStopScreensFollowTheirLinksThroughAnOutage) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    ASSERT_TRUE(createStop(50));

    // The modify screen, opened from its record's row.
    auto records = std::dynamic_pointer_cast<StopLossRecordVC>(
        router.push(nav.get(), routes::StopLossRecord{}, false));
    ASSERT_TRUE(records);
    auto& rows = records->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] {
        processUntilIdle();
        return rows.rowCount() >= 1;
    }));
    auto* table = dynamic_cast<records::RecordTableView*>(records->contentVC(0)->tableView());
    ASSERT_TRUE(table);
    tapRow(table, 0);
    ASSERT_TRUE(button("修 改"));
    driver().tap(button("修 改"));
    advance(std::chrono::milliseconds(500));
    auto modify =
        std::dynamic_pointer_cast<ModifyStopLossVC>(records->contentVC(0)->presentedScreen());
    ASSERT_TRUE(modify);
    ASSERT_NO_FATAL_FAILURE(auditThroughOutage("the modify screen"));
    modify->dismiss(false);
    processUntilIdle();

    // The per-lot form, from the bar of the position's form.
    auto root = freshRoot();
    auto form = std::dynamic_pointer_cast<StopLossVC>(
        router.present(*root, routes::StopLoss{position}, false));
    ASSERT_TRUE(form);
    processUntilIdle();
    form->navView()->rightAction();
    advance(std::chrono::milliseconds(500));
    auto perLot = std::dynamic_pointer_cast<PerLotStopLossVC>(form->presentedScreen());
    ASSERT_TRUE(perLot);
    // The position's lots are too short a number for the audit to trace.
    ASSERT_NO_FATAL_FAILURE(auditThroughOutage("the per-lot form", [&](bool lost) {
        EXPECT_EQ(drawnInOutageColor(perLot->model().positionText()), lost)
            << (lost ? "lost" : "back");
    }));
    perLot->dismiss(false);
    form->dismiss(false);
    processUntilIdle();

    // The open-with-stops dialog, at the price a chart hands in.
    root = freshRoot();
    auto dialog = std::dynamic_pointer_cast<OpenWithStopLossVC>(
        router.present(*root,
                       routes::OpenWithStopLoss{
                           contract, latestPriceText(brokerLast(kCode), contract->precisions)},
                       false));
    ASSERT_TRUE(dialog);
    processUntilIdle();
    ASSERT_NO_FATAL_FAILURE(auditThroughOutage("the open-with-stops dialog"));
    dialog->dismiss(false);
    processUntilIdle();
}

}  // namespace
}  // namespace fc::stoploss
