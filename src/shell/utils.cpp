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
#include "store/account_info_manager.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/provider_links.h"
#include "store/trade_channel.h"
#include "store/user_message_provider.h"
#include "ui/drawer_controller.h"
#include "ui/navigation_controller.h"

namespace fc {
namespace {

std::optional<std::string> loginName() {
    if (auto user = Env::userInfo()) return user->loginName;
    return std::string{};
}

void postLoginState() {
    AppEvents::shared().loginState.emit();
}

// Pushes the route's screen on the caller's stack when logged in; otherwise `presenter`
// presents the login screen.
template <class R>
void pushIfLoggedIn(ui::Screen& presenter, ui::Screen& caller, const R& route) {
    if (!Utils::checkLogin(&presenter)) return;
    auto* nav = caller.navigationController();
    if (!nav) return;
    ShellEnv::router().push(nav, route);
}

}  // namespace

bool Utils::needsRelogin() {
    return ShellEnv::installed().needsRelogin();
}
void Utils::setNeedsRelogin(bool value) {
    ShellEnv::installed().setNeedsRelogin(value);
}

bool Utils::checkLogin(ui::Screen* presenter) {
    if (!Env::isLoggedIn()) {
        auto nav = ShellEnv::navigationController();
        ui::Screen* from = presenter ? presenter : nav.get();
        if (from) ShellEnv::router().present(*from, routes::Login{});
    }
    return Env::isLoggedIn();
}

void Utils::presentLogin() {
    auto nav = ShellEnv::navigationController();
    if (!nav) return;
    auto login = ShellEnv::router().make(routes::Login{});
    nav->popToRoot(false);
    if (nav->screens().empty() || !login) return;
    nav->screens().front()->present(login, true);
}

void Utils::loginSucceeded(std::shared_ptr<const UserInfo> user) {
    Log::info("登录成功");
    trade_log::logLoginSuccess(user ? user->loginName : std::string{}, TradeLog::shared());
    Env::setUserInfo(user);
    postLoginState();
    setNeedsRelogin(false);

    if (user && !user->token.empty()) {
        // The answer replaces the user's rows in the watchlist table.
        fetchWatchlist({}, DB::shared());
    }
    checkSettlementConfirm();
    Socket::market().tryReconnect();
    Socket::trade().tryReconnect();
    OrderMsgHandler::shared()->once(DataDispatcher::shared());
    const auto& providers = providerLinks();
    if (providers.messages) providers.messages->loginSucceeded();
    if (providers.priceWarnings) providers.priceWarnings->reload();
    Global::loadLineSettings();
}

void Utils::logout() {
    trade_log::logLogout(loginName(), TradeLog::shared());
    Socket::trade().disconnect(true);
    Env::setUserInfo(nullptr);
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
    presenter().hideAll();
}

void Utils::addResponseHandler(const std::vector<TradeCode>& codes,
                               const std::shared_ptr<ResponseHandler>& handler,
                               DataDispatcher& hub) {
    for (auto code : codes) hub.addResponseHandler(code, handler);
}

std::vector<std::string> Utils::queryTradeData(const std::shared_ptr<ResponseHandler>& handler) {
    const auto channel = TradeChannel::shared();
    std::vector<std::string> serials;
    for (auto code : {TradeCode::intradayOrders, TradeCode::positions, TradeCode::dealsInfo}) {
        serials.push_back(channel.query(handler, code));
    }
    return serials;
}

void Utils::sendInitialTradeQueries() {
    const auto channel = TradeChannel::shared();
    const auto& providers = providerLinks();
    if (providers.account) {
        channel.query(providers.account->shared_from_this(), TradeCode::subAccount);
    }
    if (providers.positions) queryTradeData(providers.positions->shared_from_this());
    if (providers.conditionOrders) {
        channel.query(providers.conditionOrders->shared_from_this(), TradeCode::conditionOrders);
    }
    if (providers.stopLosses) {
        channel.query(providers.stopLosses->shared_from_this(), TradeCode::stopLossOrders);
    }
    if (channel.hub && providers.messages) {
        channel.hub->addResponseHandler(TradeCode::userMessages,
                                        providers.messages->shared_from_this());
    }
}

void Utils::showExchangeRate(ui::Screen& presenter, ui::Screen& caller) {
    pushIfLoggedIn(presenter, caller, routes::ExchangeRate{});
}

void Utils::showChangePassword(ui::Screen& presenter, ui::Screen& caller) {
    pushIfLoggedIn(presenter, caller, routes::ChangePassword{});
}

void Utils::showEditPriceWarning(ui::Screen& presenter, ui::Screen& caller) {
    if (!checkLogin(&presenter)) return;
    auto contract = ShellEnv::navigation().currentContract();
    if (!contract) return;
    auto screen = ShellEnv::router().make(routes::EditPriceWarning{std::move(contract)});
    if (!screen) return;
    screen->presentationStyle = ui::PresentationStyle::overCurrentContext;
    if (auto* drawer = ui::DrawerController::of(caller)) {
        drawer->present(screen, true);
    } else {
        caller.present(screen, true);
    }
}

void Utils::showTrade(ui::Screen& presenter, const std::shared_ptr<ContractCellModel>& row) {
    if (!checkLogin(&presenter)) return;
    auto nav = ShellEnv::navigationController();
    if (!nav || !row) return;
    ShellEnv::navigation().setCurrentContract(row);
    ShellEnv::router().push(nav.get(), routes::ContractDetail{row, DetailTab::trade});
}

}  // namespace fc
