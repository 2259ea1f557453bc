#pragma once

// The shell's operations that keep the login state the same on every screen: the login gates,
// what runs when a login succeeds, the logout and the reset of the trade-fed providers, the first
// trade queries after the trade socket connects, and the gated screens. Main loop only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/user_info.h"
#include "net/trade_code.h"
#include "shell/navigation_state.h"
#include "shell/router.h"

namespace ui {
class NavigationController;
class Screen;
class Window;
}  // namespace ui

namespace fc {

class DataDispatcher;
class DB;
class ResponseHandler;
class ContractCellModel;
struct ContractModel;
struct RspStopLoss;
enum class Direction;

// The UI values every screen reaches: the app's window and the centre navigation stack of the
// latest drawer container (every screen of the client is pushed there).
struct ShellEnv {
    // The routes and services the features registered (see shell/router.h).
    static Router& router();
    // The current contract and its list (see shell/navigation_state.h).
    static NavigationState& navigation();
    static std::shared_ptr<ui::NavigationController> navigationController();
    static void setNavigationController(std::shared_ptr<ui::NavigationController> controller);
    // The first screen of the centre stack (the quote list), if any.
    static ui::Screen* centerScreen();

    static ui::Window* window();
    static void setWindow(ui::Window* window);

    // Back to nothing: no stack, no window, no current contract (tests). The routes stay;
    // `router().clear()` forgets them.
    static void reset();
};

struct Utils {
    // The login gate: without a login, `presenter` (or the centre stack when none is given)
    // presents a new login screen, animated. True when a user is logged in.
    static bool checkLogin(ui::Screen* presenter = nullptr);
    // Pops the centre stack to the quote list, which presents a new login screen, animated.
    static void presentLogin();

    static void loginSucceeded(std::shared_ptr<const UserInfo> user);
    // Ends the session on this device: trade-log entry, trade socket closed, user cleared,
    // AppEvents::loginState emitted, providers reset. Sends nothing to the server.
    static void logout();
    static void resetProviders();

    // Registers `handler` for "3000", "3001", "3002" and sends their queries; the three serial
    // numbers in code order (also when nothing could be sent).
    static std::vector<std::string> queryTradeData(const std::shared_ptr<ResponseHandler>& handler);
    static void sendInitialTradeQueries();
    static void addResponseHandler(const std::vector<TradeCode>& codes,
                                   const std::shared_ptr<ResponseHandler>& handler,
                                   DataDispatcher& hub);

    // The device-owner check. Success runs `success`; a refusal runs `failure` with the error
    // (or none); when the device cannot check at all, neither runs.
    static void authenticateOwner(std::function<void()> success,
                                  std::function<void(std::optional<std::error_code>)> failure);

    // Screens that need a login; without one `presenter` presents the login screen.
    static void showExchangeRate(ui::Screen& presenter, ui::Screen& caller);
    static void showChangePassword(ui::Screen& presenter, ui::Screen& caller);
    static void showEditPriceWarning(ui::Screen& presenter, ui::Screen& caller);
    static void showTrade(ui::Screen& presenter, const std::shared_ptr<ContractCellModel>& row);

    // Rows grouped by the product of their contract: groups in order of first appearance, rows
    // in their order inside a group.
    static std::vector<std::shared_ptr<ContractCellModel>> groupCellsByProduct(
        const std::vector<std::shared_ptr<ContractCellModel>>& cells);
    // The logged-in user's watchlist as rows (an entry whose contract is gone gives none),
    // grouped by product.
    static std::vector<std::shared_ptr<ContractCellModel>> loadWatchlistCellModels(DB& db);
    static std::vector<std::shared_ptr<ContractCellModel>> loadWatchlistCellModels();
    // One row per side: an order with both a stop-loss and a take-profit price becomes a
    // stop-loss copy and then a take-profit copy.
    static std::vector<RspStopLoss> groupStopLossOrders(const std::vector<RspStopLoss>& orders);
    // "名称, 价格, 买/卖, N手" and, when the commodity's order setting applies them, the stop-loss
    // and take-profit points.
    static std::string orderSummaryText(const ContractModel& contract, const std::string& price,
                                        Direction direction, std::int64_t volume, DB& db);
    static std::string orderSummaryText(const ContractModel& contract, const std::string& price,
                                        Direction direction, std::int64_t volume);

    // Set after a password change, cleared by a login success.
    static bool needsRelogin();
    static void setNeedsRelogin(bool value);
};

}  // namespace fc
