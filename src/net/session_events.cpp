/*
 * Implements the default session changes, which update the user record before announcing it, and
 * the forced logout that runs on the installed session.
 */
#include "net/session_events.h"

#include "base/app_events.h"
#include "model/env.h"
#include "net/service_links.h"

namespace fc {

namespace {

void postLoginState() {
    if (AppEvents* events = appEvents()) events->loginState.emit();
}

}  // namespace

void SessionEvents::logout() {
    Env::setUserInfo(nullptr);
    postLoginState();
}

void SessionEvents::loginSucceeded(std::shared_ptr<const UserInfo> user) {
    Env::setUserInfo(std::move(user));
    postLoginState();
}

void forceLogout(const std::string& reason) {
    // Stored before the logout, so that loginState listeners triggered by logout() can already
    // read the reason.
    Env::setLogoutReason(reason);
    auto& session = sessionEvents();
    session.logout();
    session.setupRootDrawer();
}

bool needsRelogin() {
    return sessionEvents().needsRelogin();
}

}  // namespace fc
