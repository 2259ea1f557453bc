// Swipes on the contract pages, worked as a person would: vertical swipes step through the group
// list, horizontal swipes slide between the contract detail's tabs, swipes win over a chart's
// pans; and the spin of a view that waits for data.

#include <QtWidgets/qgraphicseffect.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/contract_cell_model.h"
#include "model/env.h"
#include "shell/base_vc.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/layer_rotation.h"
#include "shell/spin_animation.h"
#include "shell/swipe_tab_bar_controller.h"
#include "shell/switch_contract_behavior.h"
#include "shell/utils.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/hud.h"
#include "ui/progress_overlay.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;
using ::testing::ElementsAre;

std::shared_ptr<ContractCellModel> row(const std::string& code, bool isMain = false) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = code;
    return std::make_shared<ContractCellModel>(c, isMain);
}

std::string codeOf(const std::shared_ptr<ContractCellModel>& m) {
    return m ? m->contract->contractCode + (m->isMainSeriel ? "*" : "") : "none";
}

using SwipeTest = fc::testing::ScreenFixture;

TEST_F(SwipeTest, NeighboursWrapAroundTheGroupList) {
    EXPECT_EQ(SwitchContractBehavior::neighbour(*row("a"), true), nullptr);  // never filled
    ShellEnv::navigation().setGroupContracts(std::vector<std::shared_ptr<ContractCellModel>>{});
    EXPECT_EQ(SwitchContractBehavior::neighbour(*row("a"), false), nullptr);

    ShellEnv::navigation().setGroupContracts(
        std::vector{row("a"), row("b"), row("b", true), row("d"), row("e")});
    struct Case {
        std::shared_ptr<ContractCellModel> from;
        bool next;
        const char* expected;
    };
    const Case cases[] = {
        {row("e"), true, "a"},
        {row("a"), false, "e"},
        {row("b"), true, "b*"},
        {row("b", true), false, "b"},
        {row("d"), false, "b*"},
        // Not in the list: the first entry either way.
        {row("x"), true, "a"},
        {row("d", true), false, "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codeOf(SwitchContractBehavior::neighbour(*c.from, c.next)), c.expected)
            << codeOf(c.from) << (c.next ? " next" : " previous");
    }
    ShellEnv::navigation().setGroupContracts(std::vector{row("only")});
    EXPECT_EQ(codeOf(SwitchContractBehavior::neighbour(*row("only"), true)), "only");
    EXPECT_EQ(codeOf(SwitchContractBehavior::neighbour(*row("only"), false)), "only");
}

// A page that shows one contract and steps through the group list.
struct ContractPage : SwitchContractBehaviorDelegate {
    std::shared_ptr<ContractCellModel> model;
    std::vector<std::string> shown;
    void showNextContract() override { step(true); }
    void showPreviousContract() override { step(false); }
    void step(bool next) {
        if (auto other = SwitchContractBehavior::neighbour(*model, next)) {
            model = other;
            shown.push_back(codeOf(other));
        }
    }
};

TEST_F(SwipeTest, VerticalSwipesStepThroughTheListAndBeatTheChartsPan) {
    QWidget chart;
    chart.resize(390, 600);
    // The chart's own pan, made before the swipes.
    ui::PanGesture pan(&chart);
    int pans = 0;
    pan.action = [&](ui::GestureRecognizer& r) { pans += r.state() == ui::GestureState::began; };
    SwitchContractBehavior swipes(&chart);
    auto page = std::make_shared<ContractPage>();
    page->model = row("c");
    swipes.delegate = page;
    chart.show();
    processUntilIdle();

    Driver driver(&chart);
    driver.swipe(&chart, {200, 400}, {200, 100});  // up: nothing while the list is empty
    EXPECT_TRUE(page->shown.empty());

    ShellEnv::navigation().setGroupContracts(
        std::vector{row("a"), row("b"), row("c"), row("d"), row("e")});
    driver.swipe(&chart, {200, 400}, {200, 100});  // up
    driver.swipe(&chart, {200, 400}, {200, 100});
    driver.swipe(&chart, {200, 400}, {200, 100});  // past the end: back to the first
    driver.swipe(&chart, {200, 100}, {200, 400});  // down
    EXPECT_THAT(page->shown, ElementsAre("d", "e", "a", "e"));
    EXPECT_EQ(pans, 0);  // the swipes never let the chart pan

    // Sideways and switched-off swipes do nothing; a slow drag pans the chart.
    driver.swipe(&chart, {300, 300}, {50, 300});
    swipes.gestureActionEnable = false;
    driver.swipe(&chart, {200, 400}, {200, 100});
    EXPECT_EQ(page->shown.size(), 4u);
    driver.drag(&chart, {200, 400}, {200, 300}, 900ms, 20);
    EXPECT_EQ(pans, 1);
}

// The contract detail's tabs: market depth, time line, K-line, trading.
class DetailTabs : public SwipeTabBarController {
public:
    bool isTradingPage(int index) const override { return index == 3; }
    void moveItemBackground(int index) override { highlighted.push_back(index); }
    std::vector<int> highlighted;
};

class TabSwipeTest : public SwipeTest {
protected:
    void SetUp() override {
        SwipeTest::SetUp();
        showTabs();
    }
    void showTabs() {
        swipes.clear();
        pages.clear();
        tabs = ui::Screen::make<DetailTabs>();
        for (int i = 0; i < 4; ++i) pages.push_back(ui::Screen::make<BaseVC>());
        tabs->setScreens({pages.begin(), pages.end()},
                         {{"盘口", ""}, {"分时", ""}, {"K线", ""}, {"交易", ""}});
        for (auto& page : pages) {
            swipes.push_back(
                std::make_unique<HorizontalSwipeBehavior>(page->view(), nullptr, page));
        }
        showRoot(tabs);
    }
    void TearDown() override {
        swipes.clear();
        SwipeTest::TearDown();
    }
    void swipeLeft(std::size_t page) {
        Driver(window.widget()).swipe(pages[page]->view(), {300, 300}, {50, 300});
    }
    void swipeRight(std::size_t page) {
        Driver(window.widget()).swipe(pages[page]->view(), {50, 300}, {300, 300});
    }
    std::optional<QString> toast() {
        processUntilIdle();
        for (QObject* child : window.widget()->children()) {
            auto* overlay = dynamic_cast<ui::ProgressOverlay*>(child);
            if (overlay != nullptr && overlay->isVisible()) return overlay->labelText();
        }
        return std::nullopt;
    }

    std::shared_ptr<DetailTabs> tabs;
    std::vector<std::shared_ptr<BaseVC>> pages;
    std::vector<std::unique_ptr<HorizontalSwipeBehavior>> swipes;
};

TEST_F(TabSwipeTest, SwipesSlideToTheNeighbouringTabWithoutWrapping) {
    swipeRight(0);
    advance(500ms);
    EXPECT_EQ(tabs->selectedIndex(), 0);

    swipeLeft(0);
    QWidget* from = pages[0]->view();
    QWidget* to = pages[1]->view();
    const int w = from->parentWidget()->width();
    // The new page comes in from the right (the swipe's last moves already took some time).
    EXPECT_GT(to->x(), w / 2);
    EXPECT_LE(to->x(), w);
    advance(60ms, 5ms);
    EXPECT_LT(from->x(), 0);
    EXPECT_GT(from->x(), -w);
    EXPECT_GT(to->x(), 0);
    auto* fading = dynamic_cast<QGraphicsOpacityEffect*>(from->graphicsEffect());
    ASSERT_NE(fading, nullptr);
    EXPECT_GT(fading->opacity(), 0.5);
    EXPECT_LT(fading->opacity(), 1.0);
    advance(250ms, 5ms);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(to->pos(), QPoint(0, 0));
    EXPECT_FALSE(from->isVisible());
    EXPECT_EQ(from->pos(), QPoint(0, 0));  // back in place and opaque for its next showing
    EXPECT_EQ(from->graphicsEffect(), nullptr);
    EXPECT_THAT(tabs->highlighted, ElementsAre(1));
    EXPECT_FALSE(tabs->swipeEnabled);

    swipeRight(1);
    advance(300ms);
    EXPECT_EQ(tabs->selectedIndex(), 0);

    // A tap on a tab switches at once.
    Driver(window.widget()).tap(tabs->tabButton(2));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(pages[2]->view()->pos(), QPoint(0, 0));
    EXPECT_FALSE(pages[0]->view()->isVisible());
}

TEST_F(TabSwipeTest, TheTabsAreReadableInBothThemes) {
    expectReadableInBothThemes([&] { showTabs(); });
}

TEST_F(TabSwipeTest, TradingTabNeedsALoginAndSwitchedOffSwipesDoNothing) {
    tabs->setSelectedIndex(2);
    processUntilIdle();
    swipeLeft(2);
    advance(300ms);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(toast(), QString("请登录后交易"));

    auto user = std::make_shared<UserInfo>();
    user->token = "T0KEN";
    Env::setUserInfo(user);
    swipes[2]->setEnable(false);
    for (const auto& r : swipes[2]->swipeBehavior().recognizers()) EXPECT_FALSE(r->enabled);
    swipeLeft(2);
    advance(300ms);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    swipes[2]->setEnable(true);
    swipeLeft(2);
    advance(300ms);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    swipeLeft(3);  // the last tab
    advance(300ms);
    EXPECT_EQ(tabs->selectedIndex(), 3);
}

TEST(SpinAnimationTest, StopsNoSoonerThanHalfASecondAfterItStarted) {
    QWidget view;
    view.resize(24, 24);
    auto stop = spinAnimation(&view, 0.8);
    EXPECT_TRUE(LayerRotation::has(&view, "rotation"));
    advance(100ms);
    stop();
    advance(350ms);
    EXPECT_TRUE(LayerRotation::has(&view, "rotation"));
    advance(60ms);
    EXPECT_FALSE(LayerRotation::has(&view, "rotation"));
    stop();  // again: nothing left to stop

    stop = spinAnimation(&view, 0.8);
    advance(2s);
    EXPECT_TRUE(LayerRotation::has(&view, "rotation"));
    stop();
    EXPECT_FALSE(LayerRotation::has(&view, "rotation"));
    EXPECT_EQ(LayerRotation::presentedAngle(&view), 0.0);

    // Left alone it turns for ten times its duration squared: 6.4 s at 0.8 s a turn.
    stop = spinAnimation(&view, 0.8);
    advance(6300ms);
    EXPECT_TRUE(LayerRotation::has(&view, "rotation"));
    advance(200ms);
    EXPECT_FALSE(LayerRotation::has(&view, "rotation"));

    // A view that is gone is not touched.
    auto* gone = new QWidget;
    stop = spinAnimation(gone, 0.8);
    delete gone;
    stop();
}

}  // namespace
}  // namespace fc
