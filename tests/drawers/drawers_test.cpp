// The two side drawers of the root container, worked as a person would: the exchange drawer's
// entries and choice, the main menu's sections for each centre, its gates, live marks, sign-out
// against the loopback broker, the payment page and the chart cache reset.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_events.h"
#include "drawers/drawer_left_vc.h"
#include "drawers/drawer_right_vc.h"
#include "drawers/main_menu_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/order_payloads.h"
#include "model/reference_tables.h"
#include "net/broker_fixture.h"
#include "net/demo_client.h"
#include "net/http.h"
#include "net/req_trade.h"
#include "net/rest_calls.h"
#include "platform/system_services.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/utils.h"
#include "store/global.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/tab_controller.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::Driver;
using fc::testing::processUntilIdle;
using ::testing::ElementsAre;

// Stand-ins for the screens of higher folders, told apart by the routes they were made for.
class LoginVC : public BaseVC {
protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("登录");
    }
};
// Keeps the name it was registered with and shows it as its title, so topScreen() can tell the
// opened screens apart by a string instead of by one class each.
class OpenedScreen : public BaseVC {
public:
    explicit OpenedScreen(std::string name) : name(std::move(name)) {}
    std::string name;

protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView(name);
    }
};
// These four types add no behaviour. showDetails() builds them and tags them with route kinds, and
// picks the tag by the page's type, so they have to stay distinct types.
class DetailsTabBarController : public ui::TabController {};
class KlineVC : public BaseVC {};
class TimelineVC : public BaseVC {};
class TradeVC : public BaseVC {};

// The lambda captures the pointer, not a copy of the text, so `name` has to outlive the router;
// the callers pass string literals. Each opening makes a new screen.
template <RouteKind K>
void registerOpened(Router& router, const char* name) {
    router.registerRoute<routes::Plain<K>>(
        [name](const auto&) { return ui::Screen::make<OpenedScreen>(name); });
}

// The chart pages' services as a chart feature would provide them; each records its calls.
struct FakeChartMenu : ChartMenuActions {
    // Handed out whichever screen asks. It is null until a test sets it.
    std::shared_ptr<const ContractModel> contract;
    // The screens are kept as plain pointers and serve only to compare addresses; nothing here
    // keeps a chart alive.
    std::vector<std::pair<ui::Screen*, DrawLineType>> klineToggles;
    std::shared_ptr<const ContractModel> chartContract(ui::Screen&) override { return contract; }
    void toggleKlineDrawing(ui::Screen& chart, DrawLineType type) override {
        klineToggles.emplace_back(&chart, type);
    }
};

// Builds the push as JSON text and lets RspTrade parse it: orderPush("3003", "c1", 0) gives
// {"code":"3003","data":{"orderId":"c1","state":0}}. The code and id go in unescaped, so they must
// not contain quotes or backslashes.
std::shared_ptr<const RspTrade> orderPush(const char* code, const char* id, int state) {
    return std::make_shared<const RspTrade>(std::string(R"({"code":")") + code +
                                            R"(","data":{"orderId":")" + id + R"(","state":)" +
                                            std::to_string(state) + "}}");
}

// Puts the user straight into Env without the login screen. A test that depends on the login event
// has to emit it itself.
void logInAs(const std::string& token) {
    auto user = std::make_shared<UserInfo>();
    user->token = token;
    user->loginName = "trader";
    Env::setUserInfo(user);
}

class DrawersTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables(referenceTables());
        Router& router = ShellEnv::router();
        router.registerRoute<routes::Login>(
            [](const routes::Login&) { return ui::Screen::make<LoginVC>(); });
        registerOpened<RouteKind::systemSettings>(router, "SystemSettingsVC");
        registerOpened<RouteKind::contractManager>(router, "ContractManagerVC");
        registerOpened<RouteKind::messageCenter>(router, "MessageCenterVC");
        registerOpened<RouteKind::stopLossRecord>(router, "StopLossRecordVC");
        registerOpened<RouteKind::conditionOrderRecord>(router, "ConditionOrderRecordVC");
        registerOpened<RouteKind::historyBill>(router, "HistoryBillVC");
        registerOpened<RouteKind::exchangeLog>(router, "ExchangeLogVC");
        registerOpened<RouteKind::priceWarningList>(router, "PriceWarningListVC");
        registerOpened<RouteKind::about>(router, "AboutVC");
        registerOpened<RouteKind::analysisAdmin>(router, "AnalysisAdminVC");
        // The router gets the same object the fixture holds, so a test can set its contract before
        // a tap and read the recorded toggles afterwards.
        router.provide<ChartMenuActions>(chartMenu);
    }
    // The container and the home screen were built from the fixture's context, so they are
    // released before the base class takes its part down.
    void TearDown() override {
        container.reset();
        center.reset();
        ScreenFixture::TearDown();
    }

    // Each row is id, code, name. The tests call this before the drawer loads, so that the drawer
    // finds the rows. A failed ASSERT returns only from this helper; the test itself runs on.
    void addExchanges(const std::vector<ExchangeModel>& exchanges) {
        ASSERT_TRUE(db.transaction(
            [&](db::Connection& c) { return ExchangeModel::replaceRows(c, exchanges); }));
    }

    // The root container as the app builds it, shown in the window.
    void build() {
        // The providers are read at this moment, so a subclass that replaces stops, conditions or
        // messages must do it before build(), as DrawersDemoBrokerTest does in its SetUp(). The
        // services get plain pointers and the fixture keeps the ownership. This also comes before
        // the screens are made, since they are built from context().
        changeServices([&](AppContext::Services& s) {
            s.providers.stopLosses = stops.get();
            s.providers.conditionOrders = conditions.get();
            s.providers.messages = messages.get();
        });
        center = ui::Screen::make<DrawerCenterVC>(context());
        // Answers at once with an empty list, so the home screen's watchlist needs no broker.
        center->home().watchlistLoader = [](WatchlistRowsCompletion done) { done({}); };
        nav = ui::Screen::make<ui::NavigationController>(center);
        left = ui::Screen::make<DrawerLeftVC>(context());
        right = ui::Screen::make<DrawerRightVC>(context());
        container = ui::Screen::make<ui::DrawerController>(nav, left, right);
        // At a width of 390 the left drawer covers at most 320 and leaves 70 of the centre
        // visible; the right one covers at most 195.
        container->maximumLeftDrawerWidth = 390 - 70;
        container->maximumRightDrawerWidth = 390 * 0.5;
        container->closeDrawerGestureMask = 254;
        // The stack in the container's centre is also the one ShellEnv knows, so a push through
        // either one changes what topScreen() reads.
        ShellEnv::setNavigationController(nav);
        ShellEnv::setWindow(&window);
        window.setRootScreen(container);
        window.show();
        processUntilIdle();
    }

    // Opened without animation, so the cells already stand at their final place when a test taps
    // them.
    void open(ui::DrawerSide side) {
        container->openDrawer(side, false);
        processUntilIdle();
    }

    // The titles of the menu, section by section.
    std::vector<std::vector<std::string>> menuTitles() const {
        // The texts are read from the labels, not from the model, so the test sees what is drawn.
        // A section without rows still adds an empty list, which keeps section numbers aligned
        // with ds().
        std::vector<std::vector<std::string>> out;
        for (std::size_t s = 0; s < right->ds().size(); ++s) {
            out.emplace_back();
            for (std::size_t r = 0; r < right->ds()[s].size(); ++r)
                out.back().push_back(right->titleLabel(s, r)->text().toStdString());
        }
        return out;
    }

    // The search is limited to the menu's own view, because the same words can stand elsewhere in
    // the window, such as 登录 in the login screen's title. The tap goes to the label's parent, the
    // row, and through the window as a real click would. When the title is missing, the ASSERT
    // ends only this helper.
    void tapMenu(const char* title) {
        QWidget* label = Driver(right->view()).byText(QString::fromUtf8(title));
        ASSERT_NE(label, nullptr) << title;
        Driver(window.widget()).tap(label->parentWidget());
        processUntilIdle();
    }

    // What the centre stack shows on top, by its title.
    std::string topScreen() const {
        // Empty when the top screen is not an OpenedScreen, which includes the home list; a case
        // that expects "" therefore says that nothing was pushed.
        auto* opened = dynamic_cast<OpenedScreen*>(nav->top());
        return opened ? opened->name : std::string();
    }

    // A detail screen on top of the centre stack showing `tab`, tagged as the contract detail
    // tags itself and its pages.
    template <class Tab>
    std::shared_ptr<Tab> showDetails() {
        // Gives the page under test its route kind, chosen at compile time from Tab, and returns
        // it so a test can compare the pointer with what the menu acted on.
        auto details = ui::Screen::make<DetailsTabBarController>();
        setRouteKind(*details, RouteKind::contractDetail);
        auto tab = ui::Screen::make<Tab>();
        if constexpr (std::is_same_v<Tab, KlineVC>) setRouteKind(*tab, RouteKind::detailKLinePage);
        if constexpr (std::is_same_v<Tab, TimelineVC>)
            setRouteKind(*tab, RouteKind::detailTimeLinePage);
        if constexpr (std::is_same_v<Tab, TradeVC>) setRouteKind(*tab, RouteKind::detailTradePage);
        // The second page is left without a route kind, so the menu can only take its cue from the
        // first one, which is then selected.
        details->setScreens({tab, ui::Screen::make<TradeVC>()});
        details->setSelectedIndex(0);
        nav->push(details, false);
        processUntilIdle();
        return tab;
    }

    // Built on an empty channel, so this provider has no connection and changes only through the
    // pushes a test hands it. The same goes for the condition orders below.
    std::shared_ptr<StopLossDataProvider> stops =
        StopLossDataProvider::create(stopLossConfig(), TradeChannel{});
    std::shared_ptr<ConditionOrdersProvider> conditions =
        ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
    std::shared_ptr<UserMessageProvider> messages =
        UserMessageProvider::create(platform::MainLoop::shared());
    std::shared_ptr<FakeChartMenu> chartMenu = std::make_shared<FakeChartMenu>();
    std::shared_ptr<DrawerCenterVC> center;
    std::shared_ptr<DrawerLeftVC> left;
    std::shared_ptr<DrawerRightVC> right;
    std::shared_ptr<ui::DrawerController> container;
};

// ---- The exchange drawer ----

TEST_F(DrawersTest, AnEmptyExchangeTableStillListsThePseudoEntriesAndSelectsTheMainSeries) {
    build();
    open(ui::DrawerSide::left);
    // Section 0 holds the three pseudo entries and section 1 the rows of the exchange table.
    // Without rows section 1 is still there, only empty, so section numbers do not shift.
    ASSERT_EQ(left->ds().size(), 2u);
    EXPECT_THAT(left->ds()[0],
                ElementsAre(ExchangeModel::watchlist(), ExchangeModel::mainContracts(),
                            ExchangeModel::mainSeries()));
    EXPECT_TRUE(left->ds()[1].empty());
    EXPECT_EQ(left->currentExchange(), ExchangeModel::mainSeries());
    // Loading the drawer also writes its choice through to the shell, whose entry was the main
    // contracts until then.
    EXPECT_EQ(context().shell().currentExchange(), ExchangeModel::mainSeries());
    EXPECT_EQ(left->header(0), nullptr);
    ASSERT_NE(left->header(1), nullptr);
    EXPECT_EQ(left->header(1)->height(), DrawerLeftVC::headerHeight);
    // Row 2 of section 0 is the main series, the entry selected by default.
    EXPECT_TRUE(left->isCurrentCell(0, 2));
    for (const char* text : {"选择页面", "自选合约", "主力合约", "主连合约"})
        EXPECT_NE(Driver(left->view()).byText(QString::fromUtf8(text)), nullptr) << text;
}

TEST_F(DrawersTest, TheExchangeDrawerIsReadableInBothThemes) {
    addExchanges({{"SHFE", "SHFE", "上期所"}, {"DCE", "DCE", "大商所"}});
    // Each call replaces the whole container with a new one, so the colours checked belong to the
    // screens the latest call made.
    const auto show = [&] {
        build();
        open(ui::DrawerSide::left);
    };
    show();
    expectReadableInBothThemes(show);
}

TEST_F(DrawersTest, TheMainMenuIsReadableInBothThemes) {
    const auto show = [&] {
        build();
        open(ui::DrawerSide::right);
    };
    show();
    expectReadableInBothThemes(show);
}

TEST_F(DrawersTest, TappingAnExchangeShowsItInTheHomeListAndClosesTheDrawer) {
    addExchanges({{"SHFE", "SHFE", "上期所"}, {"DCE", "DCE", "大商所"}});
    build();
    open(ui::DrawerSide::left);
    ASSERT_EQ(container->openSide(), ui::DrawerSide::left);
    fc::testing::savePicture("drawer-left-open", window.widget());

    // Section 1 lists the table's exchanges in the order they were added, so cell (1, 1) is DCE.
    Driver(window.widget()).tap(left->cell(1, 1));
    processUntilIdle();
    ASSERT_TRUE(left->currentExchange());
    EXPECT_EQ(left->currentExchange()->exchangeCode, "DCE");
    // These are shared pointers and compare by address: the drawer, the shell and the home list
    // must hold the very same record, not equal copies.
    EXPECT_EQ(context().shell().currentExchange(), left->currentExchange());
    EXPECT_EQ(center->currentExchange(), left->currentExchange());
    // The home list steps through the drawer's entries on a swipe.
    ASSERT_TRUE(center->leftDrawer());
    // The three pseudo entries plus the two exchanges added above.
    EXPECT_EQ(center->leftDrawer()->entries().size(), 5u);
    // After a choice the drawer slides shut, so its state is read only once the animation has had
    // a second to end. The main menu's items close theirs without a slide.
    fc::testing::advance(1s, 16ms);
    EXPECT_EQ(container->openSide(), ui::DrawerSide::none);

    // Opened again, the chosen entry is drawn as the current one.
    open(ui::DrawerSide::left);
    // The mark has moved from the main series, the default, to the chosen exchange.
    EXPECT_TRUE(left->isCurrentCell(1, 1));
    EXPECT_FALSE(left->isCurrentCell(0, 2));
}

TEST_F(DrawersTest, CurrentEntriesMatchByCodeExceptEntriesWithoutOne) {
    // Two exchanges share a code; one real exchange has none.
    addExchanges({{"A1", "SHFE", "上期所"}, {"A2", "SHFE", "上期所夜盘"}, {"A3", "", "无代码"}});
    build();
    struct Case {
        std::shared_ptr<const ExchangeModel> chosen;
        std::vector<bool> current;  // section 1's cells
        bool mainSeriesCurrent;
    };
    // Section 1 is A1, A2, A3. Choosing A1 or A2 marks both, since they share the code SHFE. A3
    // has an empty code and is marked alone when chosen itself.
    const std::vector<Case> cases{
        {left->ds()[1][0], {true, true, false}, false},
        // A fresh record of the same row counts by its code.
        {ExchangeModel::find("A2", db), {true, true, false}, false},
        {left->ds()[1][2], {false, false, true}, false},
        // An exchange without a code is never current because a pseudo entry is.
        {ExchangeModel::mainSeries(), {false, false, false}, true},
    };
    for (const auto& c : cases) {
        // The choice is made in code while the drawer is closed, so the marks have to be right at
        // the next opening without any tap on a cell.
        left->select(c.chosen);
        open(ui::DrawerSide::left);
        std::vector<bool> current;
        for (std::size_t i = 0; i < 3; ++i) current.push_back(left->isCurrentCell(1, i));
        EXPECT_EQ(current, c.current) << c.chosen->exchangeName;
        EXPECT_EQ(left->isCurrentCell(0, 2), c.mainSeriesCurrent);
        // The colour must agree with the flag: the first cell's label takes c.mark.main while it
        // is current and c.main otherwise.
        EXPECT_EQ(left->cellLabel(1, 0)->palette().color(QPalette::WindowText),
                  ui::namedQColor(c.current[0] ? "c.mark.main" : "c.main"));
        // Closed without the slide, so the next case starts from a closed drawer.
        container->closeDrawer(false);
        processUntilIdle();
    }
}

TEST_F(DrawersTest, ChoosingInCodeStoresTheEntryAndNoEntryClearsOnlyTheDrawers) {
    addExchanges({{"SHFE", "SHFE", "上期所"}});
    // Put together by hand instead of with build(), and not shown in the window, so the left
    // drawer has not loaded yet. Loading it would select the main series and hide the starting
    // value checked below. The right side only needs some screen, here a TradeVC.
    center = ui::Screen::make<DrawerCenterVC>(context());
    nav = ui::Screen::make<ui::NavigationController>(center);
    left = ui::Screen::make<DrawerLeftVC>(context());
    container = ui::Screen::make<ui::DrawerController>(nav, left, ui::Screen::make<TradeVC>());
    // Until the drawer first loads the app's entry is the main contracts.
    EXPECT_EQ(context().shell().currentExchange(), ExchangeModel::mainContracts());

    const auto shfe = ExchangeModel::find("SHFE", db);
    // Selecting works before the drawer's view has loaded and reaches all three holders: the
    // drawer, the shell and the home list.
    left->select(shfe);
    EXPECT_EQ(left->currentExchange(), shfe);
    EXPECT_EQ(context().shell().currentExchange(), shfe);
    EXPECT_EQ(center->currentExchange(), shfe);

    // No entry: the drawer forgets its own, the app's stays.
    left->select(nullptr);
    EXPECT_EQ(left->currentExchange(), nullptr);
    EXPECT_EQ(context().shell().currentExchange(), shfe);
}

// ---- The main menu ----

TEST_F(DrawersTest, TheMenuFollowsWhatTheCentreShows) {
    build();
    // The blocks of titles the menu is put together from; the expectations below differ only in
    // which blocks appear. Nobody is logged in, so the last row reads 登录.
    const std::vector<std::string> head{"系统设置"};
    const std::vector<std::string> account{"自选合约管理", "消息中心", "止盈止损", "条件单",
                                           "历史账单查询", "交易日志", "银期转账"};
    const std::vector<std::string> tail{"关于", "登录"};
    const std::vector<std::string> warnings{"设置价格预警", "画线预警"};
    const std::vector<std::string> analysis{"画线分析", "画线分析列表管理"};
    const std::vector<std::string> drawing{"画线止损止盈", "画线下单", "临时调整画线显示"};

    open(ui::DrawerSide::right);
    // Over the home list the warning section has the single entry that manages warnings. Over a
    // contract detail its place is taken by the two entries that set them.
    EXPECT_EQ(menuTitles(),
              (std::vector<std::vector<std::string>>{head, account, {"价格预警管理"}, tail}));
    fc::testing::savePicture("drawer-right-open", window.widget());
    container->closeDrawer(false);

    // On the trading page only the warning section changes; the analysis, drawing and cache
    // sections appear on the two chart pages alone.
    showDetails<TradeVC>();
    open(ui::DrawerSide::right);
    EXPECT_EQ(menuTitles(), (std::vector<std::vector<std::string>>{head, account, warnings, tail}));
    container->closeDrawer(false);
    // The detail is popped before the next one is pushed, so each menu is judged with one detail
    // above the home list.
    nav->pop(false);

    showDetails<KlineVC>();
    open(ui::DrawerSide::right);
    EXPECT_EQ(menuTitles(),
              (std::vector<std::vector<std::string>>{
                  head, account, analysis, drawing, warnings, {"清除当前K线缓存"}, tail}));
    container->closeDrawer(false);
    nav->pop(false);

    showDetails<TimelineVC>();
    open(ui::DrawerSide::right);
    EXPECT_EQ(menuTitles(),
              (std::vector<std::vector<std::string>>{
                  head, account, analysis, drawing, warnings, {"清除当前分时缓存"}, tail}));
    // Footers separate the sections; the last has none.
    EXPECT_EQ(right->indexPath(MainMenu::signOut), (std::pair<std::size_t, std::size_t>{6, 1}));
    // These two items exist in MainMenu but are not listed, and an item that is not listed has no
    // index path.
    EXPECT_FALSE(right->indexPath(MainMenu::feedback));
    EXPECT_FALSE(right->indexPath(MainMenu::realnameAuth));
}

TEST_F(DrawersTest, ItemsOpenTheirScreensOrTheLoginFirstAndAlwaysCloseTheDrawer) {
    build();
    struct Case {
        const char* title;
        bool loggedIn;
        std::string pushed;     // the screen on top of the centre stack afterwards
        ui::Screen* presenter;  // who presents the login screen, if anyone
    };
    // An item that needs a login leaves the stack alone when there is none and has the centre
    // stack present the login screen. The 登录 row is different: there the drawer itself presents
    // it. Settings and the about page open without a login.
    const std::vector<Case> cases{
        {"系统设置", false, "SystemSettingsVC", nullptr},
        {"关于", false, "AboutVC", nullptr},
        {"消息中心", false, "", nav.get()},
        {"消息中心", true, "MessageCenterVC", nullptr},
        {"条件单", true, "ConditionOrderRecordVC", nullptr},
        {"价格预警管理", false, "", nav.get()},
        {"银期转账", false, "", nav.get()},
        {"登录", false, "", right.get()},
    };
    for (const auto& c : cases) {
        // The state is set for each case and before the drawer opens, since the table mixes both
        // and a login would otherwise carry over into the next case.
        if (c.loggedIn) {
            logInAs("T0KEN-1");
        } else {
            Env::setUserInfo(nullptr);
        }
        open(ui::DrawerSide::right);
        tapMenu(c.title);
        // Closed at once, without the slide.
        EXPECT_EQ(container->openSide(), ui::DrawerSide::none) << c.title;
        EXPECT_EQ(container->centerOffset(), 0) << c.title;
        fc::testing::advance(1s, 16ms);  // the login screen slides in
        EXPECT_EQ(topScreen(), c.pushed) << c.title;
        ui::Screen* presenter = nullptr;
        // Both possible presenters are asked. If neither shows a LoginVC the result stays null,
        // which is what the cases that push a screen expect.
        for (ui::Screen* s :
             {static_cast<ui::Screen*>(nav.get()), static_cast<ui::Screen*>(right.get())})
            if (dynamic_cast<LoginVC*>(s->presentedScreen().get())) presenter = s;
        EXPECT_EQ(presenter, c.presenter) << c.title;
        // The login screen and the pushed screen are both removed, so the next case starts from
        // the bare home list.
        if (presenter) presenter->dismiss(false);
        nav->popToRoot(false);
        processUntilIdle();
    }
}

TEST_F(DrawersTest, TheSignInRowFollowsTheLoginState) {
    build();
    open(ui::DrawerSide::right);
    EXPECT_EQ(right->titleLabel(MainMenu::signOut)->text(), "登录");
    // A login that succeeds while the menu is built (the login screen's success).
    logInAs("T0KEN-1");
    // logInAs() only sets the user; the event is emitted by hand here, and the row must change
    // without the drawer being opened again.
    context().events().loginState.emit();
    EXPECT_EQ(right->titleLabel(MainMenu::signOut)->text(), "退出登录");
}

TEST_F(DrawersTest, BadgesAndDotsFollowTheProvidersWhileTheMenuIsOpen) {
    build();
    // Three orders in state 0 and two in state 1 give a badge of 3: only state 0 is counted. They
    // arrive before the drawer opens, so the marks must also be right from the start.
    for (const char* id : {"c1", "c2", "c3"}) conditions->handlePush(*orderPush("3003", id, 0));
    for (const char* id : {"c4", "c5"}) conditions->handlePush(*orderPush("3003", id, 1));
    open(ui::DrawerSide::right);
    ASSERT_TRUE(right->isBadgeShown(MainMenu::conditionalOrder));
    EXPECT_EQ(right->badgeText(MainMenu::conditionalOrder), "3");
    EXPECT_FALSE(right->isRedDotShown(MainMenu::stopLossOrder));
    EXPECT_FALSE(right->isRedDotShown(MainMenu::msgCenter));

    // Pushes while the drawer is open change the marks in place.
    conditions->handlePush(*orderPush("3003", "c1", 2));
    // c1 has left state 0, so c2 and c3 remain.
    EXPECT_EQ(right->badgeText(MainMenu::conditionalOrder), "2");
    stops->handlePush(*orderPush("3004", "s1", 0));
    EXPECT_TRUE(right->isRedDotShown(MainMenu::stopLossOrder));
    // The unread count comes as a response model, so the test fills one and reuses it, with 4 to
    // light the dot and 0 to put it out.
    ResponseModel<std::int64_t> count;
    count.data = 4;
    messages->handleUnreadCount(count);
    EXPECT_TRUE(right->isRedDotShown(MainMenu::msgCenter));
    processUntilIdle();
    fc::testing::savePicture("drawer-right-marks", window.widget());

    // With c2 and c3 gone as well, no order is left in state 0, and the badge disappears instead
    // of showing a zero.
    for (const char* id : {"c2", "c3"}) conditions->handlePush(*orderPush("3003", id, 3));
    EXPECT_FALSE(right->isBadgeShown(MainMenu::conditionalOrder));
    stops->handlePush(*orderPush("3004", "s1", 1));
    EXPECT_FALSE(right->isRedDotShown(MainMenu::stopLossOrder));
    count.data = 0;
    messages->handleUnreadCount(count);
    EXPECT_FALSE(right->isRedDotShown(MainMenu::msgCenter));
    // Other rows never carry a mark.
    EXPECT_FALSE(right->isBadgeShown(MainMenu::historyBill));
    EXPECT_FALSE(right->isRedDotShown(MainMenu::historyBill));
}

// The broker's reply to a request; in the sign-out cases 0 is an accepted sign-out and 1 a refused
// one.
broker::RestAnswer answer(int errorCode, const char* message) {
    broker::RestAnswer a;
    a.errorCode = errorCode;
    a.message = message;
    return a;
}
// No code or message is set, because this entry has the connection dropped.
broker::RestAnswer dropped() {
    broker::RestAnswer a;
    a.drop = true;
    return a;
}

class SignOutTest : public DrawersTest {
protected:
    // The account is chosen and the session opened before build(), so the menu comes up logged in
    // and has the 退出登录 row that confirm() taps.
    void SetUp() override {
        DrawersTest::SetUp();
        broker.chooseAccount();
        fc::testing::logIn(broker, "T0KEN-1");
        build();
        nav->push(ui::Screen::make<OpenedScreen>("HistoryBillVC"), false);
        processUntilIdle();
    }

    // Looks the sheet up in the window on every call, so a null result also tells a test that the
    // sheet has gone.
    ui::AlertController* alert() const {
        return window.widget()->findChild<ui::AlertController*>();
    }
    // Goes the whole way from the menu row through the sheet. Action 0 signs out and action 1
    // cancels. The time advanced at the end lets the sheet leave before the next step.
    void confirm(std::size_t action) {
        open(ui::DrawerSide::right);
        tapMenu("退出登录");
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->titleLabel()->text(), "退出登录");
        EXPECT_EQ(alert()->preferredStyle(), ui::AlertStyle::actionSheet);
        Driver(window.widget()).tap(alert()->button(action));
        processUntilIdle();
        fc::testing::advance(1s, 16ms);
    }
    // Counts every logout request the broker has had in this test, so a test with several
    // sign-outs compares with the count taken before each one.
    std::size_t logoutRequests() {
        return broker->requests("/appAdmin/systemUser/currentLoginUserLogout").size();
    }

    // Started while the fixture is being constructed, so it already runs when SetUp() chooses its
    // account.
    fc::testing::BrokerThread& broker = startLoopbackBroker();
};

TEST_F(SignOutTest, CancellingKeepsTheSession) {
    confirm(1);
    EXPECT_TRUE(Env::isLoggedIn());
    // A request sent by mistake would need time to arrive, so the count is read only after things
    // have settled.
    fc::testing::settle();
    EXPECT_EQ(logoutRequests(), 0u);
}

// On the computer's keyboard the sheet answers as its buttons do: Esc cancels, Enter signs out.
TEST_F(SignOutTest, EscCancelsTheSheetAndEnterSignsOut) {
    // Esc has to come first: it leaves the session open, while Enter ends it and with it the 退出登录
    // row this loop taps.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        open(ui::DrawerSide::right);
        tapMenu("退出登录");
        ASSERT_NE(alert(), nullptr);
        Driver(window.widget()).key(key, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        fc::testing::advance(1s, 16ms);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(Env::isLoggedIn(), key == Qt::Key_Escape);
    }
    // One request for both rounds together, which shows that Esc sent none.
    ASSERT_TRUE(fc::testing::waitUntil([&] { return logoutRequests() == 1u; }));
    fc::testing::settle();
}

TEST_F(SignOutTest, SigningOutEndsTheSessionHereWhateverTheServerAnswers) {
    struct Case {
        const char* name;
        broker::RestAnswer answer;
        const char* toast;  // shown once the answer is in; none for a lost connection
    };
    const std::vector<Case> cases{
        {"accepted", answer(0, "退出成功"), "退出成功"},
        {"refused", answer(1, "退出失败"), "退出失败"},
        {"dropped", dropped(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended the session, so each one logs in again.
        fc::testing::logIn(broker, "T0KEN-1");
        const std::size_t before = logoutRequests();
        // The answer has to be in place before the sheet is confirmed, as the request goes out
        // from there.
        broker->setAnswer("/appAdmin/systemUser/currentLoginUserLogout", c.answer);
        confirm(0);
        // Logged out on the device before any answer, the row reads "登录" again.
        EXPECT_FALSE(Env::isLoggedIn());
        open(ui::DrawerSide::right);
        EXPECT_EQ(right->titleLabel(MainMenu::signOut)->text(), "登录");
        container->closeDrawer(false);

        // The server was told, with the token the session had.
        ASSERT_TRUE(fc::testing::waitUntil([&] { return logoutRequests() == before + 1; }));
        // The newest request is this case's own; those of earlier cases are still in the list.
        auto request = broker->requests("/appAdmin/systemUser/currentLoginUserLogout").back();
        EXPECT_EQ(request.method, "POST");
        // The user is already gone from Env by now, so the request must carry the token taken
        // before the session was cleared.
        EXPECT_EQ(request.header("token"), "T0KEN-1");
        if (c.toast) {
            EXPECT_TRUE(fc::testing::waitUntil([&] {
                return Driver(window.widget()).byText(QString::fromUtf8(c.toast)) != nullptr;
            }));
        }
        fc::testing::settle();
        // Checked again after the answer: a refusal or a lost connection must not bring the
        // session back.
        EXPECT_FALSE(Env::isLoggedIn());
        // A toast left over from this case could otherwise be found by a later lookup.
        ui::HUD::hideAll();
        processUntilIdle();
    }
}

TEST_F(DrawersTest, ThePaymentPageOpensInTheBrowserOnlyWhenItIsSafe) {
    // The tests run with services that record a URL instead of opening a browser. The cast to a
    // reference throws if another implementation is installed.
    auto& services =
        dynamic_cast<platform::RecordingSystemServices&>(platform::SystemServices::shared());
    build();
    logInAs("T0KEN-1");
    struct Case {
        std::optional<std::string> link;
        bool opened;
    };
    // An https link opens for a remote host, and plain http only for the loopback address. Other
    // schemes, text that is no URL and a missing link open nothing.
    const std::vector<Case> cases{
        {"https://pay.example.com/transfer", true},
        {"http://127.0.0.1:8080/payment", true},
        // The token never crosses the network in the clear.
        {"http://pay.example.com/transfer", false},
        {"javascript:alert(1)", false},
        {"ftp://pay.example.com/x", false},
        {"not a url", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto account = std::make_shared<AccountModel>();
        account->config = AppConfig{};
        if (c.link)
            account->config->links = std::map<std::string, std::string>{{"payment", *c.link}};
        Env::setAccount(account);
        // The recorder is shared by all the cases, so the URLs of the one before are cleared
        // first.
        services.openedUrls.clear();
        open(ui::DrawerSide::right);
        tapMenu("银期转账");
        // The drawer closes whether or not a page is opened.
        EXPECT_EQ(container->openSide(), ui::DrawerSide::none);
        if (c.opened) {
            // The session's token is added to the configured link as its query.
            EXPECT_THAT(services.openedUrls, ElementsAre(*c.link + "?token=T0KEN-1"));
        } else {
            EXPECT_TRUE(services.openedUrls.empty()) << c.link.value_or("none");
        }
    }
}

TEST_F(DrawersTest, ClearingTheKLineCacheDropsOnlyTheShownContractsEntry) {
    build();
    auto contract = std::make_shared<ContractModel>();
    contract->contractCode = "au2506";
    // A main contract is cached under its code plus "_main". The plain au2506 entry filled in
    // below is therefore a different one and has to survive.
    contract->isMain = true;
    chartMenu->contract = contract;
    auto settings = std::make_shared<KLineLocalSettings>();
    settings->kLineMap["au2506_main"]["1m"] = std::vector<TimeLineBody>(2);
    settings->kLineMap["au2506"]["1m"] = std::vector<TimeLineBody>(1);
    // The times start at a value other than zero, so the reset to 0 can be told from a time that
    // was never set.
    settings->klineUpdateTimeMap["au2506_main"] = 1.8e9;
    settings->timeLineMap["au2506_main"][1] = std::nullopt;
    settings->timeLineUpdateTimeMap["au2506_main"] = 1.8e9;
    // The menu works on the global settings, so the test's own object is put there and taken out
    // again at the end, to keep it from later tests.
    Global::lineSettings() = settings;

    showDetails<KlineVC>();
    open(ui::DrawerSide::right);
    tapMenu("清除当前K线缓存");
    // at() throws for a missing key, so this also shows that the entry stays in the map and only
    // its contents are dropped.
    EXPECT_TRUE(settings->kLineMap.at("au2506_main").empty());
    EXPECT_EQ(settings->klineUpdateTimeMap.at("au2506_main"), 0);
    EXPECT_EQ(settings->kLineMap.at("au2506").size(), 1u);
    // The time line data of the same contract is under the same key but in maps of its own, which
    // this item leaves alone.
    EXPECT_EQ(settings->timeLineMap.at("au2506_main").size(), 1u);
    EXPECT_EQ(settings->timeLineUpdateTimeMap.at("au2506_main"), 1.8e9);
    Global::lineSettings() = nullptr;
}

TEST_F(DrawersTest, DrawingItemsToggleTheShownChartOnlyWithALogin) {
    build();
    // A reference to the recorder's list, so every later tap shows up in it without fetching it
    // again.
    const auto& toggled = chartMenu->klineToggles;
    auto kline = showDetails<KlineVC>();
    open(ui::DrawerSide::right);
    tapMenu("画线止损止盈");
    fc::testing::advance(1s, 16ms);
    EXPECT_TRUE(toggled.empty());
    // For the drawing items the drawer presents the login screen itself, unlike the items that
    // open a screen, where the centre stack does.
    EXPECT_TRUE(dynamic_cast<LoginVC*>(right->presentedScreen().get()));
    right->dismiss(false);
    processUntilIdle();

    logInAs("T0KEN-1");
    const std::vector<std::pair<const char*, DrawLineType>> items{
        {"画线预警", DrawLineType::warning},
        {"画线止损止盈", DrawLineType::stopLoss},
        {"画线分析", DrawLineType::analysisLine},
        {"画线下单", DrawLineType::conditionOrder}};
    for (const auto& [title, type] : items) {
        open(ui::DrawerSide::right);
        tapMenu(title);
        ASSERT_FALSE(toggled.empty()) << title;
        // Both halves count: the toggle must reach the page selected in the detail, and with the
        // type that belongs to the title tapped.
        EXPECT_EQ(toggled.back(), (std::pair<ui::Screen*, DrawLineType>{kline.get(), type}));
    }
    // Four taps, four toggles: no item fires twice, and the tap without a login is not made up for
    // later.
    EXPECT_EQ(toggled.size(), items.size());
}

// The menu's marks fed by the client's own providers from the demo broker in-process: a fresh
// demo account has unread messages, and the broker's order records reach the order lists.
class DrawersDemoBrokerTest : public DrawersTest {
protected:
    // Logs in first, then replaces the fixture's unconnected providers with ones on the live
    // channel. That has to be done before build(), which passes on whatever the members hold then.
    void SetUp() override {
        DrawersTest::SetUp();
        demo.chooseAccount();
        const auto account = demo.engine().demoAccounts()[0];
        const auto login = fc::testing::loginWithCaptcha(account.loginName, account.password);
        ASSERT_TRUE(login && login->errorCode == 0);
        const TradeChannel channel{liveHub.get(), &liveTrade};
        stops = StopLossDataProvider::create(stopLossConfig(), channel);
        conditions = ConditionOrdersProvider::create(conditionOrdersConfig(), channel);
        messages = UserMessageProvider::create(platform::MainLoop::shared());
        // The two order providers get the channel when they are created; the message provider does
        // not and has to be registered with the dispatcher here.
        liveHub->addResponseHandler(TradeCode::userMessages, messages);
        // Connected last, when the handler above is in place, so no message can arrive before it.
        liveTrade.connectIfNeeded();
        ASSERT_TRUE(fc::testing::waitUntil([&] { return liveTrade.isConnected(); }));
    }
    void TearDown() override {
        // The dispatcher was built on the sockets and on quoteCache, so it goes before the base
        // fixtures take down their part.
        liveHub.reset();
        DrawersTest::TearDown();
    }

    fc::testing::DemoBrokerThread& demo = startBroker();
    // The address is given as a function because the members are constructed before SetUp()
    // chooses the account it depends on.
    Socket liveMarket{[] { return Env::marketSocketURL(); }, SocketType::market,
                      platform::MainLoop::shared()};
    Socket liveTrade{[] { return Env::tradeSocketURL(); }, SocketType::trade,
                     platform::MainLoop::shared()};
    // Declared after both sockets because it is built on them; members are destroyed in reverse
    // order, so it could not outlive them either.
    std::unique_ptr<DataDispatcher> liveHub = std::make_unique<DataDispatcher>(
        liveMarket, liveTrade, platform::MainLoop::shared(), quoteCache);
};

TEST_F(DrawersDemoBrokerTest, TheMessageAndStopLossMarksLightUpForAFreshDemoAccount) {
    messages->loginSucceeded();
    stops->query();
    conditions->query();
    // The queries are answered over the network, so the test waits for the count before it builds
    // the menu, which must then show the dot on opening.
    ASSERT_TRUE(fc::testing::waitUntil([&] { return messages->unread() > 0; }));
    build();
    open(ui::DrawerSide::right);
    EXPECT_TRUE(right->isRedDotShown(MainMenu::msgCenter));

    // A message the back office sends while the menu is open raises the count.
    const auto before = messages->unread();
    demo->addMessage(*demo.engine().userIdOf("demo1"), "测试", "内容");
    ASSERT_TRUE(fc::testing::waitUntil([&] { return messages->unread() == before + 1; }));
    EXPECT_TRUE(right->isRedDotShown(MainMenu::msgCenter));

    // A stop-loss order made through the client's call reaches the client's list; it protects
    // a lot bought first.
    struct Answers : ResponseHandler {
        // Counts the replies to placed orders, so the test knows when the purchase below has been
        // answered.
        int count = 0;
        void handle(const std::shared_ptr<const RspTrade>&) override { ++count; }
    };
    auto answers = std::make_shared<Answers>();
    liveHub->addResponseHandler(TradeCode::placeOrder, answers);
    ASSERT_TRUE(liveTrade.sendTradeRequest(makeTradeRequest(
        TradeCode::placeOrder, PlaceOrderPayload("rb2702", Direction::buy, OpenOffset::open, "0", 1,
                                                 PriceType::marketPrice, 0, 0, 0))));
    // The stop-loss order needs the lot to exist, so it is sent only after the purchase has its
    // reply.
    ASSERT_TRUE(fc::testing::waitUntil([&] { return answers->count == 1; }));
    const auto* rb = demo.engine().reference().contract("rb2702");
    // Uses the broker's own clock, cut to whole seconds, so the price read is the one its market
    // has at that moment.
    const auto tick =
        demo.engine().market().tick(*rb, floor<std::chrono::seconds>(demo.engine().now()));
    // Both prices are cut to whole numbers, the second 100 below the first: a last price of 3512.6
    // gives "3512" and "3412". The distance keeps the order waiting instead of triggering at once,
    // which the last check relies on.
    createStopLoss("rb2702", Direction::buy, std::to_string(int(tick.last)),
                   TradeTimeCondition::tradingDay, std::to_string(int(tick.last) - 100), "0", 1,
                   std::nullopt);
    ASSERT_TRUE(fc::testing::waitUntil([&] { return stops->orders().size() == 1; }));
    processUntilIdle();
    // It waits for its price, so the menu marks it.
    EXPECT_TRUE(right->isRedDotShown(MainMenu::stopLossOrder));
    fc::testing::savePicture("drawer-right-demo-broker", window.widget());
}

}  // namespace
}  // namespace fc
