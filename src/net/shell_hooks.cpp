/*
 * Holds the process-wide set of shell handlers, filled with defaults on first use, and runs a
 * forced logout through them.
 */
#include "net/shell_hooks.h"

#include "base/app_events.h"
#include "model/env.h"
#include "net/response.h"

namespace fc {
namespace {

ShellHooks defaults() {
    ShellHooks h;
    h.logout = [] {
        Env::setUserInfo(nullptr);
        AppEvents::shared().loginState.emit();
    };
    h.setupRootDrawer = [] {};
    h.toast = [](const std::string&, int, double) {};
    h.hideAllHUD = [] {};
    h.storeTradingCalendar = [](const Result<ResponseModel<TradingCalendar>>&) {};
    return h;
}

}  // namespace

ShellHooks& ShellHooks::shared() {
    // Never deleted, so the hooks can still be called while static objects are destroyed at exit.
    static ShellHooks* hooks = new ShellHooks(defaults());
    return *hooks;
}

void ShellHooks::reset() {
    shared() = defaults();
}

void forceLogout(const std::string& reason) {
    Env::setLogoutReason(reason);
    auto& hooks = ShellHooks::shared();
    // Calling an empty std::function throws, so a cleared hook is skipped.
    if (hooks.logout) hooks.logout();
    if (hooks.setupRootDrawer) hooks.setupRootDrawer();
}

}  // namespace fc
