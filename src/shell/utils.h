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
struct ExchangeModel;
struct RspStopLoss;
enum class Direction;

// The shell's state: the routes and services the features registered, the app's window, the
// centre navigation stack of the latest drawer container (every screen of the client is pushed
// there), the current contract and its list, and whether a password change asks for a new
// login. The app context owns one; screens take it from there. Main loop only.
class ShellState {
public:
    ShellState();
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

    // The routes and services the features registered (see shell/router.h).
    Router& router() { return router_; }
    // The current contract and its list (see shell/navigation_state.h).
    NavigationState& navigation() { return navigation_; }
    std::shared_ptr<ui::NavigationController> navigationController() const { return stack_; }
    void setNavigationController(std::shared_ptr<ui::NavigationController> controller) {
        stack_ = std::move(controller);
    }
    // The first screen of the centre stack (the quote list), if any.
    ui::Screen* centerScreen() const;

    ui::Window* window() const { return window_; }
    void setWindow(ui::Window* window) { window_ = window; }

    // The entry the home list shows, as last chosen in the exchange drawer: the main contracts
    // until the drawer first loads (then the main series).
    const std::shared_ptr<const ExchangeModel>& currentExchange() const { return exchange_; }
    void setCurrentExchange(std::shared_ptr<const ExchangeModel> exchange) {
        exchange_ = std::move(exchange);
    }

    // Set after a password change, cleared by a login success.
    bool needsRelogin() const { return needsRelogin_; }
    void setNeedsRelogin(bool value) { needsRelogin_ = value; }

    // Back to nothing: no stack, no window, no current contract. The routes stay;
    // `router().clear()` forgets them.
    void reset();

private:
    Router router_;
    NavigationState navigation_;
    std::shared_ptr<ui::NavigationController> stack_;
    ui::Window* window_ = nullptr;
    std::shared_ptr<const ExchangeModel> exchange_;
    bool needsRelogin_ = false;
};

// The installed shell state, for the shell's own operations below the screens (Utils, the
// presenter). The app context installs its own for its life; before that and after, one of the
// process's own. Screens take theirs from the app context.
struct ShellEnv {
    static Router& router() { return installed().router(); }
    static NavigationState& navigation() { return installed().navigation(); }
    static std::shared_ptr<ui::NavigationController> navigationController() {
        return installed().navigationController();
    }
    static void setNavigationController(std::shared_ptr<ui::NavigationController> controller) {
        installed().setNavigationController(std::move(controller));
    }
    static ui::Screen* centerScreen() { return installed().centerScreen(); }
    static ui::Window* window() { return installed().window(); }
    static void setWindow(ui::Window* window) { installed().setWindow(window); }
    static void reset() { installed().reset(); }

    static ShellState& installed();
    // Installs `state` (none: the process's own) and returns the one installed before.
    static ShellState* install(ShellState* state);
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
    // The same, failing closed: `done` gets true only when the owner was confirmed; a device that
    // cannot check counts as not confirmed.
    static void confirmOwner(std::function<void(bool confirmed)> done);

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
