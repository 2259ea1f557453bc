/*
 * Carries the app into and out of a login and starts the first trade queries. loginSucceeded sets
 * the user, announces it and then refreshes what depends on the user; logout goes the other way
 * and ends in resetProviders. The providers come from the installed links, where each may be
 * absent and is tested before use. ShellSession's methods forward to the same functions.
 */
#include "shell/utils.h"

#include "base/app_events.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/order_msg_handler.h"
#include "net/rest_calls.h"
#include "net/service_links.h"
#include "net/socket.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "shell/login_gate.h"
#include "shell/shell_session.h"
#include "store/account_info_manager.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/provider_links.h"
#include "store/trade_channel.h"
#include "store/user_message_provider.h"

namespace fc {
namespace {

// Gives an empty string, not an empty optional, when nobody is logged in.
std::optional<std::string> loginName() {
    if (auto user = Env::userInfo()) return user->loginName;
    return std::string{};
}

void postLoginState() {
    if (AppEvents* events = appEvents()) events->loginState.emit();
}

}  // namespace

bool Utils::needsRelogin() {
    return ShellEnv::installed().needsRelogin();
}
void Utils::setNeedsRelogin(bool value) {
    ShellEnv::installed().setNeedsRelogin(value);
}

bool Utils::checkLogin(ui::Screen* presenter) {
    // The gate is built anew for each call, so it works on the states installed at that moment.
    return LoginGate(ShellEnv::installed(), Env::installed(), ShellEnv::router()).check(presenter);
}

void Utils::loginSucceeded(std::shared_ptr<const UserInfo> user) {
    Log::info("登录成功");
    trade_log::logLoginSuccess(user ? user->loginName : std::string{}, TradeLog::shared());
    Env::setUserInfo(user);
    // The user is set before the event, so a listener that reads Env::userInfo finds the new one.
    postLoginState();
    setNeedsRelogin(false);

    // Without a user or a token only the watchlist request is left out; the steps below still run.
    if (user && !user->token.empty()) {
        // The answer replaces the user's rows in the watchlist table.
        fetchWatchlist({}, DB::shared());
    }
    checkSettlementConfirm();
    Socket::market().tryReconnect();
    Socket::trade().tryReconnect();
    const auto& providers = providerLinks();
    // The hub is dereferenced in the call, so it is tested together with the provider.
    if (providers.orderMessages && providers.channel.hub) {
        providers.orderMessages->once(*providers.channel.hub);
    }
    if (providers.messages) providers.messages->loginSucceeded();
    if (providers.priceWarnings) providers.priceWarnings->reload();
    // The chart settings are loaded by the first login of the run and then kept: every choice
    // made on a chart is stored as it is made, so there is nothing newer to read.
    if (!Global::lineSettings()) Global::loadLineSettings();
}

void Utils::logout() {
    // Has to come before the user is cleared, because loginName reads the name from Env.
    trade_log::logLogout(loginName(), TradeLog::shared());
    // The chart choices are the device's, not the user's: a session's end keeps them as the
    // app's end does.
    Global::saveLineSettings();
    Socket::trade().disconnect(true);
    Env::setUserInfo(nullptr);
    // Listeners find no user any more, but the providers still hold their data until the reset
    // below.
    postLoginState();
    resetProviders();
}

void Utils::resetProviders() {
    const auto& providers = providerLinks();
    if (providers.positions) providers.positions->clearAll();
    if (providers.stopLosses) providers.stopLosses->clear();
    if (providers.conditionOrders) providers.conditionOrders->clear();
    if (providers.rates) providers.rates->clear();
    if (providers.messages) providers.messages->loggedOut();
    // The price warnings belong to the user who left, and so do the banners on screen.
    if (providers.priceWarnings) providers.priceWarnings->reset();
    // Runs whether or not any provider is linked.
    presenter().hideAll();
}

void Utils::addResponseHandler(const std::vector<TradeCode>& codes,
                               const std::shared_ptr<ResponseHandler>& handler,
                               DataDispatcher& hub) {
    // Only registers the handler; unlike queryTradeData it sends no query.
    for (auto code : codes) hub.addResponseHandler(code, handler);
}

std::vector<std::string> Utils::queryTradeData(const std::shared_ptr<ResponseHandler>& handler) {
    const auto channel = providerLinks().channel;
    std::vector<std::string> serials;
    for (auto code : {TradeCode::intradayOrders, TradeCode::positions, TradeCode::dealsInfo}) {
        // The position tells which query a serial belongs to: index 0 is intradayOrders, 1
        // positions, 2 dealsInfo.
        serials.push_back(channel.query(handler, code));
    }
    return serials;
}

// With every provider linked this makes six queries: one for the account, three for the positions,
// and one each for the condition orders and the stop losses. The serial numbers are dropped, as
// the answers go to the handlers passed along.
void Utils::sendInitialTradeQueries() {
    const auto& providers = providerLinks();
    const auto channel = providers.channel;
    if (providers.account) {
        // shared_from_this needs a provider that is already owned by a shared_ptr.
        channel.query(providers.account->shared_from_this(), TradeCode::subAccount);
    }
    if (providers.positions) queryTradeData(providers.positions->shared_from_this());
    if (providers.conditionOrders) {
        channel.query(providers.conditionOrders->shared_from_this(), TradeCode::conditionOrders);
    }
    if (providers.stopLosses) {
        channel.query(providers.stopLosses->shared_from_this(), TradeCode::stopLossOrders);
    }
    // The user messages get a handler but no query, so this step talks to the hub directly and
    // must test it first.
    if (channel.hub && providers.messages) {
        channel.hub->addResponseHandler(TradeCode::userMessages,
                                        providers.messages->shared_from_this());
    }
}

}  // namespace fc

namespace fc {

void ShellSession::logout() {
    Utils::logout();
}
void ShellSession::loginSucceeded(std::shared_ptr<const UserInfo> user) {
    Utils::loginSucceeded(std::move(user));
}
void ShellSession::sendInitialTradeQueries() {
    Utils::sendInitialTradeQueries();
}
bool ShellSession::needsRelogin() const {
    return Utils::needsRelogin();
}

}  // namespace fc
