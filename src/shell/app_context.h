#pragma once

// The app's long-lived services in one object, and the only way screens, their models and the
// features reach them: the main loop, the clock, the database, the quote cache, the sockets and
// the hub, the stored settings, the shell's state (router, window, centre stack, current
// contract), the session's state (configurations, account, user), the chart state, the app-wide
// signals, the providers of live data, the presenters and toasts, the device's services and the
// trade log. The app makes one at start-up (makeAppContext in app/, the one place that reaches
// the process-wide instances) and hands it to each feature when it registers; a test makes its
// own from fresh instances or fakes, with only the services it uses.
//
// While it lives, the context's presenter, session events, code-table updater, statement
// confirmations, network monitor and app events are the ones the lower layers reach
// (net/service_links.h), its providers the ones the shell's session operations reach
// (store/provider_links.h), and its shell, session and chart state are the ones ShellEnv, Env and
// Global reach; what was installed before it comes back when it goes. Main loop only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/service_links.h"
#include "store/order_list_providers.h"
#include "store/pref.h"
#include "store/provider_links.h"

namespace platform {
class MainLoop;
class SecretStore;
class SystemServices;
class UserDefaults;
}  // namespace platform

namespace fc {

class AccountInfoManager;
class AppEvents;
class ChartState;
struct ChartSettingEvents;
struct ChartStores;
class CompanyDataProvider;
class ContractsDataProvider;
class DataCache;
class DataDispatcher;
class DB;
class DeploymentSettings;
class EnvState;
class LoginGate;
class ExchangeRateProvider;
class NetworkMonitor;
class PositionDetailsProvider;
class PriceWarningProvider;
class Router;
class ShellState;
class Socket;
class StatementConfirmations;
class TimeServer;
class Toasts;
class TradeLog;
class UserMessageProvider;

class AppContext {
public:
    // The services, each one not owned here (see `owned` below). A service left null is not in
    // this context: asking for it throws std::logic_error (a test gave too few).
    struct Services {
        platform::MainLoop* loop = nullptr;
        DB* db = nullptr;
        DataCache* quoteCache = nullptr;
        Socket* marketSocket = nullptr;
        Socket* tradeSocket = nullptr;
        DataDispatcher* hub = nullptr;
        platform::UserDefaults* defaults = nullptr;  // the stored settings (Pref)
        // The routes and services the features register; when none is given, the shell's.
        Router* router = nullptr;
        AppEvents* events = nullptr;  // the app-wide signals
        // The changes the chart settings announce; when none is given, the app's.
        ChartSettingEvents* chartSettings = nullptr;
        TimeServer* clock = nullptr;  // the app's clock, set by the server's time
        // The shell's state: its router, the window, the centre stack and the current contract.
        ShellState* shell = nullptr;
        EnvState* env = nullptr;       // the configurations, the account and the user
        ChartState* charts = nullptr;  // the chart settings, trading calendar, last quotes
        // The providers of live data (store/providers.h makes a set), which the layers below
        // reach while the context lives.
        ProviderLinks providers = {};

        Presenter* presenter = nullptr;
        SessionEvents* session = nullptr;
        StatementConfirmations* statements = nullptr;
        Toasts* toasts = nullptr;  // the window's toasts and loading overlays

        platform::SystemServices* system = nullptr;  // links, the device's own services
        platform::SecretStore* secrets = nullptr;    // the device's secret store
        NetworkMonitor* network = nullptr;
        DeploymentSettings* deployment = nullptr;  // where the configuration list comes from
        TradeLog* tradeLog = nullptr;
    };

    // `owned` keeps the objects the context made or was given (fresh instances, fakes) alive
    // for its life; they are released last first.
    explicit AppContext(Services services, std::vector<std::shared_ptr<void>> owned = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    platform::MainLoop& loop() const { return need(services_.loop, "main loop"); }
    DB& db() const { return need(services_.db, "database"); }
    DataCache& quoteCache() const { return need(services_.quoteCache, "quote cache"); }
    Socket& marketSocket() const { return need(services_.marketSocket, "market socket"); }
    Socket& tradeSocket() const { return need(services_.tradeSocket, "trade socket"); }
    DataDispatcher& hub() const { return need(services_.hub, "hub"); }
    platform::UserDefaults& defaults() const { return need(services_.defaults, "settings"); }
    // The preferences kept in `defaults`.
    Preferences prefs() const { return Preferences(defaults()); }
    Router& router() const { return need(services_.router, "router"); }
    AppEvents& events() const { return need(services_.events, "app events"); }
    ChartSettingEvents& chartSettingEvents() const;
    TimeServer& clock() const { return need(services_.clock, "clock"); }
    ShellState& shell() const { return need(services_.shell, "shell state"); }
    EnvState& env() const { return need(services_.env, "session state"); }
    ChartState& charts() const { return need(services_.charts, "chart state"); }
    // What the chart models keep and read: the chart state's stores and the preferences.
    ChartStores chartStores() const;

    PositionDetailsProvider& positions() const {
        return need(services_.providers.positions, "positions");
    }
    AccountInfoManager& account() const { return need(services_.providers.account, "account"); }
    StopLossDataProvider& stopLosses() const {
        return need(services_.providers.stopLosses, "stop-loss");
    }
    ConditionOrdersProvider& conditionOrders() const {
        return need(services_.providers.conditionOrders, "condition orders");
    }
    UserMessageProvider& messages() const { return need(services_.providers.messages, "messages"); }
    PriceWarningProvider& priceWarnings() const {
        return need(services_.providers.priceWarnings, "price warnings");
    }
    ExchangeRateProvider& rates() const { return need(services_.providers.rates, "rates"); }
    CompanyDataProvider& brokers() const { return need(services_.providers.brokers, "brokers"); }
    ContractsDataProvider& contracts() const {
        return need(services_.providers.contracts, "contracts");
    }

    // The id of the logged-in user; none while nobody is logged in, or when not given.
    // The id of the logged-in user (none while nobody is logged in, or without session state).
    std::optional<std::string> loggedInUserId() const {
        if (!services_.env) return std::nullopt;
        return loggedInUserIdOf(*services_.env);
    }

    // The presenter: the one given, else one that does nothing.
    Presenter& presenter() const;
    // The session's events (its logout, its login's success): those given, else the shell's
    // (shell/shell_session.h).
    SessionEvents& session() const;
    // The login gate over this context's shell, session state and router.
    const LoginGate& logins() const;
    StatementConfirmations& statements() const {
        return need(services_.statements, "statement confirmations");
    }
    Toasts& toasts() const { return need(services_.toasts, "toasts"); }

    platform::SystemServices& system() const { return need(services_.system, "system services"); }
    platform::SecretStore& secrets() const { return need(services_.secrets, "secret store"); }
    NetworkMonitor& network() const { return need(services_.network, "network monitor"); }
    DeploymentSettings& deployment() const {
        return need(services_.deployment, "deployment settings");
    }
    TradeLog& tradeLog() const { return need(services_.tradeLog, "trade log"); }

private:
    template <class T>
    static T& need(T* service, std::string_view name) {
        if (!service) missing(name);
        return *service;
    }
    [[noreturn]] static void missing(std::string_view name);
    static std::optional<std::string> loggedInUserIdOf(const EnvState& env);

    Services services_;
    std::vector<std::shared_ptr<void>> owned_;
    std::optional<ServiceLinksScope> links_;
    ProviderLinks previousProviders_;
    std::unique_ptr<LoginGate> logins_;
    ShellState* previousShell_ = nullptr;
    EnvState* previousEnv_ = nullptr;
    ChartState* previousCharts_ = nullptr;
};

}  // namespace fc
