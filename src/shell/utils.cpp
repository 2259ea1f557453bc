#include "shell/utils.h"

#include "base/notifications.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/http.h"
#include "net/order_msg_handler.h"
#include "net/rest_calls.h"
#include "net/service_links.h"
#include "net/socket.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "platform/notification_center.h"
#include "shell/screen_factories.h"
#include "store/account_info_manager.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/trade_channel.h"
#include "store/user_message_provider.h"
#include "ui/drawer_controller.h"
#include "ui/navigation_controller.h"

namespace fc {
namespace {

bool gNeedsRelogin = false;

std::optional<std::string> loginName() {
    if (auto user = Env::userInfo()) return user->loginName;
    return std::string{};
}

void postLoginState() {
    platform::NotificationCenter::shared().post(std::string(noti::kLoginState));
}

// Pushes the screen named `name` on the caller's stack when logged in; otherwise `presenter`
// presents the login screen.
void pushIfLoggedIn(ui::Screen& presenter, ui::Screen& caller, std::string_view name) {
    if (!Utils::checkLogin(&presenter)) return;
    auto* nav = caller.navigationController();
    if (!nav) return;
    if (auto screen = makeScreen(name)) nav->push(screen, true);
}

}  // namespace

bool Utils::needsRelogin() {
    return gNeedsRelogin;
}
void Utils::setNeedsRelogin(bool value) {
    gNeedsRelogin = value;
}

bool Utils::checkLogin(ui::Screen* presenter) {
    if (!Env::isLoggedIn()) {
        auto nav = ShellEnv::navigationController();
        ui::Screen* from = presenter ? presenter : nav.get();
        if (from) {
            if (auto login = makeLoginScreen()) from->present(login, true);
        }
    }
    return Env::isLoggedIn();
}

void Utils::presentLogin() {
    auto nav = ShellEnv::navigationController();
    if (!nav) return;
    auto login = makeLoginScreen();
    nav->popToRoot(false);
    if (nav->screens().empty() || !login) return;
    nav->screens().front()->present(login, true);
}

void Utils::loginSucceeded(std::shared_ptr<const UserInfo> user) {
    Log::info("登录成功");
    trade_log::logLoginSuccess(user ? user->loginName : std::string{}, TradeLog::shared());
    Env::setUserInfo(user);
    postLoginState();
    gNeedsRelogin = false;

    if (user && !user->token.empty()) {
        Http::requestAPI(API::watchlist, HttpMethod::post, {}, ParameterEncoding::json, true,
                         [](HttpResponse response) { storeWatchlistAnswer(std::move(response)); });
    }
    checkSettlementConfirm();
    Socket::market().tryReconnect();
    Socket::trade().tryReconnect();
    OrderMsgHandler::shared()->once(DataDispatcher::shared());
    UserMessageProvider::shared().loginSucceeded();
    PriceWarningProvider::shared().reload();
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
    PositionDetailsProvider::shared().clearAll();
    sharedStopLossProvider().clear();
    sharedConditionOrdersProvider().clear();
    ExchangeRateProvider::shared().clear();
    UserMessageProvider::shared().loggedOut();
    // The price warnings belong to the user who left, and so do the banners on screen.
    PriceWarningProvider::shared().reset();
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
    channel.query(AccountInfoManager::shared().shared_from_this(), TradeCode::subAccount);
    queryTradeData(PositionDetailsProvider::shared().shared_from_this());
    channel.query(sharedConditionOrdersProvider().shared_from_this(), TradeCode::conditionOrders);
    channel.query(sharedStopLossProvider().shared_from_this(), TradeCode::stopLossOrders);
    if (channel.hub) {
        channel.hub->addResponseHandler(TradeCode::userMessages,
                                        UserMessageProvider::shared().shared_from_this());
    }
}

void Utils::showExchangeRate(ui::Screen& presenter, ui::Screen& caller) {
    pushIfLoggedIn(presenter, caller, "ExchangeRateVC");
}

void Utils::showChangePassword(ui::Screen& presenter, ui::Screen& caller) {
    pushIfLoggedIn(presenter, caller, "ChangePasswordVC");
}

void Utils::showEditPriceWarning(ui::Screen& presenter, ui::Screen& caller) {
    if (!checkLogin(&presenter)) return;
    if (!Env::currentContract()) return;
    auto screen = makeScreen("EditPriceWarningVC");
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
    Env::setCurrentContract(row);
    if (auto screen = makeScreen("DetailsTabBarController.trade")) nav->push(screen, true);
}

}  // namespace fc
