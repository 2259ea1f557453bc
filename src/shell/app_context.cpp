#include "shell/app_context.h"

#include <stdexcept>
#include <string>

#include "model/env.h"
#include "net/trade_log.h"
#include "shell/utils.h"
#include "store/contracts_data_provider.h"

namespace fc {
namespace {

ServiceLinks linksOf(const AppContext::Services& services) {
    return ServiceLinks{services.presenter, services.session, services.contracts,
                        services.statements};
}

}  // namespace

AppContext::AppContext(Services services, std::vector<std::shared_ptr<void>> owned)
    : services_(services), owned_(std::move(owned)) {
    links_.emplace(linksOf(services_));
}

AppContext::~AppContext() {
    links_.reset();  // the earlier links are back before anything owned goes
    while (!owned_.empty()) owned_.pop_back();
}

Presenter& AppContext::presenter() const {
    static Presenter none;
    return services_.presenter ? *services_.presenter : none;
}

SessionEvents& AppContext::session() const {
    static SessionEvents none;
    return services_.session ? *services_.session : none;
}

TradeLog& AppContext::tradeLog() const {
    return services_.tradeLog ? *services_.tradeLog : TradeLog::shared();
}

NavigationState& AppContext::navigation() const {
    return services_.navigation ? *services_.navigation : ShellEnv::navigation();
}

ui::Window* AppContext::window() const {
    return services_.window ? services_.window : ShellEnv::window();
}

std::shared_ptr<const AccountModel> AppContext::chosenAccount() const {
    return Env::account();
}

bool AppContext::isLoggedIn() const {
    return Env::isLoggedIn();
}

void AppContext::missing(std::string_view name) {
    throw std::logic_error("no " + std::string(name) + " in this app context");
}

}  // namespace fc
