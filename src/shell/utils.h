#pragma once

// The shell's state, and its operations that keep the login state the same on every screen: the
// login gate, what runs when a login succeeds, the logout and the reset of the trade-fed
// providers, and the first trade queries after the trade socket connects. Main loop only.

#include <memory>
#include <string>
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
class ResponseHandler;
struct ExchangeModel;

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

// The shell's own login-state operations, below the screens; screens reach them through their
// app context (`context.logins()`, `context.session()`). Main loop only.
struct Utils {
    // The login gate of the installed shell state (shell/login_gate.h).
    static bool checkLogin(ui::Screen* presenter = nullptr);

    // Starts what follows an accepted login; the chart settings in memory are stored and read
    // back, so nothing chosen on the charts before is lost.
    static void loginSucceeded(std::shared_ptr<const UserInfo> user);
    // Ends the session on this device: chart settings stored, trade-log entry, trade socket
    // closed, user cleared, loginState emitted on the installed app events, providers reset.
    // Sends nothing to the server.
    static void logout();
    static void resetProviders();

    // Registers `handler` for "3000", "3001", "3002" and sends their queries, through the installed
    // providers' channel (store/provider_links.h); the three serial numbers in code order (also
    // when nothing could be sent).
    static std::vector<std::string> queryTradeData(const std::shared_ptr<ResponseHandler>& handler);
    static void sendInitialTradeQueries();
    static void addResponseHandler(const std::vector<TradeCode>& codes,
                                   const std::shared_ptr<ResponseHandler>& handler,
                                   DataDispatcher& hub);

    // Set after a password change, cleared by a login success.
    static bool needsRelogin();
    static void setNeedsRelogin(bool value);
};

}  // namespace fc
