// The quick-order strip on the time-line page against the demo broker: shown from the page's
// quick-order button, priced from the broker's quotes, confirming an order over the page.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>

#include "chartscreens/timeline_vc.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "net/history_operations.h"
#include "shell/btns_nav_view.h"
#include "shell/navigation_state.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/position_details_provider.h"
#include "trade/open_order_session.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "ui/alert_controller.h"
#include "ui/input_view.h"
#include "ui/safe_area.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

// Follows the strip through one visit, from opening to closing. The test hands the page its
// services, pushes it, and from then on acts mostly by taps, reading the results back from the
// page's behavior object and its strip. The steps build on each other: the buy needs an open strip
// with a quote, and the keyboard needs the alert gone.
class QuickOrderPageTest : public testing::OpenOrderSessionFixture {
protected:
    void TearDown() override {
        // The page's services hold plain pointers to the hub and to positions, so the page is let
        // go before the base class takes its own state down.
        page.reset();
        OpenOrderSessionFixture::TearDown();
    }

    // The window now, in the dark and in the light theme.
    void savePictures(const std::string& name) {
        // The light theme comes last, so the steps after a picture go on in it.
        applyTheme(true);
        processUntilIdle();
        savePicture(name + "-dark");
        applyTheme(false);
        processUntilIdle();
        savePicture(name);
    }

    // Runs while the fixture is constructed, before SetUp, so it takes hub as the base class's
    // constructor left it. Being declared before page, it is also destroyed after it.
    std::shared_ptr<PositionDetailsProvider> positions =
        PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
    std::shared_ptr<TimelineVC> page;
};

TEST_F(QuickOrderPageTest, TheTimeLinePagesButtonShowsTheStripThatTradesItsContract) {
    // A fatal failure inside a helper only returns from that helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    Global::loadLineSettings();
    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    ShellEnv::navigation().setCurrentContract(std::make_shared<ContractCellModel>(contract, false));
    page = ui::Screen::make<TimelineVC>(*context, std::make_shared<HistoryOperations>());
    QuickOrderServices services;
    services.hub = hub.get();
    services.positions = positions.get();
    services.events = &ScreenFixture::context().events();
    services.orders = this->services();
    page->quickOrderServices = services;
    pushScreen(page);
    processUntilIdle();

    QuickOrderBehavior* behavior = page->quickOrderBehavior();
    ASSERT_NE(behavior, nullptr);
    QuickPlaceOrderView* strip = behavior->quickOrderView();
    EXPECT_EQ(strip->delegate, page.get());
    EXPECT_EQ(strip->contract()->contractCode, "rb2702");
    EXPECT_GE(strip->y(), behavior->tabView()->height());  // parked below the page

    driver().tap(page->btnsNav()->btns().at(NavButtonType::lighting));
    advance(350ms);
    EXPECT_TRUE(behavior->isActive());
    // QRect::bottom() is the last row inside the strip, hence the + 1. A strip at y 500 and 100
    // high has bottom() 599; with an inset of 34 the tab view must be 634 high.
    EXPECT_EQ(strip->geometry().bottom() + 1 + static_cast<int>(ui::safeAreaInsets().bottom),
              behavior->tabView()->height());

    // The broker's quotes price the buttons.
    ASSERT_TRUE(testing::waitUntil([&] {
        // The app's clock has to move while the real connection is awaited. The market is stepped
        // only after the broker lists the subscription, so that the new quote has a subscriber.
        advance(50ms);
        return demo.transport().subscriptions().contains("rb2702");
    }));
    demo->advance(1s);
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return strip->quote().has_value();
    }));
    // A quote alone does not change the price type: the button stays at the market price until a
    // price key is tapped further down.
    EXPECT_EQ(strip->buyLabel()->text().toStdString(), "市价");
    EXPECT_EQ(strip->closeLabel()->text().toStdString(), "无持仓");
    advance(1s);
    savePictures("quick_order_strip_timeline");

    // A buy asks first, over the page.
    driver().tap(strip->cell(QuickPlaceOrderView::buyCell));
    processUntilIdle();
    auto* alert = window.widget()->findChild<ui::AlertController*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text().toStdString(), "确认下单?");
    EXPECT_EQ(alert->messageLabel()->text().toStdString(),
              contract->contractName + ", 市价, 买, 1手");
    savePictures("quick_order_confirmation_timeline");
    // Counted while the question is still open, so an order sent by the cancel button would show
    // as a difference.
    const auto before = demo.transport().tradeRequests().size();
    alert->button(0)->click();  // 取消
    processUntilIdle();
    // Gives a request sent by mistake time to reach the broker; compared at once, the counts could
    // match too early.
    testing::settle(50ms);
    EXPECT_EQ(demo.transport().tradeRequests().size(), before);

    // The price keyboard comes up under the strip, titled with the contract's tick.
    driver().tap(strip->priceField());
    advance(350ms);
    QWidget* keyboard = ui::shownInputView(strip);
    ASSERT_NE(keyboard, nullptr);
    // The strip's lower edge is mapped to the window, while keyboard->y() is relative to the
    // keyboard's parent, so the two agree only if that parent starts at the window's top.
    EXPECT_EQ(strip->mapTo(window.widget(), QPoint(0, QuickPlaceOrderView::height)).y(),
              keyboard->y());
    EXPECT_NE(driver().byText("价格输入（最小变动:1）"), nullptr);
    savePictures("quick_order_strip_keyboard");
    driver().tapKey("对手");
    EXPECT_NE(strip->buyLabel()->text().toStdString(), "市价");

    // The button again: the strip slides away, and the keyboard with it.
    driver().tap(page->btnsNav()->btns().at(NavButtonType::lighting));
    advance(350ms);
    EXPECT_FALSE(behavior->isActive());
    EXPECT_GE(strip->y(), behavior->tabView()->height());
    EXPECT_EQ(ui::shownInputView(strip), nullptr);
}

}  // namespace
}  // namespace fc
