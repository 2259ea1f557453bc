/*
 * Drives the slide of the quick-order panel at the bottom of a page by advancing the time and
 * reading the panel's geometry. A behavior built on a page puts its panel into the view of the tab
 * controller holding that page, or into the page's own view if there is none, parked just below
 * the edge. Activating raises it above the safe area, keyboard changes move it while it is active,
 * and deactivating parks it again.
 */
#include "trade/quick_order_behavior.h"

#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/ui_driver.h"
#include "trade/quick_place_order_view.h"
#include "ui/safe_area.h"
#include "ui/screen.h"
#include "ui/tab_controller.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

// Also a delegate, which the panel then gets; the plain screen of the second test leaves the panel
// without one.
class ChartPage : public ui::Screen, public QuickPlaceOrderViewDelegate {};

class QuickOrderBehaviorTest : public ::testing::Test {
protected:
    QuickOrderBehaviorTest() {
        ui::setSafeAreaInsets({0, 0, 34, 0});
        tabs_->setScreens({page_, ui::Screen::make<ui::Screen>()}, {{"分时", ""}, {"K线", ""}});
        tabs_->view()->resize(390, 800);
        tabs_->view()->show();
        testing::processUntilIdle();
    }
    // The insets are set by a free function and outlast the fixture, so they are reset for the
    // tests that follow.
    ~QuickOrderBehaviorTest() override { ui::setSafeAreaInsets({}); }

    std::shared_ptr<ui::TabController> tabs_ = ui::Screen::make<ui::TabController>();
    std::shared_ptr<ChartPage> page_ = ui::Screen::make<ChartPage>();
    std::shared_ptr<const ContractModel> contract_ = std::make_shared<ContractModel>();
};

TEST_F(QuickOrderBehaviorTest, SlidesInAndOutOnTheTabControllersBottomEdge) {
    QuickOrderBehavior behavior(*page_, contract_);
    auto* panel = behavior.quickOrderView();
    EXPECT_EQ(behavior.tabView(), tabs_->view());
    EXPECT_EQ(panel->parentWidget(), tabs_->view());
    EXPECT_EQ(panel->contract(), contract_);
    EXPECT_EQ(panel->delegate, page_.get());
    EXPECT_EQ(panel->geometry(), QRect(0, 800, 390, 49));  // parked below the edge
    EXPECT_FALSE(behavior.isActive());

    behavior.activate();
    EXPECT_TRUE(behavior.isActive());
    testing::advance(150ms);
    EXPECT_GT(panel->y(), 800 - 34 - 49);  // still moving
    testing::advance(200ms);
    // 800 - 34 - 49 = 717: the panel's foot rests on the bottom inset.
    EXPECT_EQ(panel->geometry(), QRect(0, 800 - 34 - 49, 390, 49));

    behavior.activate();  // shown already: nothing moves
    EXPECT_EQ(panel->y(), 800 - 34 - 49);

    // Keyboard coming up: 800 - 300 - 49 = 451, with no inset added to the keyboard's height.
    behavior.animateFollowKeyboard({300.0, 0.25}, false);
    testing::advance(300ms);
    EXPECT_EQ(panel->y(), 800 - 300 - 49);
    behavior.animateFollowKeyboard({std::nullopt, 0.25}, true);  // no height: ignored
    testing::advance(300ms);
    EXPECT_EQ(panel->y(), 800 - 300 - 49);
    behavior.animateFollowKeyboard({300.0, 0.25}, true);
    testing::advance(300ms);
    EXPECT_EQ(panel->y(), 800 - 34 - 49);

    behavior.deactivate();
    EXPECT_FALSE(behavior.isActive());
    testing::advance(350ms);
    EXPECT_EQ(panel->y(), 800);
    behavior.animateFollowKeyboard({300.0, 0.25}, false);  // hidden: stays parked
    testing::advance(300ms);
    EXPECT_EQ(panel->y(), 800);
}

TEST_F(QuickOrderBehaviorTest, OutsideATabControllerUsesThePagesOwnViewAndFollowsItsSize) {
    auto lone = ui::Screen::make<ui::Screen>();
    lone->view()->resize(390, 600);
    lone->view()->show();
    QuickOrderBehavior behavior(*lone, contract_);
    EXPECT_EQ(behavior.tabView(), lone->view());
    EXPECT_EQ(behavior.quickOrderView()->delegate, nullptr);
    behavior.activate();
    testing::advance(350ms);
    // No time is advanced after the resize: a shown panel takes the new width and edge at once, at
    // 700 - 34 - 49 = 617.
    lone->view()->resize(430, 700);
    EXPECT_EQ(behavior.quickOrderView()->geometry(), QRect(0, 700 - 34 - 49, 430, 49));
}

}  // namespace
}  // namespace fc
