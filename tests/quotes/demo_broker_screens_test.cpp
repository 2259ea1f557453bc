// The home list, the search and the market-depth page against the demo broker in this process:
// the code tables, the watchlist and the quotes come over real HTTP and WebSocket connections
// from the broker's simulated market.

#include <QtWidgets/qscrollbar.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "base/json_codec.h"
#include "broker/demo_broker.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "model/watchlist_model.h"
#include "net/api.h"
#include "net/broker_fixture.h"
#include "net/data_dispatcher.h"
#include "net/http.h"
#include "net/liveness.h"
#include "net/network_monitor.h"
#include "net/response.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "quotes/contract_search_vc.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/handicap_content.h"
#include "quotes/handicap_vc.h"
#include "quotes/watchlist_change.h"
#include "shell/app_context.h"
#include "shell/layer_rotation.h"
#include "shell/nav_action_behavior.h"
#include "shell/nav_view_state_behavior.h"
#include "shell/utils.h"
#include "store/settings_tables.h"
#include "support/captcha_reader.h"
#include "support/demo_broker_thread.h"
#include "support/link_proxy.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::DemoBrokerThread;
using fc::testing::Driver;
using fc::testing::processUntilIdle;

struct CaptchaAnswer {
    std::string imageId;
    std::string imageCode;
    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("imageId", &CaptchaAnswer::imageId),
                      flex("imageCode", &CaptchaAnswer::imageCode));
    }
};

struct BatchSpy;

class DemoScreensTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        socketsFollowEnv = true;
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        broker.chooseAccount();
        ShellEnv::router().registerRoute<routes::Login>(
            [](const auto&) { return ui::Screen::make<LoginStub>(); });
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        stack.reset();
        ScreenFixture::TearDown();
    }

    static bool until(const std::function<bool()>& done) { return untilWithClock(done); }
    // The broker's market moves on and sends a quote frame of every subscribed contract.
    void marketMoves() { broker->advance(1s); }

    // Loads the code tables as the reload button does.
    void loadCodeTables(DrawerCenterVC& home) {
        home.selectExchange(ExchangeModel::mainContracts());
        home.updateContracts();
        processUntilIdle();
        ASSERT_TRUE(until([&] { return !home.ds().empty(); }));
    }

    // Logs the first demo user in as the login form does: a captcha, then the login with the
    // code read from its picture.
    // Posts an operation of the application server; its answer, when one came.
    static std::optional<HttpResponse> call(API api, boost::json::object parameters,
                                            bool withToken = false) {
        std::optional<HttpResponse> answer;
        Http::requestAPI(api, HttpMethod::post, std::move(parameters), ParameterEncoding::json,
                         withToken, [&](HttpResponse r) { answer = std::move(r); });
        EXPECT_TRUE(until([&] { return answer.has_value(); }));
        return answer;
    }

    void logIn() {
        const auto demo = broker->engine().demoAccounts().at(0);
        auto captchaAnswer = call(API::captcha, {});
        ASSERT_TRUE(captchaAnswer);
        auto captcha = decodeResponse<CaptchaAnswer>(*captchaAnswer);
        ASSERT_TRUE(captcha && captcha->data);
        auto loginAnswer = call(
            API::login, {{"loginName", demo.loginName},
                         {"loginSource", "APP"},
                         {"password", demo.password},
                         {"imageId", captcha->data->imageId},
                         {"imageCode", broker::testing::readCaptcha(captcha->data->imageCode)}});
        ASSERT_TRUE(loginAnswer);
        auto login = decodeResponse<UserInfo>(*loginAnswer);
        ASSERT_TRUE(login && login->errorCode == 0 && login->data);
        Env::setUserInfo(std::make_shared<UserInfo>(*login->data));
    }

    std::set<std::string> subscribedAtTheBroker() { return broker->transport().subscriptions(); }

    std::pair<std::shared_ptr<HandicapVC>, std::shared_ptr<BatchSpy>> openDealTape();

    // The home list at the root of the centre stack, as the drawer holds it.
    std::shared_ptr<DrawerCenterVC> homeInStack() {
        auto home = ui::Screen::make<DrawerCenterVC>(context());
        stack = ui::Screen::make<ui::NavigationController>(home);
        window.setRootScreen(stack);
        window.show();
        processUntilIdle();
        return home;
    }
    // The market link from here on through `path`, a relay the test can lose.
    static void routeMarket(const fc::testing::LinkProxy& path) {
        auto routed = std::make_shared<AccountModel>(*Env::account());
        routed->config->quote.websocket = path.wsBase();
        Env::setAccount(routed);
    }
    // The board with its code tables over a connected market link; its first contract once the
    // broker has its subscription (empty when it does not come).
    std::string boardSubscribed(DrawerCenterVC& home) {
        loadCodeTables(home);
        if (!until([&] { return market.isConnected(); })) return {};
        const auto first = home.ds()[0]->contract->contractCode;
        if (!until([&] { return subscribedAtTheBroker().count(first) == 1; })) return {};
        return first;
    }
    static std::set<std::string> listCodes(const DrawerCenterVC& home) {
        std::set<std::string> codes;
        for (const auto& [code, count] : home.subscribedCodes()) codes.insert(code);
        return codes;
    }
    void longPress(DrawerCenterVC& home, int row) {
        QRect r = home.tableView()->visualRect(home.listModel()->index(row));
        Driver(window.widget()).longPress(home.tableView()->viewport(), 600ms, r.center());
        processUntilIdle();
    }
    void tapBar(DrawerCenterVC& home, NavButtonType type) {
        Driver(window.widget()).tap(home.btnsNav()->btns().at(type));
        processUntilIdle();
    }
    static bool reloading() { return ui::HUD::shared().loadingOverlay("contracts") != nullptr; }

    struct LoginStub : ui::Screen {};

    DemoBrokerThread broker;
    std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(DemoScreensTest, TheReloadButtonLoadsTheTablesBehindABlockingOverlayAndRowsQuoteLive) {
    auto home = ui::Screen::make<DrawerCenterVC>(context());
    window.setRootScreen(home);
    processUntilIdle();
    home->selectExchange(ExchangeModel::mainContracts());
    EXPECT_TRUE(home->ds().empty());  // no code tables yet

    home->updateContracts();
    processUntilIdle();
    auto* overlay = ui::HUD::shared().loadingOverlay("contracts");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));  // blocks touches
    ASSERT_TRUE(until([&] { return !home->ds().empty(); }));
    EXPECT_TRUE(until([&] { return ui::HUD::shared().loadingOverlay("contracts") == nullptr; }));
    // One main contract of every product, each row showing its contract's name.
    std::set<std::string> products;
    for (const auto& row : home->ds()) {
        EXPECT_TRUE(row->contract->isMain);
        EXPECT_FALSE(row->isMainSeriel);
        products.insert(row->contract->productCode);
    }
    EXPECT_EQ(products.size(), home->ds().size());

    // The rows on screen, and only those, are subscribed at the broker.
    std::set<std::string> onScreen;
    for (const auto& [code, count] : home->subscribedCodes()) onScreen.insert(code);
    ASSERT_FALSE(onScreen.empty());
    EXPECT_LT(onScreen.size(), home->ds().size());
    ASSERT_TRUE(until([&] { return subscribedAtTheBroker() == onScreen; }));

    marketMoves();
    ASSERT_TRUE(until([&] { return home->ds()[0]->quote.has_value(); }));
    auto content = contractRowContent(*home->ds()[0], home->title1(), home->title2(), quoteCache);
    EXPECT_NE(content.texts[1], "--");
    EXPECT_THAT(content.colors[1], ::testing::AnyOf("c.rise", "c.fall", "c.flat"));
    // A row further down has no quote until it is scrolled on screen.
    const auto lastCode = home->ds().back()->contract->contractCode;
    EXPECT_FALSE(onScreen.count(lastCode));
    home->tableView()->verticalScrollBar()->setValue(
        home->tableView()->verticalScrollBar()->maximum());
    processUntilIdle();
    ASSERT_TRUE(until([&] { return subscribedAtTheBroker().count(lastCode) == 1; }));
    EXPECT_FALSE(subscribedAtTheBroker().count(home->ds()[0]->contract->contractCode));
    marketMoves();
    EXPECT_TRUE(until([&] { return home->ds().back()->quote.has_value(); }));
}

TEST_F(DemoScreensTest, AnExchangeAndTheWatchlistOfALoggedInUserShowLiveRows) {
    auto home = ui::Screen::make<DrawerCenterVC>(context());
    window.setRootScreen(home);
    processUntilIdle();
    loadCodeTables(*home);

    std::shared_ptr<const ExchangeModel> shfe;
    for (const auto& exchange : ExchangeModel::all(db))
        if (exchange->exchangeCode == "SHFE") shfe = exchange;
    ASSERT_NE(shfe, nullptr);
    home->selectExchange(shfe);
    processUntilIdle();
    ASSERT_GT(home->ds().size(), 3u);
    EXPECT_TRUE(home->ds()[0]->isMainSeriel);  // each product opens with its main series
    ASSERT_TRUE(until([&] {
        std::set<std::string> codes;
        for (const auto& [code, count] : home->subscribedCodes()) codes.insert(code);
        return !codes.empty() && subscribedAtTheBroker() == codes;
    }));
    marketMoves();
    ASSERT_TRUE(until([&] { return home->ds()[0]->quote && home->ds()[1]->quote; }));
    processUntilIdle();
    fc::testing::savePicture("quotes-demo-home-exchange", window.widget());
    // Live rows in their rise and fall colours stay readable.
    expectReadable();

    // A demo user's watchlist comes from the broker. The entry is made under the contract's
    // record id, the key under which the client finds a watchlist entry's contract.
    logIn();
    const auto picked = home->ds()[1]->contract;
    auto added = call(API::addWatchlist,
                      {{"contractId", picked->contractId}, {"isMainConnection", 0}}, true);
    ASSERT_TRUE(added);
    home->selectExchange(ExchangeModel::watchlist());
    ASSERT_TRUE(until([&] { return home->ds().size() == 1; }));
    EXPECT_EQ(home->ds()[0]->contract->contractCode, picked->contractCode);
    EXPECT_FALSE(home->ds()[0]->isMainSeriel);
    ASSERT_TRUE(until([&] { return subscribedAtTheBroker().count(picked->contractCode) == 1; }));
    marketMoves();
    ASSERT_TRUE(until([&] { return home->ds()[0]->quote.has_value(); }));
    processUntilIdle();
    fc::testing::savePicture("quotes-demo-home-watchlist", window.widget());
}

struct Host : ui::Screen {};

// Keeps the last quote of every batch it is given, and every quote.
struct BatchSpy : DataReceiver {
    std::optional<RspQuote> last;
    std::vector<RspQuote> all;
    void didReceiveQuotes(const std::vector<RspQuote>& quotes) override {
        if (!quotes.empty()) last = quotes.back();
        all.insert(all.end(), quotes.begin(), quotes.end());
    }
};

TEST_F(DemoScreensTest, SearchFindsTheBrokersContractsAndTheStarReachesItsWatchlist) {
    auto home = ui::Screen::make<DrawerCenterVC>(context());
    window.setRootScreen(home);
    processUntilIdle();
    loadCodeTables(*home);
    logIn();

    auto host = ui::Screen::make<Host>();
    window.setRootScreen(host);
    auto search = ui::Screen::make<ContractSearchVC>(context());
    std::vector<std::string> picked;
    search->pickCompletion = [&](const auto& model) {
        picked.push_back(model->contract->contractCode);
    };
    host->present(search, false);
    processUntilIdle();
    auto codes = [&] {
        std::vector<std::string> out;
        for (const auto& m : search->dataProvidor().filteredContracts())
            out.push_back(m->contract->contractCode);
        return out;
    };
    auto type = [&](const QString& text) {
        search->navView()->searchTextField()->clear();
        Driver(window.widget()).type(search->navView()->searchTextField(), text);
        processUntilIdle();
    };
    const auto everything = codes().size();
    EXPECT_GT(everything, 100u);
    type("CU27");  // the code, in any case
    ASSERT_FALSE(codes().empty());
    for (const auto& code : codes()) EXPECT_TRUE(code.starts_with("cu27")) << code;
    type("沪铜");  // the Chinese name
    EXPECT_EQ(codes().size(), 12u);
    type("hj");  // the initials of 沪金
    ASSERT_FALSE(codes().empty());
    for (const auto& code : codes()) EXPECT_TRUE(code.starts_with("au")) << code;
    search->navView()->toggleFilter0();  // "主力": the main contract alone
    EXPECT_EQ(codes().size(), 1u);
    search->navView()->toggleFilter0();
    fc::testing::savePicture("quotes-demo-search", window.widget());

    // The star: the broker accepts, then the star lights up.
    const auto first = codes().front();
    QRect r = search->tableView()->visualRect(search->listModel()->index(0));
    Driver(window.widget())
        .tap(search->tableView()->viewport(), QPoint(r.right() - 10, r.center().y()));
    ASSERT_TRUE(until([&] { return search->dataProvidor().filteredContracts()[0]->state; }));
    auto sent =
        broker->transport().requests("/appAdmin/traderUserSelfSelect/addTraderUserSelfContract");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find(first), std::string::npos);
    processUntilIdle();
    fc::testing::savePicture("quotes-demo-search-starred", window.widget());

    // A pick hands the row back once and closes the search.
    r = search->tableView()->visualRect(search->listModel()->index(1));
    Driver(window.widget()).tap(search->tableView()->viewport(), r.center());
    fc::testing::advance(1s);
    EXPECT_EQ(picked, std::vector<std::string>{codes().at(1)});
    EXPECT_EQ(host->presentedScreen(), nullptr);
}

TEST_F(DemoScreensTest, MarketDepthShowsTheBrokersQuoteFieldsDealsAndLevels) {
    auto home = ui::Screen::make<DrawerCenterVC>(context());
    window.setRootScreen(home);
    processUntilIdle();
    loadCodeTables(*home);
    auto row = home->ds().front();  // the main contract of the first product
    const auto code = row->contract->contractCode;
    ShellEnv::navigation().setCurrentContract(row);
    auto depth = ui::Screen::make<HandicapVC>(context());
    window.setRootScreen(depth);
    processUntilIdle();
    home.reset();
    ASSERT_TRUE(until([&] { return subscribedAtTheBroker() == std::set<std::string>{code}; }));

    // Several frames: the fields and levels show the last quote, the tape every deal.
    auto spy = std::make_shared<BatchSpy>();
    hub->subscribe(spy, {code}, true);
    for (int i = 0; i < 4; ++i) {
        marketMoves();
        ASSERT_TRUE(until([&] { return depth->fields()->cells()[4].value != "--"; }));
    }
    processUntilIdle();
    ASSERT_TRUE(spy->last);
    EXPECT_EQ(depth->fields()->cells(), handicapFields(*spy->last));
    fc::testing::savePicture("quotes-demo-depth-fields", window.widget());

    depth->switchSection(2);
    processUntilIdle();
    ASSERT_EQ(depth->levels()->rows().size(), 10u);  // five a side
    EXPECT_EQ(depth->levels()->rows()[4].title, "卖1");
    EXPECT_NE(depth->levels()->rows()[4].price, "--");
    EXPECT_NE(depth->levels()->rows()[5].price, "--");
    fc::testing::savePicture("quotes-demo-depth-levels", window.widget());

    depth->switchSection(1);
    processUntilIdle();
    // Every frame adds its deal under the earlier ones, oldest first.
    auto dealsShown = [&] {
        std::size_t n = 0;
        for (const auto& row : depth->deals()->rowTexts()) n += !row[0].isEmpty();
        return n;
    };
    for (std::size_t i = 1; i <= 4; ++i) {
        marketMoves();
        ASSERT_TRUE(until([&] { return dealsShown() >= i; })) << dealsShown();
    }
    auto tape = depth->deals()->rowTexts();
    EXPECT_LT(tape[0][0], tape[3][0]);
    processUntilIdle();
    fc::testing::savePicture("quotes-demo-depth-deals", window.widget());
}

TEST_F(DemoScreensTest, BarButtonsActAgainOnceTheRowMenuIsClosedOrUsed) {
    auto home = homeInStack();
    loadCodeTables(*home);
    logIn();
    int searches = 0;
    ShellEnv::router().registerRoute<routes::ContractSearch>([&](const auto&) {
        ++searches;
        return ui::Screen::make<Host>();
    });
    int trades = 0;
    home->showTrade = [&](const auto&) { ++trades; };
    auto closeSearch = [&] {
        fc::testing::advance(1s);  // the search has slid in
        ASSERT_NE(home->presentedScreen(), nullptr);
        home->dismiss(false);
        processUntilIdle();
    };

    // With the menu open a button only closes it; the next tap acts.
    longPress(*home, 0);
    ASSERT_TRUE(home->menu() && home->menu()->isVisible());
    tapBar(*home, NavButtonType::search);
    EXPECT_FALSE(home->menu()->isVisible());
    EXPECT_EQ(searches, 0);
    tapBar(*home, NavButtonType::search);
    EXPECT_EQ(searches, 1);
    closeSearch();

    // A used menu leaves the buttons working too.
    longPress(*home, 1);
    Driver(window.widget()).tap(home->menu()->btns()[1]);  // "下单"
    processUntilIdle();
    EXPECT_EQ(trades, 1);
    tapBar(*home, NavButtonType::search);
    EXPECT_EQ(searches, 2);
    closeSearch();
    tapBar(*home, NavButtonType::reload);
    EXPECT_TRUE(reloading());
    EXPECT_TRUE(until([&] { return !reloading(); }));
}

TEST_F(DemoScreensTest, RowMenuActionsOfALoggedOutUserOpenTheLoginInstead) {
    auto home = homeInStack();
    loadCodeTables(*home);
    int trades = 0;
    home->showTrade = [&](const auto&) { ++trades; };
    for (const char* action : {"加入自选", "下单"}) {
        longPress(*home, 2);
        ASSERT_NE(home->menu(), nullptr);
        QPushButton* button = nullptr;
        for (const auto& b : home->menu()->btns())
            if (b->text() == QString(action)) button = b;
        ASSERT_NE(button, nullptr) << action;
        Driver(window.widget()).tap(button);
        fc::testing::advance(1s);
        EXPECT_NE(dynamic_cast<LoginStub*>(home->presentedScreen().get()), nullptr) << action;
        if (home->presentedScreen()) home->dismiss(false);
        processUntilIdle();
    }
    platform::MainLoop::shared().runFor(100ms);  // a request sent would have arrived by now
    EXPECT_EQ(trades, 0);
    EXPECT_TRUE(broker->transport()
                    .requests("/appAdmin/traderUserSelfSelect/addTraderUserSelfContract")
                    .empty());
    EXPECT_EQ(Driver(window.widget()).byText("登录已失效，请重新登录"), nullptr);
}

TEST_F(DemoScreensTest, TheHomeListQuotesLiveAgainAfterTheMarketDepthPageAndALogin) {
    auto home = homeInStack();
    loadCodeTables(*home);
    // Every row on screen is subscribed at the broker and the first row takes the next quote,
    // without any scroll.
    auto rowsMove = [&] {
        const auto codes = listCodes(*home);
        if (codes.empty()) return false;
        if (!until([&] {
                auto at = subscribedAtTheBroker();
                return std::includes(at.begin(), at.end(), codes.begin(), codes.end());
            }))
            return false;
        const auto& first = home->ds()[0];
        const std::string before = first->quote ? first->quote->time : std::string();
        marketMoves();
        return until([&] { return first->quote && first->quote->time != before; });
    };
    ASSERT_TRUE(rowsMove());

    // A round trip to the market-depth page of the first row (the detail's first tab).
    ShellEnv::router().registerRoute<routes::ContractDetail>(
        [this](const auto&) { return ui::Screen::make<HandicapVC>(context()); });
    QRect r = home->tableView()->visualRect(home->listModel()->index(0));
    Driver(window.widget()).tap(home->tableView()->viewport(), r.center());
    fc::testing::advance(1s);
    ASSERT_NE(dynamic_cast<HandicapVC*>(stack->top()), nullptr);
    stack->pop(true);
    fc::testing::advance(1s);
    ASSERT_EQ(stack->top(), home.get());
    EXPECT_TRUE(rowsMove());

    // A login screen over the list, closed after the login.
    home->present(ui::Screen::make<LoginStub>(), true);
    fc::testing::advance(1s);
    logIn();
    home->dismiss(true);
    fc::testing::advance(1s);
    EXPECT_TRUE(rowsMove());
}

TEST_F(DemoScreensTest, TheMarketDepthPageIsSubscribedOnlyWhileInView) {
    auto home = homeInStack();
    loadCodeTables(*home);
    auto row = home->ds().back();  // not on screen in the list
    const auto code = row->contract->contractCode;
    ASSERT_FALSE(listCodes(*home).count(code));
    ShellEnv::navigation().setCurrentContract(row);
    auto depth = ui::Screen::make<HandicapVC>(context());
    stack->push(depth, false);
    processUntilIdle();
    EXPECT_TRUE(until([&] { return subscribedAtTheBroker() == std::set<std::string>{code}; }));

    stack->push(ui::Screen::make<Host>(), false);  // a screen over it
    processUntilIdle();
    EXPECT_TRUE(until([&] { return subscribedAtTheBroker().empty(); }));
    stack->pop(false);
    processUntilIdle();
    EXPECT_TRUE(until([&] { return subscribedAtTheBroker() == std::set<std::string>{code}; }));

    stack->pop(false);  // closed: the list's rows only
    processUntilIdle();
    EXPECT_TRUE(until([&] { return subscribedAtTheBroker() == listCodes(*home); }));
    EXPECT_FALSE(subscribedAtTheBroker().count(code));
    EXPECT_EQ(hub->wantedCodes(), listCodes(*home));
}

// The market-depth page of the first contract of the home list on its deal tape, and a spy that
// sees the same batches as the page.
std::pair<std::shared_ptr<HandicapVC>, std::shared_ptr<BatchSpy>> DemoScreensTest::openDealTape() {
    auto home = homeInStack();
    loadCodeTables(*home);
    auto row = home->ds().front();
    ShellEnv::navigation().setCurrentContract(row);
    auto depth = ui::Screen::make<HandicapVC>(context());
    stack->push(depth, false);
    auto spy = std::make_shared<BatchSpy>();
    hub->subscribe(spy, {row->contract->contractCode}, true);
    processUntilIdle();
    depth->switchSection(1);
    processUntilIdle();
    return {depth, spy};
}

TEST_F(DemoScreensTest, TheDealTapeShowsEachRiseOfTheVolumeWithTheLotsItRose) {
    auto [depth, spy] = openDealTape();
    // A frame every half second: the market's volume moves once a second.
    for (int i = 0; i < 8; ++i) {
        const auto seen = spy->all.size();
        broker->advance(500ms);
        ASSERT_TRUE(until([&] { return spy->all.size() > seen; }));
    }
    processUntilIdle();

    // Quotes pushed within one second of the market repeat its volume: no deal. A deal row for
    // every rise, with the lots of the rise, oldest first.
    std::vector<QString> rises;
    for (std::size_t k = 1; k < spy->all.size(); ++k)
        if (spy->all[k].ts > spy->all[k - 1].ts)
            rises.push_back(QString::number(spy->all[k].ts - spy->all[k - 1].ts));
    std::vector<QString> shown;
    for (const auto& r : depth->deals()->rowTexts())
        if (!r[0].isEmpty()) shown.push_back(r[2]);
    ASSERT_FALSE(rises.empty());
    ASSERT_LT(rises.size(), spy->all.size() - 1);  // some quotes were no deal
    EXPECT_EQ(shown, std::vector<QString>(rises.end() - static_cast<std::ptrdiff_t>(
                                                            std::min(rises.size(), shown.size())),
                                          rises.end()));
    EXPECT_EQ(shown.size(), std::min(rises.size(), depth->deals()->itemsCount()));
    hub->unsubscribe(spy);
}

// The market link goes while the deal tape is open: shown again meanwhile, the tape keeps its
// deals in the outage look; once the link is back the deals from before are there with the new
// ones.
TEST_F(DemoScreensTest, TheDealTapeKeepsItsDealsThroughAMarketOutage) {
    auto [depth, spy] = openDealTape();
    auto deals = [&] {
        std::vector<std::array<QString, 4>> shown;
        for (const auto& r : depth->deals()->rowTexts())
            if (!r[0].isEmpty()) shown.push_back(r);
        return shown;
    };
    // Half a second of the market at a time, each frame heard before the next: a market moved
    // faster than the app hears it brings more deals than the tape keeps.
    const auto step = [&] {
        const auto seen = spy->all.size();
        broker->advance(500ms);
        return until([&] { return spy->all.size() > seen; });
    };
    for (int i = 0; i < 20 && deals().empty(); ++i) ASSERT_TRUE(step());
    processUntilIdle();
    const auto before = deals();
    ASSERT_FALSE(before.empty());

    broker.stop();
    ASSERT_TRUE(until([&] { return !market.isConnected(); }));
    stack->push(ui::Screen::make<Host>(), false);  // a screen over the page, then back
    processUntilIdle();
    stack->pop(false);
    processUntilIdle();
    EXPECT_EQ(deals(), before);
    const QColor outage = ui::namedQColor(kOutageColor);
    const auto colours = depth->deals()->rowColors();
    for (std::size_t r = 0; r < before.size(); ++r)
        for (const QColor& colour : colours.at(r)) EXPECT_EQ(colour, outage) << "row " << r;
    fc::testing::savePicture("quotes-demo-depth-deals-outage", window.widget());

    broker.restart();
    market.tryReconnect();
    ASSERT_TRUE(until([&] { return market.isConnected(); }));
    // The market moves once the page has subscribed again.
    const auto code = ShellEnv::navigation().currentContract()->contract->contractCode;
    ASSERT_TRUE(until([&] { return broker->transport().subscriptions().contains(code); }));
    const auto shownAs = [](const HandicapDealRow& d) {
        return std::array<QString, 4>{
            QString::fromStdString(d.time), QString::fromStdString(d.price),
            QString::fromStdString(d.volume), QString::fromStdString(d.type)};
    };
    const auto newest = [&] {
        const auto last = handicapDeals(&quoteCache.handicaps.at(code), 1);
        return last.empty() ? std::array<QString, 4>{} : shownAs(last.back());
    };
    for (int i = 0; i < 20 && newest() == before.back(); ++i) ASSERT_TRUE(step());
    ASSERT_TRUE(until([&] { return deals().back() == newest(); }));
    // The deals from before are there, the new ones after them (a burst of new ones may have
    // moved the old ones up past the rows: the tape's queue is read whole).
    const auto tape = handicapDeals(&quoteCache.handicaps.at(code), 100);
    auto kept = tape.end();
    for (auto it = tape.begin(); it != tape.end(); ++it)
        if (shownAs(*it) == before.back()) kept = it;
    ASSERT_NE(kept, tape.end()) << "the deals from before the outage are gone";
    EXPECT_NE(kept + 1, tape.end());
    const auto older = std::min<std::ptrdiff_t>(kept - tape.begin(),
                                                static_cast<std::ptrdiff_t>(before.size()) - 1);
    for (std::ptrdiff_t k = 1; k <= older; ++k)
        EXPECT_EQ(shownAs(*(kept - k)), before[before.size() - 1 - static_cast<std::size_t>(k)]);
    const auto after = deals();
    EXPECT_EQ(after.back(), shownAs(tape.back()));
    EXPECT_NE(depth->deals()->rowColors().at(after.size() - 1)[0], outage);
    hub->unsubscribe(spy);
}

// After a gap the page did not hear (a screen over it, the market link lost while the market
// moved on), each deal it adds is the rise between two quotes it heard after the gap: none is the
// volume of the whole gap.
TEST_F(DemoScreensTest, AfterAGapTheDealTapeAddsOnlyTheDealsOfQuotesItHeard) {
    fc::testing::LinkProxy path(broker->transport().port());
    routeMarket(path);
    auto [depth, spy] = openDealTape();
    const auto code = ShellEnv::navigation().currentContract()->contract->contractCode;
    const auto step = [&] {
        const auto seen = spy->all.size();
        broker->advance(500ms);
        return until([&] { return spy->all.size() > seen; });
    };
    const auto queued = [&] {
        auto tape = quoteCache.handicaps.find(code);
        return tape == quoteCache.handicaps.end() ? std::vector<HandicapDealRow>{}
                                                  : handicapDeals(&tape->second, 100);
    };
    for (int i = 0; i < 20 && queued().empty(); ++i) ASSERT_TRUE(step());

    enum class Gap { covered, linkLost };
    for (const Gap gap : {Gap::covered, Gap::linkLost}) {
        SCOPED_TRACE(gap == Gap::covered ? "covered" : "link lost");
        if (gap == Gap::covered) {
            stack->push(ui::Screen::make<Host>(), false);
            processUntilIdle();
            for (int i = 0; i < 6; ++i) ASSERT_TRUE(step());
            stack->pop(false);
        } else {
            path.setDown(true);
            ASSERT_TRUE(until([&] { return !market.isConnected(); }));
            broker->advance(30s);
            path.setDown(false);
            ASSERT_TRUE(until(
                [&] { return market.isConnected() && subscribedAtTheBroker().contains(code); }));
        }
        processUntilIdle();
        const std::size_t from = spy->all.size(), before = queued().size();
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(step());
        processUntilIdle();
        std::vector<std::string> rises;
        for (std::size_t k = from + 1; k < spy->all.size(); ++k)
            if (spy->all[k].ts > spy->all[k - 1].ts)
                rises.push_back(std::to_string(spy->all[k].ts - spy->all[k - 1].ts));
        std::vector<std::string> added;
        const auto tape = queued();
        for (std::size_t k = before; k < tape.size(); ++k) added.push_back(tape[k].volume);
        ASSERT_FALSE(rises.empty());
        EXPECT_EQ(added, rises);
    }
    hub->unsubscribe(spy);
}

TEST_F(DemoScreensTest, OnAClosedMarketTheDealTapeStaysEmpty) {
    DemoBrokerThread closed(DemoBrokerThread::defaults(fc::testing::kDemoClosedMarket));
    closed.chooseAccount();  // before anything connects
    auto [depth, spy] = openDealTape();
    // A closed market sends the standing quote once.
    closed->advance(1s);
    ASSERT_TRUE(until([&] { return !spy->all.empty(); }));
    processUntilIdle();
    EXPECT_NE(depth->fields()->cells()[4].value, "--");  // the quote did come
    // The same quote again (a server that repeats itself) is no deal either.
    for (int i = 0; i < 4; ++i) {
        depth->didReceiveQuotes({spy->all.front()});
        processUntilIdle();
    }
    for (const auto& r : depth->deals()->rowTexts()) EXPECT_TRUE(r[0].isEmpty());
    fc::testing::savePicture("quotes-demo-depth-deals-closed", window.widget());
    hub->unsubscribe(spy);
    window.setRootScreen(nullptr);
    stack.reset();
    hub.reset();  // off this broker before it goes
}

TEST_F(DemoScreensTest, TheReloadButtonTurnsWhileItsReloadRunsAndAGoneBrokerShowsAsDisconnected) {
    auto home = homeInStack();
    loadCodeTables(*home);
    NavButton* reload = home->btnsNav()->btns().at(NavButtonType::reload);
    tapBar(*home, NavButtonType::reload);
    EXPECT_TRUE(LayerRotation::isAnimating(reload));
    ASSERT_TRUE(until([&] { return !reloading(); }));
    EXPECT_FALSE(LayerRotation::isAnimating(reload));
    EXPECT_EQ(LayerRotation::presentedAngle(reload), 0.0);

    // The broker goes away: the reload fails, the button stands still and the bar shows the
    // broken connection.
    ASSERT_TRUE(until([&] { return market.isConnected(); }));
    broker.stop();
    tapBar(*home, NavButtonType::reload);
    ASSERT_TRUE(until([&] { return !reloading(); }));
    EXPECT_FALSE(LayerRotation::isAnimating(reload));
    auto* state = home->btnsNav()->stateBeahvior();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(until([&] { return state->socketState() == NavBadgeState::disconnect; }));
    EXPECT_FALSE(LayerRotation::isAnimating(reload));
    // The failure is told in the app's words, with nothing of the socket library's.
    const auto shown = driver().shownTexts();
    EXPECT_TRUE(shown.contains("未能连接到服务器")) << shown.join(" | ").toStdString();
    for (const auto& text : shown) EXPECT_FALSE(text.contains("connect")) << text.toStdString();
    fc::testing::advance(500ms);  // the loading overlay has faded out under the toast
    fc::testing::savePicture("quotes-demo-home-broker-gone", window.widget());
}

// Over a minute without the broker, long after the socket's first three tries, while nobody taps
// anything: the broker goes down and listens again on its port, or the path to it lets nothing
// through while TCP stays up (a frozen broker). Within 10 s of the broker answering again the
// board is connected, subscribed again and live.
TEST_F(DemoScreensTest, AfterABrokerOutageTheBoardComesBackLiveOnItsOwn) {
    // The app's watcher runs, on a network whose interfaces are up.
    platform::Reachability::shared().setOverride(platform::ReachabilityStatus::reachableCellular);
    context().network().startListening();
    // The stalled path is a relay in front of the broker, which the board reaches through it then.
    fc::testing::LinkProxy path(broker->transport().port());
    enum class Outage { down, stalled };
    for (const auto outage : {Outage::down, Outage::stalled}) {
        SCOPED_TRACE(outage == Outage::down ? "down" : "stalled");
        if (outage == Outage::stalled) {
            market.disconnect(true);
            routeMarket(path);
        }
        auto home = homeInStack();
        const auto first = boardSubscribed(*home);
        ASSERT_FALSE(first.empty());
        auto priceColor = [&] {
            return contractRowContent(*home->ds()[0], home->title1(), home->title2(), quoteCache,
                                      home->rowsFigure())
                .colors[1];
        };
        // A price that moved away from the settlement, so its colour says rise or fall.
        ASSERT_TRUE(until([&] {
            marketMoves();
            return priceColor() != "c.flat";
        }));

        // The broker goes: the kept price is no live one. A server that is gone is found so by
        // the probes; a frozen one still takes connections.
        if (outage == Outage::down) {
            broker.stop();
        } else {
            path.setStalled(true);
        }
        // A stalled link is found silent after two ping intervals.
        ASSERT_TRUE(untilWithClock([&] { return !market.isConnected(); }, 600));
        EXPECT_EQ(priceColor(), kOutageColor);
        EXPECT_NE(
            contractRowContent(*home->ds()[0], home->title1(), home->title2(), quoteCache).texts[1],
            "--");  // the last price stays in view
        EXPECT_TRUE(platform::Reachability::shared().isWatchingServer());
        if (outage == Outage::down) {
            ASSERT_TRUE(until([&] { return !context().network().isReachable(); }));
        }
        // Long after the socket's own three tries, nobody taps anything.
        advance(70s, 1s);
        processUntilIdle();
        EXPECT_FALSE(market.isConnected());
        EXPECT_EQ(priceColor(), kOutageColor);
        if (outage == Outage::down)
            fc::testing::savePicture("quotes-demo-home-outage", window.widget());

        // The broker answers again: within 10 s the board is connected, subscribed again and
        // live.
        if (outage == Outage::down) {
            broker.restart();
        } else {
            path.setStalled(false);
        }
        untilWithClock([&] { return market.isConnected(); }, 200);  // 10 s on the app's clock
        // An attempt that began in time finishes whatever the machine's speed.
        ASSERT_TRUE(fc::testing::waitUntil([&] { return market.isConnected(); }));
        EXPECT_TRUE(context().network().isReachable());
        EXPECT_FALSE(platform::Reachability::shared().isWatchingServer());  // nothing is down
        ASSERT_TRUE(until([&] { return subscribedAtTheBroker().count(first) == 1; }));
        ASSERT_TRUE(until([&] {
            marketMoves();
            return priceColor() == "c.rise" || priceColor() == "c.fall";
        }));
        EXPECT_TRUE(quoteCache.isLive(first));
        if (outage == Outage::down) {
            fc::testing::savePicture("quotes-demo-home-after-outage", window.widget());
        }
        window.setRootScreen(nullptr);
        stack.reset();
    }
}

// The board while the market link is lost and after: every figure it draws has the outage look
// while the link is lost, and none once the link is back, before any quote comes over it: the
// board shown again, after another page covered it through the outage, with the link up but
// quiet.
TEST_F(DemoScreensTest, TheBoardHasTheOutageLookOnlyWhileTheMarketLinkIsLost) {
    fc::testing::LinkProxy path(broker->transport().port());
    routeMarket(path);
    auto home = homeInStack();
    const auto first = boardSubscribed(*home);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(until([&] {
        marketMoves();
        return quoteCache.quote(first) != nullptr;
    }));
    ASSERT_TRUE(until([&] { return !reloading(); }));
    fc::testing::advance(1s);  // the loading overlay has faded out: the rows are in view
    processUntilIdle();

    path.setDown(true);
    ASSERT_TRUE(until([&] { return !market.isConnected(); }));
    outageAudit().duringOutage(fc::testing::Link::market, "the board");
    // Another page covers the board; the link comes back and goes quiet.
    stack->push(ui::Screen::make<ui::Screen>(), false);
    processUntilIdle();
    path.setDown(false);
    ASSERT_TRUE(until([&] { return market.isConnected() && path.linkCount() == 1; }));
    path.setStalled(true);

    stack->pop(false);
    processUntilIdle();
    ASSERT_TRUE(market.isConnected());
    outageAudit().afterOutage("the board");
    path.setStalled(false);
    market.disconnect(true);
}

// The board under another screen while the market moves on, while the market link is lost and
// while the market closes for its midday break: shown again, it shows what a fresh board shows
// (with the link lost, what a fresh board shows once it is back with the market where it was).
TEST_F(DemoScreensTest, TheBoardShownAgainIsAsAFreshBoard) {
    fc::testing::LinkProxy path(broker->transport().port());
    routeMarket(path);
    auto home = homeInStack();
    const auto first = boardSubscribed(*home);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(until([&] { return !reloading(); }));
    fc::testing::advance(1s);  // the loading overlay has faded out
    // A frame of every row on screen, heard.
    const auto heard = [&] {
        std::map<std::string, std::string> before;
        for (const auto& code : listCodes(*home))
            before[code] = quoteCache.quote(code) ? quoteCache.quote(code)->time : "";
        if (!until([&] {
                auto at = subscribedAtTheBroker();
                for (const auto& [code, time] : before)
                    if (!at.contains(code)) return false;
                return true;
            }))
            return false;
        marketMoves();
        return until([&] {
            for (const auto& [code, time] : before)
                if (!quoteCache.quote(code) || quoteCache.quote(code)->time == time) return false;
            return true;
        });
    };
    ASSERT_TRUE(heard());
    const auto linkBack = [&] {
        path.setDown(false);
        ASSERT_TRUE(
            until([&] { return market.isConnected() && subscribedAtTheBroker().contains(first); }));
        processUntilIdle();
    };
    enum class Gap { moved, linkLost, closed };
    for (const Gap gap : {Gap::moved, Gap::linkLost, Gap::closed}) {
        const char* when = gap == Gap::moved      ? "after the market moved"
                           : gap == Gap::linkLost ? "with the market link lost"
                                                  : "in the midday break";
        SCOPED_TRACE(when);
        stack->push(ui::Screen::make<Host>(), false);
        processUntilIdle();
        if (gap == Gap::linkLost) {
            path.setDown(true);
            ASSERT_TRUE(until([&] { return !market.isConnected(); }));
        } else {
            ASSERT_TRUE(until([&] { return !subscribedAtTheBroker().contains(first); }));
        }
        const auto to = gap == Gap::closed
                            ? broker::marketTime(broker::SysDays(std::chrono::year(2026) /
                                                                 std::chrono::December / 15),
                                                 12 * 60)
                            : broker->engine().now() + 3min;
        broker->advance(to - broker->engine().now());
        stack->pop(false);
        processUntilIdle();
        // Subscribed again: a running market's next frame, a closed market's standing quote.
        if (gap != Gap::linkLost) {
            ASSERT_TRUE(heard());
            fc::testing::advance(300ms);  // the batch of every row has come
        }
        if (gap == Gap::closed) {
            EXPECT_EQ(quoteCache.quote(first)->time.substr(11, 5), "11:29");
        }
        fc::testing::ShownAgainAudit::Options options;
        if (gap == Gap::linkLost) {
            options.lost = {fc::testing::Link::market};
            options.beforeFresh = linkBack;
        }
        std::shared_ptr<DrawerCenterVC> fresh;
        shownAgainAudit().expectAsFresh(
            std::string("the board ") + when,
            [&] {
                fresh = ui::Screen::make<DrawerCenterVC>(context());
                stack->push(fresh, false);
                fresh->selectExchange(ExchangeModel::mainContracts());
                processUntilIdle();
                until([&] { return !fresh->ds().empty(); });
                fc::testing::advance(300ms);
            },
            [&] {
                stack->pop(false);
                fresh.reset();
                processUntilIdle();
            },
            options);
    }
    market.disconnect(true);
}

TEST_F(DemoScreensTest, ALongEntryNameIsCutShortBeforeTheBarButtons) {
    auto home = homeInStack();
    loadCodeTables(*home);
    std::map<std::string, std::shared_ptr<const ExchangeModel>> exchanges;
    for (const auto& exchange : ExchangeModel::all(db))
        exchanges[exchange->exchangeCode] = exchange;
    ASSERT_TRUE(exchanges.count("INE") && exchanges.count("SHFE"));
    auto* title = qobject_cast<QLabel*>(Driver(window.widget()).byName("bigTitle"));
    ASSERT_NE(title, nullptr);
    const QRect buttons = home->btnsNav()->rightView()->geometry();

    home->selectExchange(exchanges["INE"]);
    processUntilIdle();
    const QString full = QString::fromStdString(exchanges["INE"]->exchangeName);
    ASSERT_EQ(full, QString("上海国际能源交易中心"));
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_TRUE(full.startsWith(title->text().chopped(1)));
    EXPECT_LT(title->geometry().right(), buttons.left());
    EXPECT_EQ(home->btnsNav()->rightView()->geometry(), buttons);  // the buttons stay put
    fc::testing::savePicture("quotes-demo-home-long-title", window.widget());

    home->selectExchange(exchanges["SHFE"]);  // a short name is shown whole
    EXPECT_EQ(title->text(), QString::fromStdString(exchanges["SHFE"]->exchangeName));
}

}  // namespace
}  // namespace fc
