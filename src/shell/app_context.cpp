/*
 * Publishes a context's services to the process-wide access points when it is made and puts the
 * earlier ones back when it goes. Each context remembers what it replaced, so overlapping contexts
 * must be destroyed in the reverse order of their making. Some accessors fall back to a shared
 * object for a null service; logins() throws through missing() instead.
 */
#include "shell/app_context.h"

#include <stdexcept>
#include <string>

#include "model/env.h"
#include "shell/login_gate.h"
#include "shell/shell_session.h"
#include "shell/utils.h"
#include "store/chart_setting_events.h"
#include "store/chart_stores.h"
#include "store/contracts_data_provider.h"
#include "store/global.h"

namespace fc {

std::optional<std::string> AppContext::loggedInUserIdOf(const EnvState& env) {
    // Both checks are needed: a session marked as logged in but without a user record also gives
    // no id.
    if (!env.isLoggedIn()) return std::nullopt;
    auto user = env.userInfo();
    if (!user) return std::nullopt;
    return user->userId;
}
namespace {

ServiceLinks linksOf(const AppContext::Services& services) {
    return ServiceLinks{.presenter = services.presenter,
                        .session = services.session,
                        .contracts = services.providers.contracts,
                        .statements = services.statements,
                        .network = services.network,
                        .events = services.events,
                        .deployment = services.deployment};
}

}  // namespace

AppContext::AppContext(Services services, std::vector<std::shared_ptr<void>> owned)
    : services_(services), owned_(std::move(owned)) {
    // Filled in before the gate test below, so a context given only a shell and a session state
    // still gets its login gate.
    if (services_.shell && !services_.router) services_.router = &services_.shell->router();
    links_.emplace(linksOf(services_));
    previousProviders_ = installProviderLinks(services_.providers);
    if (services_.shell) previousShell_ = ShellEnv::install(services_.shell);
    if (services_.env) previousEnv_ = Env::install(services_.env);
    if (services_.charts) previousCharts_ = Global::install(services_.charts);
    if (services_.shell && services_.env && services_.router) {
        logins_ = std::make_unique<LoginGate>(*services_.shell, *services_.env, *services_.router);
    }
}

AppContext::~AppContext() {
    // The earlier links and states are back before anything owned goes.
    if (services_.charts) Global::install(previousCharts_);
    // Tested as in the constructor: a state not given was never installed, and its null previous
    // pointer would wipe out the one in use.
    if (services_.env) Env::install(previousEnv_);
    if (services_.shell) ShellEnv::install(previousShell_);
    installProviderLinks(previousProviders_);
    logins_.reset();
    links_.reset();
    while (!owned_.empty()) owned_.pop_back();
}

Presenter& AppContext::presenter() const {
    // Made on first use and shared by every context without a presenter.
    static Presenter none;
    return services_.presenter ? *services_.presenter : none;
}

ChartSettingEvents& AppContext::chartSettingEvents() const {
    return services_.chartSettings ? *services_.chartSettings : ChartSettingEvents::shared();
}

SessionEvents& AppContext::session() const {
    static ShellSession shells;
    return services_.session ? *services_.session : shells;
}

const LoginGate& AppContext::logins() const {
    if (!logins_) missing("login gate (it needs the shell, the session state and a router)");
    return *logins_;
}

// Never returns, so need() and logins() can dereference right after their null test.
void AppContext::missing(std::string_view name) {
    throw std::logic_error("no " + std::string(name) + " in this app context");
}

ChartStores AppContext::chartStores() const {
    // Needs both the chart state and the settings; either one null throws.
    return chartStoresOf(charts(), defaults());
}

}  // namespace fc
