// The quick-order strip through an outage of both links against the demo broker in this process:
// its buttons show prices worked from the contract's quote and its close button the position.

#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "keyboards/text_fields.h"
#include "open_order_session.h"
#include "store/position_details_provider.h"
#include "store/system_setting.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "ui/input_view.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

class QuickOrderOutageTest : public testing::OpenOrderSessionFixture {
protected:
    void TearDown() override {
        behavior.reset();
        OpenOrderSessionFixture::TearDown();
    }

    std::shared_ptr<PositionDetailsProvider> positions =
        PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
    std::unique_ptr<QuickOrderBehavior> behavior;
};

// At the opponent's price the buy and sell buttons show the book's prices and the close button
// the price that closes the position: while both links are lost every figure of the strip has the
// outage look, and once they are back and brought quotes none has.
TEST_F(QuickOrderOutageTest, TheStripFollowsItsLinksThroughAnOutage) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    ASSERT_NO_FATAL_FAILURE(routeLinks());
    changeServices([&](AppContext::Services& services) {
        services.providers.positions = positions.get();
        services.tradeLog = &tradeLog;
    });
    ASSERT_TRUE(SystemSetting::save(
        SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm, 0,
                                     {"关", "开"}),
        db));
    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    positions->queryTradeData();
    auto page = pushScreen(ui::Screen::make<ui::Screen>());
    behavior = std::make_unique<QuickOrderBehavior>(
        *page, contract, QuickOrderServices::of(ScreenFixture::context()));
    behavior->activate();
    advance(350ms);
    auto& strip = *behavior->quickOrderView();
    ASSERT_TRUE(freshQuote("rb2702"));

    // A position to close, and the opponent's price.
    driver().tap(strip.cell(QuickPlaceOrderView::buyCell));
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return !strip.contractPositions().empty();
    }));
    driver().tap(strip.priceField());
    processUntilIdle();
    driver().tapKey(QStringLiteral("对手"));
    if (QWidget* f = QApplication::focusWidget()) ui::resignFirstResponder(f);
    advance(300ms);
    ASSERT_TRUE(freshQuote("rb2702"));
    processUntilIdle();
    ASSERT_NE(strip.closeLabel()->text(), QStringLiteral("无持仓"));

    const std::set<testing::Link> both = {testing::Link::market, testing::Link::trade};
    ASSERT_NO_FATAL_FAILURE(loseLinks(true));
    outageAudit().duringOutage(both, "the quick-order strip");
    ASSERT_NO_FATAL_FAILURE(loseLinks(false));
    ASSERT_TRUE(freshQuote("rb2702"));
    processUntilIdle();
    outageAudit().afterOutage("the quick-order strip");
}

}  // namespace
}  // namespace fc
