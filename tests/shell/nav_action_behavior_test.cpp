// The shared actions of the bar's buttons, tapped on the quote list and the chart screens as a
// person would: drawers, the watchlist star, the search and the contract it picks, the reload and
// the drawing switches, and the login gates in front of them.

#include "shell/nav_action_behavior.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_events.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "shell/base_vc.h"
#include "shell/utils.h"
#include "store/search_data_provider.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/progress_overlay.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;
using ::testing::ElementsAre;

// The code also serves as id and name, so the product code is the one value by which a test can
// tell what was sent.
std::shared_ptr<const ContractModel> contract(const std::string& code, const std::string& product) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = code;
    c->contractId = code;
    c->productCode = product;
    c->contractName = code;
    return c;
}

// A screen with a button bar whose taps go to its NavActionBehavior; it records what the
// behaviour asks of it.
class FakeScreen : public BaseVC, public NavActionScreen {
public:
    // The kind is fixed when the screen is made; the tests use it to get the actions of the quote
    // list or of a chart.
    explicit FakeScreen(NavScreenKind kind) : kind_(kind) {}

    NavScreenKind navScreenKind() const override { return kind_; }
    bool isContractMenuOpen() const override { return menuOpen; }
    void dismissContractMenu() override {
        menuOpen = false;
        calls.push_back("dismissContractMenu");
    }
    std::shared_ptr<ContractCellModel> firstDisplayedContract() const override { return first; }
    void updateContracts() override { calls.push_back("updateContracts"); }
    std::shared_ptr<ContractCellModel> currentContractModel() const override { return model; }
    void reloadChartData() override { calls.push_back("reloadChartData"); }
    // Lets a test say whether drawing is on. startDrawing only logs the request and does not
    // change this flag, so the test sets it itself.
    bool drawViewTakesTouches() const override { return drawing; }
    void startDrawing(bool on, DrawLineType kind) override {
        calls.push_back(std::string("startDrawing ") + (on ? "on " : "off ") +
                        std::to_string(static_cast<int>(kind)));
    }
    void updateNavButtons(NavButtonType type) override {
        calls.push_back("updateNavButtons " + std::string(imageName(type)));
    }
    void setDrawingMode(bool on, DrawLineType kind) override {
        calls.push_back(std::string("setDrawingMode ") + (on ? "on " : "off ") +
                        std::to_string(static_cast<int>(kind)));
    }
    // Stores the model before logging it, so currentContractModel() returns the new one
    // afterwards. The model and its contract must not be null.
    void replaceContract(const std::shared_ptr<ContractCellModel>& m) override {
        model = m;
        calls.push_back("replaceContract " + m->contract->contractCode);
    }

    std::shared_ptr<NavActionBehavior> actions;
    // One log for all the calls, so the tests can check their order as well as their number.
    std::vector<std::string> calls;
    bool menuOpen = false;
    bool drawing = false;
    // Null stands for an empty list, the case in which the order button has no contract to act on.
    std::shared_ptr<ContractCellModel> first;
    std::shared_ptr<ContractCellModel> model;

protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupBtnsNav({NavButtonType::set, NavButtonType::reload, NavButtonType::search,
                      NavButtonType::lineOrder, NavButtonType::optional, NavButtonType::order,
                      NavButtonType::stopLossOpen, NavButtonType::lighting});
        // shared_from_this() needs a shared pointer that already owns the screen, so this is done
        // when the view loads and not in the constructor.
        actions = NavActionBehavior::make(std::static_pointer_cast<ui::Screen>(shared_from_this()));
        btnsNav()->delegate = actions;
    }

private:
    NavScreenKind kind_;
};

// Replaces the services behind the buttons with fakes that record requests, and counts the events
// that the actions post.
class NavActionTest : public fc::testing::ScreenFixture {
protected:
    // The watchlist as the fixture's set and a server that answers when the test says so.
    struct FakeWatchlist : WatchlistActions {
        explicit FakeWatchlist(NavActionTest& test) : t(test) {}
        bool contains(const ContractModel& c, bool isMain) override {
            // A star after the code marks the main series, so au2506 and au2506* are separate
            // entries and starring one does not star the other.
            return t.watchlist.count(c.contractCode + (isMain ? "*" : "")) > 0;
        }
        void add(const std::string& id, bool isMain, std::function<void(bool)> done) override {
            t.requests.push_back("add " + id + (isMain ? " main" : ""));
            // Only stores the answer. The test delivers it by calling pending(), so it can check
            // the state in between, and serverAccepts is read at that moment. A newer request
            // takes the place of one not yet answered.
            t.pending = [done, this] { done(t.serverAccepts); };
        }
        void remove(const ContractModel& c, bool isMain, std::function<void(bool)> done) override {
            t.requests.push_back("delete " + c.contractCode + (isMain ? " main" : ""));
            t.pending = [done, this] { done(t.serverAccepts); };
        }
        NavActionTest& t;
    };

    void SetUp() override {
        ScreenFixture::SetUp();
        // Each login screen made is counted, which shows whether an action stopped at its login
        // gate.
        ShellEnv::router().registerRoute<routes::Login>([this](const auto&) {
            ++loginScreens;
            return ui::Screen::make<BaseVC>();
        });
        ShellEnv::router().provide<WatchlistActions>(std::make_shared<FakeWatchlist>(*this));
        reloads = context().events().reloadWatchlist.connect([this] { ++reloadPosts; });
        switches = context().events().switchContract.connect([this] { ++switchPosts; });
    }
    void TearDown() override {
        advance(1s);  // presentations under way finish
        ScreenFixture::TearDown();
    }

    // Puts the screen on a new navigation stack, which becomes both the window's root and the
    // stack that the actions push onto.
    std::shared_ptr<FakeScreen> show(NavScreenKind kind) {
        auto screen = ui::Screen::make<FakeScreen>(kind);
        ShellEnv::setNavigationController(nav = ui::Screen::make<ui::NavigationController>(screen));
        showRoot(nav);
        return screen;
    }
    void tap(FakeScreen& screen, NavButtonType type) {
        // The type must be on the screen's bar, as at() throws for a missing one. The tap goes
        // through the window, so the button must also be reachable there.
        Driver(window.widget()).tap(screen.btnsNav()->btns().at(type));
        processUntilIdle();
    }
    // The user is set for the whole process. A test that does not call this meets the login gates.
    static void logIn() {
        auto user = std::make_shared<UserInfo>();
        user->token = "T0KEN";
        Env::setUserInfo(user);
    }
    // A toast with `text` on the window, and at the bottom.
    bool showsToast(const char* text) {
        processUntilIdle();
        for (QObject* child : window.widget()->children()) {
            auto* overlay = dynamic_cast<ui::ProgressOverlay*>(child);
            if (overlay != nullptr && overlay->isVisible() &&
                overlay->labelText() == QString::fromUtf8(text)) {
                // The first visible toast with this text decides: its centre must lie in the
                // lowest quarter of the window.
                return overlay->bezelGeometry().center().y() > window.widget()->height() * 3 / 4;
            }
        }
        return false;
    }

    int loginScreens = 0;
    std::set<std::string> watchlist;
    std::vector<std::string> requests;
    std::function<void()> pending;
    bool serverAccepts = true;
    int reloadPosts = 0;
    int switchPosts = 0;
    Connection reloads;
    Connection switches;
};

// The login comes first, since the line buttons are gated and would otherwise open the login
// screen.
TEST_F(NavActionTest, ChartButtonsReloadAndSwitchTheDrawingOfLines) {
    logIn();
    auto chart = show(NavScreenKind::timeLine);
    tap(*chart, NavButtonType::reload);
    tap(*chart, NavButtonType::lineOrder);
    // With drawing now on, the same button must ask for off, so the two taps give "on 1" and then
    // "off 1".
    chart->drawing = true;
    tap(*chart, NavButtonType::lineOrder);
    tap(*chart, NavButtonType::stopLossOpen);
    // Leaves no entry in the log: the shared actions do not handle this button.
    tap(*chart, NavButtonType::lighting);  // the screen's own
    EXPECT_THAT(chart->calls, ElementsAre("reloadChartData", "startDrawing on 1",
                                          "startDrawing off 1", "startDrawing off 2"));

    // The selected drawing buttons leave their drawing mode.
    chart->calls.clear();
    const std::pair<NavButtonType, DrawLineType> leaving[] = {
        {NavButtonType::stopLossOpenSelect, DrawLineType::stopLoss},
        {NavButtonType::analysisSelect, DrawLineType::analysisLine},
        {NavButtonType::lineOrderSelect, DrawLineType::conditionOrder},
        {NavButtonType::priceWarningSelect, DrawLineType::warning},
    };
    for (auto [type, kind] : leaving) {
        // The first set of buttons has none of the selected ones, so the bar is rebuilt with just
        // the one under test. The delegate set in viewDidLoad must survive this, or the tap would
        // reach nobody.
        chart->setupBtnsNav({type});
        tap(*chart, type);
        const std::string k = std::to_string(static_cast<int>(kind));
        // The order matters: the buttons are updated first and the drawing mode is left after
        // that.
        EXPECT_THAT(chart->calls, ElementsAre("updateNavButtons " + std::string(imageName(type)),
                                              "setDrawingMode off " + k));
        chart->calls.clear();
    }
    EXPECT_EQ(loginScreens, 0);
}

TEST_F(NavActionTest, ActionsThatNeedAUserShowTheLoginScreenAndDoNothingElse) {
    auto chart = show(NavScreenKind::kLine);
    // Gives the star a contract to work on, so the missing user is the only thing that can stop
    // it.
    chart->model = std::make_shared<ContractCellModel>(contract("au2506", "au"), false);
    tap(*chart, NavButtonType::optional);
    tap(*chart, NavButtonType::lineOrder);
    // One for each of the two taps.
    EXPECT_EQ(loginScreens, 2);
    EXPECT_NE(chart->presentedScreen(), nullptr);
    EXPECT_TRUE(chart->calls.empty());
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(reloadPosts, 0);
}

TEST_F(NavActionTest, StarAddsAMainSeriesByItsProductAndRemovesItAgain) {
    logIn();
    auto chart = show(NavScreenKind::timeLine);
    // The true marks a main series, which is added by its product, au, and not by the code of the
    // contract behind it.
    chart->model = std::make_shared<ContractCellModel>(contract("au2506", "au"), true);

    tap(*chart, NavButtonType::optional);
    EXPECT_THAT(requests, ElementsAre("add au main"));
    EXPECT_EQ(reloadPosts, 0);  // not before the answer
    pending();
    EXPECT_EQ(reloadPosts, 1);
    EXPECT_TRUE(showsToast("添加自选成功"));

    // From here the contract counts as starred, so the same button removes it. The removal goes by
    // the contract itself, hence au2506 in the request.
    watchlist.insert("au2506*");
    ui::HUD::hideAll();
    processUntilIdle();
    tap(*chart, NavButtonType::optional);
    EXPECT_THAT(requests, ElementsAre("add au main", "delete au2506 main"));
    pending();
    EXPECT_EQ(reloadPosts, 2);
    EXPECT_TRUE(showsToast("取消自选成功"));
    // The toast has to be gone before the refused change below, which looks for the same text and
    // must not find it.
    advance(3s);
    EXPECT_FALSE(showsToast("取消自选成功"));

    // A refused change toasts nothing but still has the lists reloaded.
    serverAccepts = false;
    // The entry is still in the watchlist, so this is a removal again, now one that the server
    // refuses.
    tap(*chart, NavButtonType::optional);
    pending();
    EXPECT_EQ(reloadPosts, 3);
    EXPECT_FALSE(showsToast("取消自选成功"));

    // A plain contract is sent by its code; the answer still counts after the screen is gone.
    watchlist.clear();
    serverAccepts = true;
    chart->model = std::make_shared<ContractCellModel>(contract("cu2505", "cu"), false);
    tap(*chart, NavButtonType::optional);
    // Without the main series flag the contract's own code is sent, not its product cu.
    EXPECT_EQ(requests.back(), "add cu2505");
    window.setRootScreen(nullptr);
    ShellEnv::reset();
    chart.reset();
    pending();
    EXPECT_EQ(reloadPosts, 4);
}

TEST_F(NavActionTest, QuoteListRowMenuSwallowsTheTapAndReloadUpdatesTheTables) {
    logIn();
    auto list = show(NavScreenKind::quoteList);
    // While the row menu is open, a tap on the bar only closes it: the search below must not open.
    list->menuOpen = true;
    tap(*list, NavButtonType::search);
    EXPECT_THAT(list->calls, ElementsAre("dismissContractMenu"));
    EXPECT_EQ(list->presentedScreen(), nullptr);

    // On the quote list the reload button refreshes the tables, where on a chart it reloads the
    // chart's data.
    tap(*list, NavButtonType::reload);
    tap(*list, NavButtonType::order);  // an empty list: nothing
    tap(*list, NavButtonType::optional);
    tap(*list, NavButtonType::lineOrder);
    // The log was not cleared, so the first entry is from the tap above; of the four taps since,
    // only the reload added one.
    EXPECT_THAT(list->calls, ElementsAre("dismissContractMenu", "updateContracts"));
    EXPECT_TRUE(requests.empty());
}

TEST_F(NavActionTest, SettingsButtonOpensAndClosesTheMainMenuDrawer) {
    auto list = ui::Screen::make<FakeScreen>(NavScreenKind::quoteList);
    auto centre = ui::Screen::make<ui::NavigationController>(list);
    auto drawer = ui::Screen::make<ui::DrawerController>(centre, ui::Screen::make<BaseVC>(),
                                                         ui::Screen::make<BaseVC>());
    // The drawer is the root here, with the quote list inside its centre, because the button looks
    // for a drawer around its own screen.
    window.setRootScreen(drawer);
    window.show();
    processUntilIdle();
    tap(*list, NavButtonType::set);
    advance(500ms);
    EXPECT_EQ(drawer->openSide(), ui::DrawerSide::right);
    // Clicked directly, since a tap through the window would land on the mask and not on the
    // button.
    list->btnsNav()->btns().at(NavButtonType::set)->click();  // under the drawer's mask now
    advance(500ms);
    EXPECT_EQ(drawer->openSide(), ui::DrawerSide::none);

    // Outside a drawer container the button does nothing.
    auto alone = show(NavScreenKind::timeLine);
    tap(*alone, NavButtonType::set);
    EXPECT_EQ(alone->presentedScreen(), nullptr);
}

TEST_F(NavActionTest, PickedContractReplacesTheChartsOrOpensTheDetailFromTheList) {
    // The callback that the search screen would call with the chosen contract; the tests call it
    // in its place.
    std::function<void(const ContractSearchModel&)> pick;
    ShellEnv::router().registerRoute<routes::ContractSearch>([&](const auto& route) {
        pick = route.pick;
        return ui::Screen::make<BaseVC>();
    });
    std::vector<std::pair<std::string, int>> details;
    ShellEnv::router().registerRoute<routes::ContractDetail>([&](const auto& route) {
        const auto& model = route.contract;
        // Uses the same star for a main series, so one string shows both which contract was opened
        // and how.
        details.emplace_back(model->contract->contractCode + (model->isMainSeriel ? "*" : ""),
                             static_cast<int>(route.tab));
        return ui::Screen::make<BaseVC>();
    });
    ContractSearchModel picked;
    picked.contract = contract("rb2510", "rb");
    picked.isMainSeriel = true;

    auto kline = show(NavScreenKind::kLine);
    tap(*kline, NavButtonType::search);
    ASSERT_NE(kline->presentedScreen(), nullptr);
    ASSERT_TRUE(pick);
    pick(picked);
    EXPECT_THAT(kline->calls, ElementsAre("replaceContract rb2510"));
    // The chart and the navigation must share one model object, not two equal ones.
    EXPECT_EQ(ShellEnv::navigation().currentContract(), kline->model);
    EXPECT_TRUE(ShellEnv::navigation().currentContract()->isMainSeriel);
    EXPECT_EQ(switchPosts, 0);  // no account chosen
    // With an account chosen, the same pick also posts the event that switches the contract.
    Env::setAccount(std::make_shared<AccountModel>());
    pick(picked);
    EXPECT_EQ(switchPosts, 1);
    EXPECT_TRUE(details.empty());

    auto list = show(NavScreenKind::quoteList);
    // Cleared so that the check below proves that the list's search made a new route and did not
    // leave the chart's callback in place.
    pick = nullptr;
    tap(*list, NavButtonType::search);
    ASSERT_TRUE(pick);
    // Closes the search before the pick, so the detail page is pushed onto a stack with nothing
    // presented over it.
    list->dismiss(false);
    pick(picked);
    advance(500ms);
    EXPECT_THAT(details, ElementsAre(std::pair{std::string("rb2510*"), 1}));
    // The list and the detail page on top of it. The list itself is not asked to replace anything,
    // so its log stays empty.
    EXPECT_EQ(ShellEnv::navigationController()->screens().size(), 2u);
    EXPECT_TRUE(list->calls.empty());
}

}  // namespace
}  // namespace fc
