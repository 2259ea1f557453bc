#pragma once

// What the connection layer asks of the layers above about the session and the reference data:
// the logout and the login's success, the root rebuilt with the login screen, the first trade
// queries, the relogin flag, the trading calendar and the code table's reload. The app implements
// them and its context installs them (net/service_links.h); until then the defaults below apply.
// Main loop only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/calendar_body.h"
#include "model/user_info.h"

namespace fc {

template <class T>
struct ResponseModel;

// The trading calendar: product code to its trading days.
using TradingCalendar = std::map<std::string, std::vector<CalendarBody>>;

class SessionEvents {
public:
    virtual ~SessionEvents() = default;

    // Ends the session on this device. By default clears the user record (Env::setUserInfo) and
    // emits loginState on the installed app events (appEvents()).
    virtual void logout();
    // The login was accepted: `user` is the logged-in user. By default sets the user record
    // (Env::setUserInfo) and emits loginState on the installed app events.
    virtual void loginSucceeded(std::shared_ptr<const UserInfo> user);
    // Rebuilds the root with the login screen; by default nothing.
    virtual void setupRootDrawer() {}
    // Registers the account, position, condition-order and stop-loss providers and sends their
    // queries. Called on every connect of the trade socket; by default nothing.
    virtual void sendInitialTradeQueries() {}
    // The flag set after a password change until the next login succeeds; by default false.
    virtual bool needsRelogin() const { return false; }
    // Keeps the calendar when the envelope's errorCode is 0, logs a failure; by default nothing.
    virtual void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>&) {}
    // The code table was reloaded: the contract list reloads the exchange it shows; by default
    // nothing.
    virtual void reloadCurrentExchange() {}
};

// Reloads exchanges, commodities and contracts (the store's code table).
class ContractsUpdater {
public:
    using Progress = std::function<void(const std::string&)>;
    using Completion = std::function<void(Result<void>)>;

    virtual ~ContractsUpdater() = default;
    // `progress` gets each step's text; `completion` runs on the main loop, with the error when
    // it failed.
    virtual void updateAll(Progress progress, bool quiet, Completion completion) = 0;
};

// The forced logout of a trade message or a login check with a negative errorCode: stores the
// server's message as Env::logoutReason, logs out and rebuilds the root with the login screen.
void forceLogout(const std::string& reason);

// The installed session's relogin flag.
bool needsRelogin();

}  // namespace fc
