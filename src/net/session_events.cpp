#include "net/session_events.h"

#include "base/notifications.h"
#include "model/env.h"
#include "net/service_links.h"
#include "platform/notification_center.h"

namespace fc {

void SessionEvents::logout() {
    Env::setUserInfo(nullptr);
    platform::NotificationCenter::shared().post(std::string(noti::kLoginState));
}

void forceLogout(const std::string& reason) {
    Env::setLogoutReason(reason);
    auto& session = sessionEvents();
    session.logout();
    session.setupRootDrawer();
}

bool needsRelogin() {
    return sessionEvents().needsRelogin();
}

}  // namespace fc
