#include "support/screen_fixture.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_events.h"
#include "drawers/drawer_left_vc.h"
#include "drawers/drawer_right_vc.h"
#include "log/log.h"
#include "login/login_vc.h"
#include "login/saved_accounts.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/api.h"
#include "net/data_dispatcher_behavior.h"
#include "net/demo_client.h"
#include "net/deployment_settings.h"
#include "net/http.h"
#include "net/network_monitor.h"
#include "net/response.h"
#include "net/rest_calls.h"
#include "net/service_links.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "platform/main_loop.h"
#include "platform/owner_authenticator.h"
#include "platform/reachability.h"
#include "platform/secret_store.h"
#include "platform/system_services.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/nav_view_background_behavior.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/providers.h"
#include "support/figure_audits.h"
#include "support/number_field_census.h"
#include "support/picture.h"
#include "ui/appearance.h"
#include "ui/hud.h"
#include "ui/input_view.h"
#include "ui/named_color.h"
#include "ui/safe_area.h"

namespace fc::testing {
namespace {

// The system services installed at the moment: a test may install recording ones of its own.
class InstalledSystemServices : public platform::SystemServices {
public:
    bool openUrl(std::string_view url) override { return shared().openUrl(url); }
    void playAlertSound() override { shared().playAlertSound(); }
    void playSound(std::string_view path) override { shared().playSound(path); }
    void vibrate() override { shared().vibrate(); }
    void setClipboardText(std::string_view text) override { shared().setClipboardText(text); }
    std::string clipboardText() override { return shared().clipboardText(); }
    void setIdleTimerDisabled(bool disabled) override { shared().setIdleTimerDisabled(disabled); }
};

InstalledSystemServices installedSystemServices;

// FC_TEST_LATE_LINK=1: the links come up once the screens' widgets are gone.
bool linksLate() {
    static const bool late = [] {
        const char* value = std::getenv("FC_TEST_LATE_LINK");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return late;
}

// `screen` and every screen it holds or presents.
void collectScreens(const std::shared_ptr<ui::Screen>& screen,
                    std::vector<std::shared_ptr<ui::Screen>>& into) {
    if (!screen) return;
    into.push_back(screen);
    for (const auto& child : screen->children()) collectScreens(child, into);
    collectScreens(screen->presentedScreen(), into);
}

}  // namespace

ScreenFixture::ScreenFixture() {
    // Before the test's own members, which may make screens with the context.
    resetGlobals();
    // The bars' tint follows the hub's market socket, the one the test's screens are served by.
    NavViewBackgroundBehavior::marketConnected() = [this] { return market.isConnected(); };
    numberFieldCensus().record();
    secrets_ = std::make_unique<platform::SecretStore>(dir.path() / "secret.key");
    hub->behavior().followAppEvents(events_);
    setAuditedLiveness([this]() -> const Liveness* { return hub ? &hub->liveness() : nullptr; });
    ui::announceInputViewsTo(window.widget(), &events_);
    providers_ = std::make_unique<Providers>(TradeChannel{hub.get(), &trade}, db, *hub,
                                             platform::MainLoop::shared(), events_,
                                             TradeLog::shared(), defaults_);
    services_ = AppContext::Services{
        .loop = &platform::MainLoop::shared(),
        .db = &db,
        .quoteCache = &quoteCache,
        .marketSocket = &market,
        .tradeSocket = &trade,
        .hub = hub.get(),
        .defaults = &defaults_,
        .events = &events_,
        .clock = &TimeServer::shared(),
        .shell = &shellState_,
        .env = &envState_,
        .charts = &chartState_,
        // A screen test may give its own (changeServices).
        .providers = providers_->links(),
        .toasts = &toasts_,
        .system = &installedSystemServices,
        .secrets = secrets_.get(),
        .network = &network_,
        .deployment = &deployment_,
        .tradeLog = &TradeLog::shared(),
    };
    context_ = std::make_unique<AppContext>(services_);
}

bool ScreenFixture::openProcessFiles() {
    (void)DB::shared();
    (void)TradeLog::shared();
    Log::setupOnce();
    return true;
}

void ScreenFixture::expectNumberFieldsInCensus() {
    // Every field the app's code bound to a number keypad during the test, each known by its
    // screen and the name it was bound with.
    const auto& entries = numberFieldCensus().entries();
    std::set<std::string> drivenScreens;
    std::set<std::string> drivenFields;
    for (const NumberFieldEntry& entry : entries) {
        if (!entry.driven) continue;
        drivenScreens.insert(entry.screen);
        drivenFields.insert(entry.name());
    }
    // A test that drives a screen's number fields with the shared typing drives each of them:
    // each field of the screen, or one of each kind (the rows of a list share their name).
    std::set<std::string> told;
    for (const NumberFieldEntry& entry : entries) {
        if (!entry.inApp || !drivenScreens.contains(entry.screen)) continue;
        if (!drivenFields.contains(entry.name()) && told.insert(entry.name()).second) {
            ADD_FAILURE() << "the number field " << entry.name()
                          << " is not driven with the shared typing table "
                             "(support/number_typing.h) as the screen's other number fields are";
        }
    }
}

ScreenFixture::~ScreenFixture() {
    if (linksLate()) setIdleObserver(nullptr);
    outageAudit_.reset();
    context_.reset();
    numberFieldCensus().stop();
}

void ScreenFixture::changeServices(const std::function<void(AppContext::Services&)>& change) {
    // The new context takes the old one's place, so the screens made so far reach it too.
    context_->~AppContext();
    change(services_);
    ::new (static_cast<void*>(context_.get())) AppContext(services_);
    if (outageAudit_) outageAudit_ = std::make_unique<OutageAudit>(services_, window.widget());
}

void ScreenFixture::resetGlobals() {
    platform::Clock::freeze();
    // The connection layer.
    Http::resetSession();
    platform::Reachability::shared().stopWatchingServer();
    platform::Reachability::shared().setOverride(std::nullopt);
    TimeServer::shared().reset();
    // The device's clock reads the app's, so the login screen's clock check stays quiet.
    deviceClock = [] { return TimeServer::shared().now(); };
    NavViewBackgroundBehavior::marketConnected() = [] { return Socket::market().isConnected(); };
    // The device: its owner check and its system services.
    platform::OwnerAuthenticator::install(nullptr);
    platform::SystemServices::install(std::make_unique<platform::RecordingSystemServices>());
    ui::setSafeAreaInsets(phoneSafeArea);
}

void ScreenFixture::SetUp() {
    if (demoBroker_) useBrokerConfiguration();
    ui::applyAppearance(ui::Appearance::dark);
    ui::HUD::setWindow(window.widget());
    window.show();
    processUntilIdle();
    // Made now, so that it hears every account the test's links bring.
    outageAudit();
    if (linksLate()) setIdleObserver([this] { keepShownScreens(); });
}

void ScreenFixture::keepShownScreens() {
    std::vector<std::shared_ptr<ui::Screen>> shown;
    collectScreens(window.rootScreen(), shown);
    collectScreens(nav, shown);
    // Once the test closed its screens, those shown last stay held.
    if (!shown.empty()) keptScreens_ = std::move(shown);
}

void ScreenFixture::linkLateWithoutWidgets() {
    keepShownScreens();
    setIdleObserver(nullptr);
    ui::HUD::hideAll();
    window.setRootScreen(nullptr);
    nav.reset();
    // The widgets go as they go with the window, while the screens are still held.
    std::vector<QPointer<QWidget>> views;
    for (const auto& screen : keptScreens_) {
        if (screen->isViewLoaded()) views.emplace_back(screen->view());
    }
    for (const auto& view : views) delete view.data();
    processUntilIdle();
    // The links come up now: the market's always, the trade's while a user is logged in.
    market.tryReconnect();
    trade.tryReconnect();
    auto& loop = platform::MainLoop::shared();
    loop.runFor(std::chrono::seconds(5),
                [&] { return !market.isConnecting() && !trade.isConnecting(); });
    // What a new link brings (the quotes subscribed again, the trade link's first answers).
    loop.runFor(std::chrono::milliseconds(300));
    processUntilIdle();
    keptScreens_.clear();
    processUntilIdle();
}

void ScreenFixture::TearDown() {
    expectNumberFieldsInCensus();
    expectFiguresAudited();
    setAuditedLiveness({});
    if (linksLate()) linkLateWithoutWidgets();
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
    auto& settings = deployment_;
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

void ScreenFixture::applyTheme(bool dark) const {
    fc::applyTheme(dark, context().defaults(), context().events());
}

void ScreenFixture::saveLightAndDark(const std::string& name) const {
    const bool wasDark = ui::currentAppearance() == ui::Appearance::dark;
    for (bool dark : {false, true}) {
        applyTheme(dark);
        processUntilIdle();
        savePicture(name + (dark ? "-dark" : "-light"));
    }
    applyTheme(wasDark);
    processUntilIdle();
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

OutageAudit& ScreenFixture::outageAudit() {
    if (!outageAudit_) outageAudit_ = std::make_unique<OutageAudit>(services_, window.widget());
    return *outageAudit_;
}

ShownAgainAudit& ScreenFixture::shownAgainAudit() {
    if (!shownAgainAudit_)
        shownAgainAudit_ = std::make_unique<ShownAgainAudit>(window.widget(), &quoteCache);
    return *shownAgainAudit_;
}

ChartAudit& ScreenFixture::chartAudit() {
    if (!chartAudit_) {
        const broker::DemoOptions& options = startBroker().options();
        chartAudit_ = std::make_unique<ChartAudit>(options.seed, options.start);
    }
    return *chartAudit_;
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
