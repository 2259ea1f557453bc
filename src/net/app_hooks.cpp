#include "net/app_hooks.h"

namespace fc {

AppHooks& appHooks() {
    static AppHooks* hooks = new AppHooks();  // lives for the whole process
    return *hooks;
}

bool needsRelogin() {
    const auto& flag = appHooks().needsRelogin;
    return flag && flag();
}

}  // namespace fc
