// The login state kept the same on every screen, against the demo broker: what a login success
// starts (sockets, the six first trade queries, the watchlist), what a logout ends, the forced
// logout that rebuilds the root, and the login gate.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "app/app_services.h"
#include "app/root_drawer.h"
#include "base/app_events.h"
#include "broker/wire.h"
#include "broker_fixture.h"
#include "broker_peer.h"
#include "demo_client.h"
#include "login/change_password_vc.h"
#include "login/login_vc.h"
#include "model/env.h"
#include "model/kline_cycle_model.h"
#include "net/deployment_settings.h"
#include "net/session_events.h"
#include "net/socket.h"
#include "net/time_server.h"
#include "platform/user_defaults.h"
#include "quotes/contract_search_vc.h"
#include "quotes/drawer_center_vc.h"
#include "settings/bill_confirm_vc.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/utils.h"
#include "store/confirm_statement_model.h"
#include "store/global.h"
#include "store/indicator_model.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "trade/order_noti_hud.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/progress_overlay.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using testing::DemoBrokerThread;
using testing::waitUntil;

class LoginStateTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        demo.chooseAccount();
        Env::setCurrentConfig(Env::account()->config);
        context = makeAppContext(&window, ScreenFixture::context().deployment());
        installAppServices(*context);
        ShellEnv::setWindow(&window);
        loginStates = context->events().loginState.connect([this] { ++posts; });
    }
    void TearDown() override {
        Socket::trade().disconnect(true);
        Socket::market().disconnect(true);
        testing::settle(20ms);
        // The screens made on the app's context go before it.
        window.setRootScreen(nullptr);
        fc::testing::processUntilIdle();
        context.reset();
        ScreenFixture::TearDown();
    }

    std::shared_ptr<const UserInfo> login(std::size_t user = 0,
                                          std::optional<std::string> password = std::nullopt) {
        const auto account = demo.engine().demoAccounts()[user];
        auto answer = testing::loginWithCaptcha(account.loginName,
                                                password.value_or(account.password), false);
        if (!answer || !answer->data) return nullptr;
        return std::make_shared<UserInfo>(*answer->data);
    }
    std::vector<std::string> tradeCodes() {
        std::vector<std::string> codes;
        for (const auto& r : demo.transport().tradeRequests()) codes.push_back(r.code);
        return codes;
    }

    DemoBrokerThread& demo = startBroker();
    std::unique_ptr<AppContext> context;
    Connection loginStates;
    int posts = 0;
};

TEST_F(LoginStateTest, ALoginStartsTheSessionAndEveryTradeConnectionSendsTheSixQueries) {
    auto user = login();
    ASSERT_TRUE(user);
    // The order notices wait for the first login.
    const auto notices = ShellEnv::router().service<OrderNotiHUD>();
    ASSERT_TRUE(notices);
    EXPECT_FALSE(notices->isListening());
    Utils::setNeedsRelogin(true);
    Utils::loginSucceeded(user);
    EXPECT_TRUE(notices->isListening());
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(Utils::needsRelogin());
    EXPECT_TRUE(Env::isLoggedIn());

    const std::vector<std::string> six{"2001", "3000", "3001", "3002", "3003", "3004"};
    ASSERT_TRUE(waitUntil([&] { return tradeCodes().size() >= 6; }, 10s));
    EXPECT_EQ(tradeCodes(), six);
    std::set<std::string> serials;
    for (const auto& r : demo.transport().tradeRequests()) {
        serials.insert(r.serialNum);
        EXPECT_EQ(r.token, user->token);
    }
    EXPECT_EQ(serials.size(), 6u);
    // The watchlist is asked with the new token.
    ASSERT_TRUE(waitUntil([&] {
        return !demo.transport()
                    .requests("/appAdmin/traderUserSelfSelect/queryTraderUserSelfSelectContract")
                    .empty();
    }));

    // A reconnection of the trade socket asks the six again.
    Socket::trade().tryReconnect();
    ASSERT_TRUE(waitUntil([&] { return tradeCodes().size() >= 12; }, 10s));
    const auto all = tradeCodes();
    EXPECT_EQ(std::vector<std::string>(all.begin() + 6, all.end()), six);
}

TEST_F(LoginStateTest, ALogoutEndsTheSessionOnTheDeviceWithoutAskingTheServer) {
    auto user = login();
    ASSERT_TRUE(user);
    Utils::loginSucceeded(user);
    ASSERT_TRUE(waitUntil([&] { return Socket::trade().isConnected(); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return tradeCodes().size() >= 6; }, 10s));
    const auto requestsBefore = demo.transport().requests().size();

    Utils::logout();
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(Socket::trade().isConnected());
    EXPECT_TRUE(context->positions().positions().empty());
    EXPECT_TRUE(context->stopLosses().orders().empty());
    testing::settle(50ms);
    EXPECT_EQ(demo.transport().requests().size(), requestsBefore);

    // Logging out again while logged out still tells the screens.
    Utils::logout();
    EXPECT_EQ(posts, 3);
}

// The login registers the app's listener of order answers with the hub its trade socket feeds:
// the text of an order the server rejects then reaches the user as a toast.
TEST_F(LoginStateTest, AfterALoginARejectedOrderShowsTheServersText) {
    auto user = login();
    ASSERT_TRUE(user);
    Utils::loginSucceeded(user);
    Utils::loginSucceeded(user);  // a second login registers nothing more
    ASSERT_TRUE(waitUntil([&] { return Socket::trade().isConnected(); }, 10s));
    demo.transport().pushTrade(
        broker::tradePush("2501", boost::json::object(), 30, "撤单失败：已成交"));
    fc::testing::Driver driver(window.widget());
    EXPECT_TRUE(testing::ScreenFixture::untilWithClock(
        [&] { return driver.byText(QString::fromUtf8("撤单失败：已成交")) != nullptr; }));
}

TEST_F(LoginStateTest, AForcedLogoutRebuildsTheRootWithAFreshLoginScreen) {
    setupRootDrawer(*context);
    auto firstRoot = window.rootScreen();
    auto firstStack = ShellEnv::navigationController();
    ASSERT_EQ(firstStack->screens().size(), 2u);
    firstStack->pop(false);
    Env::setUserInfo(login());
    ASSERT_TRUE(Env::isLoggedIn());

    forceLogout("您的账号已在其他设备登录");
    fc::testing::processUntilIdle();
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_NE(window.rootScreen(), firstRoot);
    // The new login screen shows the server's message once, as a toast.
    fc::testing::Driver driver(window.widget());
    EXPECT_TRUE(driver.byText(QString::fromUtf8("您的账号已在其他设备登录")));
    EXPECT_FALSE(Env::logoutReason());
    auto stack = ShellEnv::navigationController();
    ASSERT_NE(stack, firstStack);
    ASSERT_EQ(stack->screens().size(), 2u);
    EXPECT_TRUE(dynamic_cast<DrawerCenterVC*>(stack->screens()[0].get()));
    EXPECT_TRUE(dynamic_cast<LoginVC*>(stack->screens()[1].get()));
}

// The same account logged in on another device: the broker ends this session, and the app goes
// back to its login screen saying why.
TEST_F(LoginStateTest, ALoginElsewhereEndsTheSessionAndTheLoginScreenSaysWhy) {
    setupRootDrawer(*context);
    ShellEnv::navigationController()->pop(false);
    Utils::loginSucceeded(login());
    ASSERT_TRUE(waitUntil([&] { return Socket::trade().isConnected(); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return tradeCodes().size() >= 6; }, 10s));
    fc::testing::processUntilIdle();

    ASSERT_TRUE(login());
    const QString reason = QString::fromUtf8("您的账号已在其他设备登录");
    fc::testing::Driver driver(window.widget());
    EXPECT_TRUE(testing::ScreenFixture::untilWithClock([&] {
        const auto stack = ShellEnv::navigationController();
        return stack && !stack->screens().empty() &&
               dynamic_cast<LoginVC*>(stack->screens().back().get()) &&
               driver.byText(reason) != nullptr;
    }));
    EXPECT_FALSE(Env::isLoggedIn());
}

// The chart choices live in memory and are stored when the app ends; every end of a session
// stores them too, so that the login after it (which reads the stored ones) and the next start
// find what the user chose, however the session ended.
TEST_F(LoginStateTest, TheChartChoicesOutliveALogoutAForcedLogoutAfterAPasswordChangeAndARestart) {
    setupRootDrawer(*context);
    auto stack = ShellEnv::navigationController();
    stack->pop(false);
    auto* center = stack->screens()[0].get();
    // A Monday: no statement waits to be confirmed after a login.
    ASSERT_TRUE(TimeServer::shared().update("2026-12-14 10:00:00:000"));
    Utils::loginSucceeded(login(0));
    ASSERT_TRUE(context->charts().lineSettings());

    // What the K-line screen changes in place: the 7-minute period, MA over the bars, KDJ below.
    const KlineCycleModel sevenMinutes{7, KlineCycleUnit::minute, true};
    const IndicatorModel ma{IndicatorType::MA, {}, true, std::nullopt};
    const IndicatorModel kdj{IndicatorType::KDJ, {}, true, std::nullopt};
    {
        auto& settings = *context->charts().lineSettings();
        settings.cycle = sevenMinutes;
        settings.klineTrend = ma;
        settings.klineWave = kdj;
    }

    context->session().logout();
    Utils::loginSucceeded(login(1));
    // The second user changes the password; its confirmation ends the session.
    context->logins().push(*center, *center, routes::ChangePassword{});
    fc::testing::processUntilIdle();
    auto* change = dynamic_cast<ChangePasswordVC*>(stack->screens().back().get());
    ASSERT_TRUE(change);
    fc::testing::Driver driver(window.widget());
    const auto second = demo.engine().demoAccounts()[1];
    for (auto [field, text] : {std::pair{change->tfPassword0(), second.password},
                               {change->tfPassword1(), std::string("Newpass123")},
                               {change->tfPassword2(), std::string("Newpass123")}})
        driver.type(field, QString::fromStdString(text));
    driver.tap(change->submitButton());
    ASSERT_TRUE(testing::ScreenFixture::untilWithClock(
        [&] { return driver.byText(QString::fromUtf8("安全提醒")) != nullptr; }));
    driver.tap(driver.byText(QString::fromUtf8("确定")));
    fc::testing::advance(1s, 16ms);  // the login screen slides in
    ASSERT_FALSE(Env::isLoggedIn());
    Utils::loginSucceeded(login(1, "Newpass123"));
    ASSERT_TRUE(Env::isLoggedIn());

    // The window closes (the app stores the chart settings as it ends), and the app starts again
    // over the same preferences.
    context->charts().saveLineSettings();
    context->defaults().flush();
    platform::UserDefaults reread(context->defaults().file());
    ChartState restarted(reread);
    restarted.loadLineSettings();
    ASSERT_TRUE(restarted.lineSettings());
    EXPECT_EQ(restarted.lineSettings()->cycle, sevenMinutes);
    EXPECT_EQ(restarted.lineSettings()->klineTrend, ma);
    EXPECT_EQ(restarted.lineSettings()->klineWave, kdj);
}

TEST_F(LoginStateTest, TheLoginGatePresentsTheLoginScreenOnlyWithoutALogin) {
    setupRootDrawer(*context);
    auto stack = ShellEnv::navigationController();
    stack->pop(false);
    auto* center = stack->screens()[0].get();

    EXPECT_FALSE(Utils::checkLogin(center));
    fc::testing::processUntilIdle();
    ASSERT_TRUE(center->presentedScreen());
    EXPECT_TRUE(dynamic_cast<LoginVC*>(center->presentedScreen().get()));
    center->dismiss(false);
    fc::testing::processUntilIdle();

    Env::setUserInfo(login());
    EXPECT_TRUE(Utils::checkLogin(center));
    EXPECT_FALSE(center->presentedScreen());

    // With a login the gated screen is pushed on the caller's stack.
    context->logins().push(*center, *center, routes::ChangePassword{});
    fc::testing::processUntilIdle();
    ASSERT_EQ(stack->screens().size(), 2u);
    EXPECT_TRUE(dynamic_cast<ChangePasswordVC*>(stack->screens()[1].get()));
    // The exchange rates open behind the same gate.
    context->logins().push(*center, *center, routes::ExchangeRate{});
    fc::testing::processUntilIdle();
    ASSERT_EQ(stack->screens().size(), 3u);
    EXPECT_TRUE(isRoute(stack->screens()[2].get(), RouteKind::exchangeRate));
}

TEST_F(LoginStateTest, TheDrawersOpenFromCodeOnlyAndATapOnTheCentreClosesThem) {
    setupRootDrawer(*context);
    auto* drawer = dynamic_cast<ui::DrawerController*>(window.rootScreen().get());
    ASSERT_TRUE(drawer);
    fc::testing::processUntilIdle();
    fc::testing::Driver driver(window.widget());

    // A swipe from the left edge opens nothing.
    driver.swipe(window.widget(), {2, 400}, {300, 400});
    fc::testing::processUntilIdle();
    EXPECT_EQ(drawer->openSide(), ui::DrawerSide::none);

    for (auto side : {ui::DrawerSide::left, ui::DrawerSide::right}) {
        drawer->openDrawer(side, true);
        fc::testing::advance(1s, 16ms);
        EXPECT_EQ(drawer->openSide(), side);
        fc::testing::savePicture(
            side == ui::DrawerSide::left ? "drawer_left_open" : "drawer_right_open",
            window.widget());
        const int x = side == ui::DrawerSide::left ? 370 : 20;
        driver.tap(window.widget(), {x, 500});
        fc::testing::advance(1s, 16ms);
        EXPECT_EQ(drawer->openSide(), ui::DrawerSide::none);
    }
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST_F(LoginStateTest, SigningOutShowsItsToastsOneAtATime) {
    setupRootDrawer(*context);
    auto stack = ShellEnv::navigationController();
    stack->pop(false);
    // A Monday: the day before had no settlement, so no statement waits to be confirmed over
    // the drawer whatever the hour of the run.
    ASSERT_TRUE(TimeServer::shared().update("2026-12-14 10:00:00:000"));
    Utils::loginSucceeded(login());
    fc::testing::processUntilIdle();
    auto* drawer = dynamic_cast<ui::DrawerController*>(window.rootScreen().get());
    ASSERT_TRUE(drawer);
    fc::testing::Driver driver(window.widget());

    drawer->openDrawer(ui::DrawerSide::right, true);
    fc::testing::advance(1s, 16ms);
    // A device clock that disagrees with the server's: the login screen warns as it appears.
    deviceClock = [] { return TimeServer::shared().now() + 10min; };
    QWidget* row = driver.byText(QString::fromUtf8("退出登录"));
    ASSERT_NE(row, nullptr);
    driver.tap(row->parentWidget());
    fc::testing::processUntilIdle();
    auto* alert = window.widget()->findChild<ui::AlertController*>();
    ASSERT_NE(alert, nullptr);
    driver.tap(alert->button(0));

    // The server's word and the clock warning both come, never two on the window at once.
    auto shownToasts = [&] {
        std::vector<QString> texts;
        for (QObject* child : window.widget()->children()) {
            auto* overlay = dynamic_cast<ui::ProgressOverlay*>(child);
            if (overlay && overlay->isInView() && !overlay->isFinished() &&
                overlay->mode() == ui::ProgressOverlay::Mode::text)
                texts.push_back(overlay->labelText());
        }
        return texts;
    };
    std::set<QString> seen;
    std::size_t most = 0;
    const QString signedOut = QString::fromUtf8("退出成功");
    testing::ScreenFixture::untilWithClock([&] {
        auto texts = shownToasts();
        most = std::max(most, texts.size());
        seen.insert(texts.begin(), texts.end());
        return seen.size() >= 2 && texts.empty();
    });
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_TRUE(seen.contains(signedOut));
    EXPECT_EQ(seen.size(), 2u);  // the clock warning too
    EXPECT_EQ(most, 1u);
}

// The app's own statement confirmation: after a login on the day after a settlement, the
// statement of that day comes over the centre stack; "确定" keeps the day for the user in the
// app's database, and the next login asks neither the user nor the server.
TEST_F(LoginStateTest, AfterALoginTheAppAsksOnceToConfirmTheLastSettledStatement) {
    DB::shared().createTables({&ConfirmStatementModel::table()});
    setupRootDrawer(*context);
    auto stack = ShellEnv::navigationController();
    stack->pop(false);
    // Tuesday is settled at 15:30; the login is on Wednesday morning.
    demo->advance(6h);
    ASSERT_TRUE(TimeServer::shared().update("2026-12-16 09:00:00:000"));
    const char* statementPath = "/appAdmin/settleUserContextRecord/queryPcSettleUserContext";
    auto presented = [&] {
        return std::dynamic_pointer_cast<settings::BillConfirmVC>(stack->presentedScreen());
    };

    Utils::loginSucceeded(login());
    ASSERT_TRUE(testing::ScreenFixture::untilWithClock([&] { return presented() != nullptr; }));
    EXPECT_EQ(presented()->day(), "2026-12-15");
    fc::testing::Driver driver(window.widget());
    EXPECT_TRUE(driver.byText(QString::fromUtf8("请确认结算单")));
    driver.tap(driver.byText(QString::fromUtf8("确定")));
    fc::testing::advance(1s, 16ms);
    fc::testing::processUntilIdle();
    EXPECT_FALSE(stack->presentedScreen());
    EXPECT_TRUE(ConfirmStatementModel::find("2026-12-15", DB::shared()));

    Utils::logout();
    const auto asked = demo.transport().requests(statementPath).size();
    Utils::loginSucceeded(login());
    testing::settle(100ms);
    fc::testing::advance(1s, 16ms);
    fc::testing::processUntilIdle();
    EXPECT_EQ(demo.transport().requests(statementPath).size(), asked);
    EXPECT_FALSE(stack->presentedScreen());
}

// The statement asked after a login is that of the last settled trading day in the broker's
// calendar: at a night session, which opens the next trading day, the day just closed; on a
// Monday, the Friday.
TEST_F(LoginStateTest, TheLoginAsksForTheStatementOfTheLastSettledTradingDay) {
    DB::shared().createTables({&ConfirmStatementModel::table()});
    setupRootDrawer(*context);
    auto stack = ShellEnv::navigationController();
    stack->pop(false);
    const char* statementPath = "/appAdmin/settleUserContextRecord/queryPcSettleUserContext";
    auto presented = [&] {
        return std::dynamic_pointer_cast<settings::BillConfirmVC>(stack->presentedScreen());
    };
    auto loginAt = [&](const char* now) -> std::string {
        Utils::logout();
        EXPECT_TRUE(TimeServer::shared().update(now));
        Utils::loginSucceeded(login());
        if (!testing::ScreenFixture::untilWithClock([&] { return presented() != nullptr; }))
            return "none";
        const auto asked = demo.transport().requests(statementPath);
        EXPECT_EQ(boost::json::parse(asked.back().body).at("settleDate"),
                  boost::json::value(presented()->day()));
        const std::string day = presented()->day();
        presented()->dismiss(false);
        fc::testing::processUntilIdle();
        return day;
    };

    // Wednesday 21:00: the night session of Thursday's trading day; Wednesday is settled.
    demo->advance(35h);
    ASSERT_TRUE(loadTradingCalendar());
    EXPECT_EQ(loginAt("2026-12-16 21:00:00:000"), "2026-12-16");
    // Monday before the open, with Friday settled.
    demo->advance(107h);
    EXPECT_EQ(loginAt("2026-12-21 08:30:00:000"), "2026-12-18");
}

TEST_F(LoginStateTest, TheHomeListsBarOpensTheMenuAndTheSearch) {
    setupRootDrawer(*context);
    auto stack = ShellEnv::navigationController();
    stack->pop(false);
    fc::testing::processUntilIdle();
    auto* home = dynamic_cast<DrawerCenterVC*>(stack->screens()[0].get());
    ASSERT_TRUE(home);
    auto* drawer = dynamic_cast<ui::DrawerController*>(window.rootScreen().get());
    fc::testing::Driver driver(window.widget());

    driver.tap(home->btnsNav()->btns().at(NavButtonType::set));
    fc::testing::advance(1s, 16ms);
    EXPECT_EQ(drawer->openSide(), ui::DrawerSide::right);
    drawer->closeDrawer(false);

    driver.tap(home->btnsNav()->btns().at(NavButtonType::search));
    fc::testing::advance(1s, 16ms);
    bool searching = dynamic_cast<ContractSearchVC*>(home->presentedScreen().get()) != nullptr;
    if (!searching && stack->screens().size() > 1)
        searching = dynamic_cast<ContractSearchVC*>(stack->screens().back().get()) != nullptr;
    EXPECT_TRUE(searching);
}

}  // namespace
}  // namespace fc
