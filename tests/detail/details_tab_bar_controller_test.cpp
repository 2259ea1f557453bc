// The contract detail against the demo broker in this process: opened from a row of the home
// list, its tab rules, swipes, the login gate and the theme.

#include "detail/details_tab_bar_controller.h"

#include <QtWidgets/qabstractbutton.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app_events.h"
#include "demo_client.h"
#include "detail/detail_feature.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/handicap_vc.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "ui/hud.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

// The K-line page as the detail sees it: counts the calls it gets.
struct KLineStub : ui::Screen, DetailPage {
    int steps = 0;
    int prepared = 0;
    void selectCycle(bool advance) override { steps += advance ? 1 : 0; }
    void prepareForAppear() override { ++prepared; }
};

// The login screen; keeps the route it was made for.
struct LoginStub : ui::Screen {
    routes::Login route;
};

class DetailTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        registerDetailFeature(ScreenFixture::context());
        ShellEnv::router().registerRoute<routes::KLinePage>([this](const auto&) {
            kline = ui::Screen::make<KLineStub>();
            return kline;
        });
        ShellEnv::router().registerRoute<routes::Login>([this](const routes::Login& route) {
            login = ui::Screen::make<LoginStub>();
            login->route = route;
            return login;
        });
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        nav.reset();
        ScreenFixture::TearDown();
    }

    static std::shared_ptr<ContractCellModel> row(std::string code = "rb2702") {
        auto contract = std::make_shared<ContractModel>();
        contract->contractCode = std::move(code);
        contract->contractName = "螺纹钢2702";
        return std::make_shared<ContractCellModel>(contract, false);
    }

    // The detail of `contract` pushed on a fresh stack.
    std::shared_ptr<DetailsTabBarController> open(
        DetailTab tab, std::shared_ptr<ContractCellModel> contract = row()) {
        showStack();
        auto screen =
            ShellEnv::router().push(nav.get(), routes::ContractDetail{contract, tab}, false);
        processUntilIdle();
        advance(2500ms);  // toasts of pages nobody builds yet are gone
        return std::dynamic_pointer_cast<DetailsTabBarController>(screen);
    }

    void tapTab(DetailsTabBarController& detail, DetailTab tab) {
        driver().tap(detail.tabButton(static_cast<int>(tab)));
        advance(500ms);
    }

    // A quarter of the 390-point width (97.5, to whole points) behind tab `index`, 49 high.
    static QRect highlightAt(int index) {
        const QRect at[] = {{0, 0, 98, 49}, {98, 0, 97, 49}, {195, 0, 98, 49}, {293, 0, 97, 49}};
        return at[index];
    }

    std::shared_ptr<KLineStub> kline;
    std::shared_ptr<LoginStub> login;
};

void logIn() {
    UserInfo user;
    user.userId = "u1";
    user.token = "token";
    Env::setUserInfo(std::make_shared<const UserInfo>(user));
}

TEST_F(DetailTest, ARowOfTheHomeListOpensItsContractOnTheTimeLine) {
    auto& demo = startBroker();
    demo.chooseAccount();
    auto home = ui::Screen::make<DrawerCenterVC>(ScreenFixture::context());
    showStack(home);
    home->selectExchange(ExchangeModel::mainContracts());
    home->updateContracts();
    ASSERT_TRUE(fc::testing::waitUntil([&] { return !home->ds().empty(); }, 10s));
    processUntilIdle();
    advance(3s);

    int switches = 0;
    auto counting = context().events().switchContract.connect([&] { ++switches; });
    const QRect r = home->tableView()->visualRect(home->listModel()->index(0));
    driver().tap(home->tableView()->viewport(), r.center());
    advance(1s);

    auto* detail = dynamic_cast<DetailsTabBarController*>(nav->top());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(isRoute(detail, RouteKind::contractDetail));
    EXPECT_EQ(ShellEnv::navigation().currentContract(), home->ds()[0]);
    EXPECT_EQ(switches, 1);  // an account is chosen
    EXPECT_EQ(detail->selectedIndex(), 1);
    EXPECT_TRUE(isRoute(detail->selectedScreen(), RouteKind::detailTimeLinePage));
    EXPECT_EQ(detail->itemBg()->geometry(), highlightAt(1));
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i) titles.push_back(detail->tabButton(i)->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"盘口", "分时", "K 线", "交易"}));
    // The market-depth page shows the same contract.
    auto* depth = dynamic_cast<HandicapVC*>(detail->screens()[0].get());
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(isRoute(depth, RouteKind::detailMarketDepthPage));

    advance(3s);
    // The chart pages are not built here (their pictures come with the real pages): the bar.
    savePicture("detail-tab-bar-timeline", detail->tabButton(0)->parentWidget());
    tapTab(*detail, DetailTab::marketDepth);
    advance(2s);
    applyTheme(false);
    processUntilIdle();
    savePicture("detail-market-depth-tab");
    applyTheme(true);
    processUntilIdle();
    savePicture("detail-market-depth-tab-dark");
}

TEST_F(DetailTest, TheAccountDecidesWhetherTheSwitchIsAnnounced) {
    int switches = 0;
    auto counting = context().events().switchContract.connect([&] { ++switches; });
    open(DetailTab::timeLine);
    EXPECT_EQ(switches, 0);
    startBroker().chooseAccount();
    open(DetailTab::timeLine);
    EXPECT_EQ(switches, 1);
}

TEST_F(DetailTest, TapsFollowTheTabRules) {
    auto detail = open(DetailTab::timeLine);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(kline);
    EXPECT_EQ(kline->prepared, 1);  // before its tab is first shown
    EXPECT_FALSE(kline->isAppeared());

    struct Step {
        const char* what;
        DetailTab tap;
        int selected;
        int steps;  // the K-line page's cycle steps so far
    };
    const Step steps[] = {
        {"from another tab the K-line tab only switches", DetailTab::kLine, 2, 0},
        {"a second tap steps the cycle", DetailTab::kLine, 2, 1},
        {"and a third again", DetailTab::kLine, 2, 2},
        {"another tab", DetailTab::marketDepth, 0, 2},
        {"back to the K-line tab", DetailTab::kLine, 2, 2},
        {"the trading tab without a login stays put", DetailTab::trade, 2, 2},
        {"a login abandoned: the K-line tab tapped again steps", DetailTab::kLine, 2, 3},
    };
    for (const auto& s : steps) {
        tapTab(*detail, s.tap);
        EXPECT_EQ(detail->selectedIndex(), s.selected) << s.what;
        EXPECT_EQ(detail->itemBg()->geometry(), highlightAt(s.selected)) << s.what;
        EXPECT_EQ(kline->steps, s.steps) << s.what;
    }
}

TEST_F(DetailTest, TheTradingTabAsksForALoginAndShowsItsPageAfterOne) {
    auto detail = open(DetailTab::timeLine);
    tapTab(*detail, DetailTab::trade);
    ASSERT_TRUE(login);
    EXPECT_EQ(detail->presentedScreen(), login);
    EXPECT_EQ(detail->selectedIndex(), 1);
    ASSERT_TRUE(login->route.loginSuccess);

    logIn();
    login->dismiss(false);
    login->route.loginSuccess();
    processUntilIdle();
    EXPECT_EQ(detail->selectedIndex(), 3);
    EXPECT_TRUE(isRoute(detail->selectedScreen(), RouteKind::detailTradePage));
    EXPECT_EQ(detail->itemBg()->geometry(), highlightAt(3));

    // Logged in, a tap goes straight there.
    tapTab(*detail, DetailTab::marketDepth);
    login.reset();
    tapTab(*detail, DetailTab::trade);
    EXPECT_FALSE(login);
    EXPECT_EQ(detail->selectedIndex(), 3);
}

TEST_F(DetailTest, OpeningOnTheTradingTabSelectsItAtOnce) {
    auto detail = open(DetailTab::trade);
    EXPECT_EQ(detail->selectedIndex(), 3);
    EXPECT_FALSE(login);  // the rules are for taps only
    EXPECT_EQ(detail->itemBg()->geometry(), highlightAt(3));
}

TEST_F(DetailTest, SwipesSlideToTheNeighbourWithoutTheTapRules) {
    auto detail = open(DetailTab::kLine);
    HorizontalSwipeBehavior onKLine(kline->view(), nullptr, kline);

    // Onto the trading page only with a login.
    onKLine.handleSwipe(SwipeDirection::left);
    advance(500ms);
    EXPECT_EQ(detail->selectedIndex(), 2);
    EXPECT_EQ(detail->presentedScreen(), nullptr);
    EXPECT_TRUE(driver().byText("请登录后交易"));
    advance(3s);

    onKLine.handleSwipe(SwipeDirection::right);
    advance(100ms);  // the pages slide
    EXPECT_EQ(detail->selectedIndex(), 1);
    EXPECT_EQ(detail->itemBg()->geometry(), highlightAt(1));
    advance(500ms);

    // The K-line tab was never tapped: its first tap after a swipe back only switches.
    HorizontalSwipeBehavior onTimeLine(detail->screens()[1]->view(), nullptr, detail->screens()[1]);
    onTimeLine.handleSwipe(SwipeDirection::left);
    advance(500ms);
    EXPECT_EQ(detail->selectedIndex(), 2);
    tapTab(*detail, DetailTab::kLine);
    EXPECT_EQ(kline->steps, 0);
    tapTab(*detail, DetailTab::kLine);
    EXPECT_EQ(kline->steps, 1);

    // The market-depth page swipes through the detail too; nothing lies right of it.
    tapTab(*detail, DetailTab::marketDepth);
    auto* depth = dynamic_cast<HandicapVC*>(detail->screens()[0].get());
    depth->handleHorizontalSwipe(ui::SwipeGesture::right);
    advance(500ms);
    EXPECT_EQ(detail->selectedIndex(), 0);
    depth->handleHorizontalSwipe(ui::SwipeGesture::left);
    advance(500ms);
    EXPECT_EQ(detail->selectedIndex(), 1);
    EXPECT_EQ(detail->itemBg()->geometry(), highlightAt(1));
}

TEST_F(DetailTest, ThePagesShareOneWorkingCopyOfTheDrawingDisplay) {
    auto stored = defaultDrawingDisplaySettings();
    stored[1].state = 0;
    context().prefs().setDrawingDisplaySettings(stored);
    auto detail = open(DetailTab::timeLine);
    auto* container = DetailContainer::of(*kline);
    ASSERT_EQ(container, static_cast<DetailContainer*>(detail.get()));
    EXPECT_EQ(container->drawingDisplayTemp(), stored);

    int changes = 0;
    auto counting = container->drawingDisplayChanged.connect([&] { ++changes; });
    container->drawingDisplayTemp()[0].state = 0;  // as the temporary panel switches it
    container->drawingDisplayChanged.emit();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(detail->drawingDisplayTemp()[0].state, 0);
    EXPECT_EQ(context().prefs().drawingDisplaySettings(), stored);  // never stored
    EXPECT_EQ(DetailContainer::of(*ui::Screen::make<ui::Screen>()), nullptr);
}

TEST_F(DetailTest, TheTabBarStaysReadableInBothThemes) {
    expectReadableInBothThemes([&] {
        auto detail = open(DetailTab::timeLine);
        ASSERT_TRUE(detail);
    });
    // A theme change while the detail is shown re-applies the bar's (dark) colours at once.
    auto detail = open(DetailTab::kLine);
    applyTheme(true);
    processUntilIdle();
    const QColor selected = detail->tabButton(2)->palette().color(QPalette::ButtonText);
    // The K-line page is a stand-in here: the bar alone.
    savePicture("detail-tab-bar-kline-dark", detail->tabButton(0)->parentWidget());
    applyTheme(false);
    processUntilIdle();
    advance(1s);
    EXPECT_EQ(detail->tabButton(2)->palette().color(QPalette::ButtonText), selected);
    EXPECT_EQ(selected, ui::namedQColor("c.tab.select", ui::Appearance::dark));
    savePicture("detail-tab-bar-kline-light", detail->tabButton(0)->parentWidget());
}

}  // namespace
}  // namespace fc
