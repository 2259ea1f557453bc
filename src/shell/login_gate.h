#pragma once

// The login gate the screens share: whether a user is logged in, the login screen presented when
// not, the screens that open only behind it, and the device-owner check. The app context holds
// one over its shell, session state and router (`context.logins()`). Main loop only.

#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "shell/router.h"

namespace ui {
class NavigationController;
class Screen;
}  // namespace ui

namespace fc {

class ContractCellModel;
class EnvState;
class ShellState;

class LoginGate {
public:
    LoginGate(ShellState& shell, const EnvState& env, const Router& router)
        : shell_(shell), env_(env), router_(router) {}

    // Without a login, `presenter` (or the centre stack when none is given) presents a new login
    // screen, animated. True when a user is logged in.
    bool check(ui::Screen* presenter = nullptr) const;
    // Pops the centre stack to the quote list, which presents a new login screen, animated.
    void presentLogin() const;

    // With a login, pushes the route's screen on the stack of `caller`; without one, `presenter`
    // presents the login screen. The screen pushed, or none.
    template <class R>
    std::shared_ptr<ui::Screen> push(ui::Screen& presenter, ui::Screen& caller,
                                     const R& route) const {
        if (!check(&presenter)) return nullptr;
        auto* nav = stackOf(caller);
        if (!nav) return nullptr;
        return router_.push(nav, route);
    }
    // Presents the route's screen over what `caller` shows (its drawer container, if it lies in
    // one), over the current context. The screen, or none.
    template <class R>
    std::shared_ptr<ui::Screen> presentOver(ui::Screen& caller, const R& route) const {
        return presentOverMade(caller, router_.make(route));
    }
    // With a login, `row` becomes the current contract and its trade page is pushed on the
    // centre stack; without one, `presenter` presents the login screen.
    void openTrade(ui::Screen& presenter, const std::shared_ptr<ContractCellModel>& row) const;

    // What a wrong answer to the device-owner check is told.
    static constexpr const char* kOwnerRefused = "设备所有者验证失败";

    // The device-owner check. Success runs `success`; a refusal runs `failure` with the error
    // (or none), a wrong answer told first (kOwnerRefused); when the device cannot check at
    // all, neither runs.
    void authenticateOwner(std::function<void()> success,
                           std::function<void(std::optional<std::error_code>)> failure) const;
    // The same, failing closed: `done` gets true only when the owner was confirmed; a device that
    // cannot check counts as not confirmed.
    void confirmOwner(std::function<void(bool confirmed)> done) const;

private:
    static ui::NavigationController* stackOf(ui::Screen& screen);
    static std::shared_ptr<ui::Screen> presentOverMade(ui::Screen& caller,
                                                       std::shared_ptr<ui::Screen> screen);

    ShellState& shell_;
    const EnvState& env_;
    const Router& router_;
};

}  // namespace fc
