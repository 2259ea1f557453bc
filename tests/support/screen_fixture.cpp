#include "support/screen_fixture.h"

#include <QtWidgets/qwidget.h>

#include "drawers/drawer_left_vc.h"
#include "drawers/drawer_right_vc.h"
#include "log/log.h"
#include "login/login_vc.h"
#include "login/saved_accounts.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/api.h"
#include "net/demo_client.h"
#include "net/deployment_settings.h"
#include "net/http.h"
#include "net/network_monitor.h"
#include "net/response.h"
#include "net/rest_calls.h"
#include "net/service_links.h"
#include "net/time_server.h"
#include "platform/main_loop.h"
#include "platform/owner_authenticator.h"
#include "platform/system_services.h"
#include "shell/nav_view_background_behavior.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/user_message_provider.h"
#include "support/picture.h"
#include "ui/appearance.h"
#include "ui/hud.h"
#include "ui/named_color.h"
#include "ui/safe_area.h"

namespace fc::testing {

ScreenFixture::ScreenFixture() = default;

bool ScreenFixture::openProcessFiles() {
    (void)DB::shared();
    Log::setupOnce();
    return true;
}

ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::resetGlobals() {
    platform::Clock::freeze();
    // The account, the session and the connection layer.
    Http::resetSession();
    Env::reset();
    // No presenter, session events, code-table updater or statement confirmations installed.
    installServiceLinks(ServiceLinks{});
    NetworkMonitor::shared().stopListening();
    platform::Reachability::shared().stopWatchingServer();
    platform::Reachability::shared().setOverride(std::nullopt);
    NetworkMonitor::shared().reset();
    DeploymentSettings::shared().reset();
    TimeServer::shared().reset();
    // The device's clock reads the app's, so the login screen's clock check stays quiet.
    deviceClock = [] { return TimeServer::shared().now(); };
    DataCache::shared().clear();
    // The chart settings and caches, the trading calendar and the chart pages' last quotes.
    Global::lineSettings() = nullptr;
    Global::tradingCalendar().reset();
    Global::timeLineLastQuotes().clear();
    Global::kLineLastQuotes().clear();
    // The shared providers' counts that the bars and the menu show.
    sharedStopLossProvider().clear();
    sharedConditionOrdersProvider().clear();
    UserMessageProvider::shared().loggedOut();
    // The routes and services the features registered, and the shell's state.
    ShellEnv::router().clear();
    ShellEnv::navigation() = NavigationState{};
    ShellEnv::reset();
    DrawerEnv::reset();
    NavViewBackgroundBehavior::marketConnected() = [] { return Socket::market().isConnected(); };
    Utils::setNeedsRelogin(false);
    // The device: its secrets, its owner check and its system services.
    SavedAccounts::setSecrets(nullptr);
    platform::OwnerAuthenticator::install(nullptr);
    platform::SystemServices::install(std::make_unique<platform::RecordingSystemServices>());
    ui::setSafeAreaInsets(phoneSafeArea);
}

void ScreenFixture::SetUp() {
    resetGlobals();
    if (demoBroker_) useBrokerConfiguration();
    ui::applyAppearance(ui::Appearance::dark);
    ui::HUD::setWindow(window.widget());
    window.show();
    processUntilIdle();
}

void ScreenFixture::TearDown() {
    ui::HUD::hideAll();
    window.setRootScreen(nullptr);
    nav.reset();
    processUntilIdle();
    ui::HUD::setWindow(nullptr);
    hub.reset();
    resetGlobals();
    ui::applyAppearance(ui::Appearance::dark);
    // Connections that were closed finish on the loop before the brokers go.
    platform::MainLoop::shared().runFor(std::chrono::milliseconds(20));
}

void ScreenFixture::showRootScreen(std::shared_ptr<ui::Screen> screen) {
    window.setRootScreen(std::move(screen));
    window.show();
    processUntilIdle();
}

ui::NavigationController& ScreenFixture::showStack(std::shared_ptr<ui::Screen> root) {
    nav = ui::Screen::make<ui::NavigationController>(root ? std::move(root)
                                                          : ui::Screen::make<ui::Screen>());
    showRootScreen(nav);
    return *nav;
}

void ScreenFixture::pushOnStack(std::shared_ptr<ui::Screen> screen) {
    if (!nav) showStack();
    nav->push(screen, false);
    processUntilIdle();
}

std::filesystem::path ScreenFixture::savePicture(const std::string& name) const {
    return fc::testing::savePicture(name, window.widget());
}

std::filesystem::path ScreenFixture::savePicture(const std::string& name, QWidget* widget) {
    return fc::testing::savePicture(name, widget);
}

DemoBrokerThread& ScreenFixture::startBroker() {
    return startBroker(DemoBrokerThread::defaults());
}

DemoBrokerThread& ScreenFixture::startBroker(const broker::DemoOptions& options) {
    if (!demoBroker_) {
        demoBroker_ = std::make_unique<DemoBrokerThread>(options);
        useBrokerConfiguration();
    }
    return *demoBroker_;
}

void ScreenFixture::useBrokerConfiguration() {
    auto& settings = DeploymentSettings::shared();
    settings.setConfigUrl(demoBroker_->transport().configUrl());
    settings.setConfigPassPhrase(kDemoPassPhrase);
    settings.setAllowPlainLoopback(true);
}

BrokerThread& ScreenFixture::startLoopbackBroker() {
    if (!loopbackBroker_) loopbackBroker_ = std::make_unique<BrokerThread>();
    return *loopbackBroker_;
}

void ScreenFixture::expectReadable(QWidget* root, const std::string& when) const {
    for (const auto& finding : auditTheme(root ? root : window.widget())) {
        ADD_FAILURE() << "hard to read" << (when.empty() ? "" : " " + when) << ": "
                      << describe(finding);
    }
}

void ScreenFixture::expectReadableInBothThemes(const std::function<void()>& showFresh) {
    const bool testDark = ui::currentAppearance() == ui::Appearance::dark;
    if (window.rootScreen()) {
        expectReadable(nullptr, testDark ? "(the test's dark theme)" : "(the test's light theme)");
    }
    applyTheme(false);
    showFresh();
    processUntilIdle();
    expectReadable(nullptr, "(light theme stored before the screen loaded)");
    applyTheme(true);
    processUntilIdle();
    expectReadable(nullptr, "(after a switch from light to dark)");
    applyTheme(false);
    processUntilIdle();
    expectReadable(nullptr, "(after a switch from dark to light)");
    applyTheme(testDark);
    processUntilIdle();
}

bool ScreenFixture::untilWithClock(const std::function<bool()>& done, int rounds) {
    for (int i = 0; i < rounds && !done(); ++i) {
        platform::MainLoop::shared().runFor(std::chrono::milliseconds(20), done);
        advance(std::chrono::milliseconds(50));
    }
    return done();
}

bool ScreenFixture::loadTradingCalendar() {
    std::optional<Result<ResponseModel<TradingCalendar>>> answer;
    Http::requestDataAPI(DataAPI::calendar, HttpMethod::get, std::nullopt, ParameterEncoding::url,
                         false,
                         [&](HttpResponse r) { answer = decodeResponse<TradingCalendar>(r); });
    if (!untilWithClock([&] { return answer.has_value(); }) || !*answer || !(*answer)->data) {
        return false;
    }
    Global::tradingCalendar() = (*answer)->data;
    return true;
}

}  // namespace fc::testing
