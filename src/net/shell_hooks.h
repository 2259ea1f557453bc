#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/calendar_body.h"

namespace fc {

template <class T>
struct ResponseModel;

// The trading calendar: product code to its trading days.
using TradingCalendar = std::map<std::string, std::vector<CalendarBody>>;

// What the connection layer asks of the app shell, which installs its own handlers
// at launch. Until then the defaults below apply. Main loop only.
struct ShellHooks {
    // Utils.logout: by default clears the user record (Env::setUserInfo) and emits
    // AppEvents::loginState.
    std::function<void()> logout;
    // Utils.setupRootDrawer: rebuilds the root with the login screen; by default nothing.
    std::function<void()> setupRootDrawer;
    // HUD.toast(text, position, duration in seconds); by default nothing.
    std::function<void(const std::string& text, int position, double duration)> toast;
    // HUD.hideAll; by default nothing.
    std::function<void()> hideAllHUD;
    // HotLaunchScreen.storeTradingCalendar: keeps the calendar when the envelope's errorCode is
    // 0, logs a failure; by default nothing.
    std::function<void(const Result<ResponseModel<TradingCalendar>>&)> storeTradingCalendar;

    static ShellHooks& shared();
    // Back to the defaults (tests).
    static void reset();
};

// The forced logout of a trade message or a login check with a negative errorCode: stores the
// server's message as Env::logoutReason, logs out and rebuilds the root with the login screen.
void forceLogout(const std::string& reason);

}  // namespace fc
