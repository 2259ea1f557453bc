#include "app/app_services.h"

#include "account/account_feature.h"
#include "app/root_drawer.h"
#include "base/app_events.h"
#include "chartscreens/chartscreens_feature.h"
#include "chartsettings/chart_settings_feature.h"
#include "conditions/conditions_feature.h"
#include "detail/detail_feature.h"
#include "drawing/drawing_feature.h"
#include "keyboards/keyboard_view.h"
#include "log/log.h"
#include "login/login_feature.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/data_dispatcher_behavior.h"
#include "net/deployment_settings.h"
#include "net/network_monitor.h"
#include "net/response.h"
#include "net/rest_calls.h"
#include "net/socket.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "platform/main_loop.h"
#include "platform/owner_authenticator.h"
#include "platform/secret_store.h"
#include "platform/system_services.h"
#include "platform/user_defaults.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/quotes_feature.h"
#include "settings/settings_feature.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/screen_presenter.h"
#include "shell/shell_session.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "stoploss/stop_loss_feature.h"
#include "store/confirm_statement_model.h"
#include "store/global.h"
#include "store/providers.h"
#include "store/trade_channel.h"
#include "store/trading_days.h"
#include "store/user_message_provider.h"
#include "trade/trade_feature.h"
#include "tradelines/tradelines_feature.h"
#include "ui/input_view.h"
#include "ui/navigation_controller.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace fc {
namespace {

// What the connection layer raises about the session, answered by the shell and the screens.
class AppSessionEvents : public ShellSession {
public:
    // The context whose screens a new root shows; set once the context is made.
    AppContext* context = nullptr;

    void setupRootDrawer() override {
        if (context) fc::setupRootDrawer(*context);
    }
    void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer) override {
        if (context) storeTradingCalendarIn(context->charts(), answer);
    }
    void reloadCurrentExchange() override {
        if (!context) return;
        auto* center = dynamic_cast<DrawerCenterVC*>(context->shell().centerScreen());
        if (center && center->currentExchange()) center->selectExchange(center->currentExchange());
    }
};

// The statements confirmed on this device, and the confirmation screen over the window's root.
class AppStatementConfirmations : public StatementConfirmations {
public:
    explicit AppStatementConfirmations(DB& db) : db_(db) {}

    // The last settled trading day (store/trading_days.h).
    std::optional<std::string> statementDay(TimePoint now) override {
        if (!context) return StatementConfirmations::statementDay(now);
        return lastSettledDay(context->charts().tradingCalendar(), now);
    }
    bool isConfirmed(const std::string& day) override {
        return ConfirmStatementModel::find(day, db_);
    }
    // Full screen over the centre stack, without animation.
    void presentConfirmation(const std::string& day, const RspBalanceBill& bill) override {
        if (!context) return;
        auto nav = context->shell().navigationController();
        if (!nav) return;
        context->router().present(
            *nav, routes::StatementConfirmation{day, std::make_shared<const RspBalanceBill>(bill)},
            false);
    }

    AppContext* context = nullptr;

private:
    DB& db_;
};

// Every feature registers the routes it builds and the services it offers.
void registerFeatures(AppContext& context) {
    registerLoginFeature(context);
    registerAccountFeature(context);
    registerQuotesFeature(context);
    registerDetailFeature(context);
    registerDrawingFeature(context);
    registerTradeLinesFeature(context);
    registerChartScreensFeature(context);
    registerTradeFeature(context);
    registerStopLossFeature(context);
    registerChartSettingsFeature(context);
    registerConditionsFeature(context);
    registerSettingsFeature(context);
}

void installOwnerCheck(AppContext& context) {
    // The device-owner check asks the system (PAM) to confirm the logged-in user, with the
    // password question on the app's own screen.
    auto pam = std::make_unique<platform::PamOwnerAuthenticator>();
    installOwnerCheckPrompt(*pam, context);
    platform::OwnerAuthenticator::install(std::move(pam));
}

}  // namespace

std::unique_ptr<AppContext> makeAppContext(ui::Window* window, DeploymentSettings& deployment) {
    // The services the lower layers reach through their shared accessors (and the shell's, the
    // session's and the chart state they reach through ShellEnv, Env and Global): the context
    // refers to those very instances, so both paths lead to one object. The hub and its quote
    // cache are the context's own, on the app's sockets, and so are the providers of live data, on
    // the hub, the trade socket and the database.
    ShellState& shell = ShellEnv::installed();
    shell.setWindow(window);
    // The keyboards size themselves to the app's window while the context lives.
    KeyboardView::useWindow([&shell] { return shell.window(); });
    auto keyboardsWindow =
        std::shared_ptr<void>(nullptr, [](void*) { KeyboardView::useWindow(nullptr); });
    auto toasts = std::make_shared<Toasts>();
    // The app's events, which everything the context keeps and the window's input views announce
    // on; the hub follows them too.
    auto events = std::make_shared<AppEvents>();
    ui::announceInputViewsTo(window->widget(), events.get());
    auto windowEvents = std::shared_ptr<void>(
        nullptr, [widget = window->widget()](void*) { ui::announceInputViewsTo(widget, nullptr); });
    auto& defaults = platform::UserDefaults::standard();
    auto charts = std::make_shared<ChartState>(defaults);
    auto quoteCache = std::make_shared<DataCache>();
    auto hub = std::make_shared<DataDispatcher>(Socket::market(), Socket::trade(),
                                                platform::MainLoop::shared(), *quoteCache);
    hub->behavior().followAppEvents(*events);
    auto providers = std::make_shared<Providers>(TradeChannel{hub.get(), &Socket::trade()},
                                                 DB::shared(), *hub, platform::MainLoop::shared(),
                                                 *events, TradeLog::shared(), defaults);
    auto& messages = *providers->links().messages;
    auto presenter = std::make_shared<ScreenPresenter>(window->widget(), messages, *events);
    auto session = std::make_shared<AppSessionEvents>();
    auto statements = std::make_shared<AppStatementConfirmations>(DB::shared());
    auto network = std::make_shared<NetworkMonitor>(*events);
    AppContext::Services services{
        .loop = &platform::MainLoop::shared(),
        .db = &DB::shared(),
        .quoteCache = quoteCache.get(),
        .marketSocket = &Socket::market(),
        .tradeSocket = &Socket::trade(),
        .hub = hub.get(),
        .defaults = &defaults,
        .events = events.get(),
        .clock = &TimeServer::shared(),
        .shell = &shell,
        .env = &Env::installed(),
        .charts = charts.get(),
        .providers = providers->links(),
        .presenter = presenter.get(),
        .session = session.get(),
        .statements = statements.get(),
        .toasts = toasts.get(),
        .system = &platform::SystemServices::shared(),
        .secrets = &platform::SecretStore::shared(),
        .network = network.get(),
        .deployment = &deployment,
        .tradeLog = &TradeLog::shared(),
    };
    // The providers go after the presenter that shows their banners, and the hub and its cache
    // after them.
    auto context = std::make_unique<AppContext>(
        services, std::vector<std::shared_ptr<void>>{events, windowEvents, quoteCache, hub,
                                                     providers, network, keyboardsWindow, toasts,
                                                     presenter, session, statements, charts});
    session->context = context.get();
    statements->context = context.get();
    return context;
}

void installAppServices(AppContext& context) {
    registerFeatures(context);
    installOwnerCheck(context);
}

}  // namespace fc
