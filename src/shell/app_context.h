#pragma once

// The app's long-lived services in one object: the main loop, the database, the quote cache,
// the sockets and the hub, the stored settings, the router, the app-wide signals, the providers of
// live data and the presenters. The app makes one at start-up and hands it to each feature when it
// registers; a test makes its own from fresh instances or fakes, with only the services it uses.
//
// While it lives, the context's presenter, session events, code-table updater and statement
// confirmations are the ones the lower layers reach (net/service_links.h); the links installed
// before it come back when it goes.
//
// The lower layers still reach many of these services through their `X::shared()` accessors;
// until they take them from here, the app's context refers to those same shared instances (see
// makeAppContext in app/), so both paths lead to one object. Main loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/service_links.h"
#include "store/order_list_providers.h"

namespace platform {
class MainLoop;
class UserDefaults;
}  // namespace platform

namespace fc {

class AccountInfoManager;
class AppEvents;
class CompanyDataProvider;
class ContractsDataProvider;
class DataCache;
class DataDispatcher;
class DB;
class ExchangeRateProvider;
class PositionDetailsProvider;
class PriceWarningProvider;
class Router;
class Socket;
class StatementConfirmations;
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
        Router* router = nullptr;     // the routes and services the features register
        AppEvents* events = nullptr;  // the app-wide signals

        PositionDetailsProvider* positions = nullptr;
        AccountInfoManager* account = nullptr;
        StopLossDataProvider* stopLosses = nullptr;
        ConditionOrdersProvider* conditionOrders = nullptr;
        UserMessageProvider* messages = nullptr;
        PriceWarningProvider* priceWarnings = nullptr;
        ExchangeRateProvider* rates = nullptr;
        CompanyDataProvider* brokers = nullptr;
        ContractsDataProvider* contracts = nullptr;

        Presenter* presenter = nullptr;
        SessionEvents* session = nullptr;
        StatementConfirmations* statements = nullptr;

        // The id of the logged-in user (none while nobody is logged in).
        std::function<std::optional<std::string>()> loggedInUserId = nullptr;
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
    Router& router() const { return need(services_.router, "router"); }
    AppEvents& events() const { return need(services_.events, "app events"); }

    PositionDetailsProvider& positions() const { return need(services_.positions, "positions"); }
    AccountInfoManager& account() const { return need(services_.account, "account"); }
    StopLossDataProvider& stopLosses() const { return need(services_.stopLosses, "stop-loss"); }
    ConditionOrdersProvider& conditionOrders() const {
        return need(services_.conditionOrders, "condition orders");
    }
    UserMessageProvider& messages() const { return need(services_.messages, "messages"); }
    PriceWarningProvider& priceWarnings() const {
        return need(services_.priceWarnings, "price warnings");
    }
    ExchangeRateProvider& rates() const { return need(services_.rates, "rates"); }
    CompanyDataProvider& brokers() const { return need(services_.brokers, "brokers"); }
    ContractsDataProvider& contracts() const { return need(services_.contracts, "contracts"); }

    // The id of the logged-in user; none while nobody is logged in, or when not given.
    std::optional<std::string> loggedInUserId() const {
        return services_.loggedInUserId ? services_.loggedInUserId() : std::nullopt;
    }

    // The presenter and the session events: those given, else ones that do nothing.
    Presenter& presenter() const;
    SessionEvents& session() const;

private:
    template <class T>
    static T& need(T* service, std::string_view name) {
        if (!service) missing(name);
        return *service;
    }
    [[noreturn]] static void missing(std::string_view name);

    Services services_;
    std::vector<std::shared_ptr<void>> owned_;
    std::optional<ServiceLinksScope> links_;
};

}  // namespace fc
