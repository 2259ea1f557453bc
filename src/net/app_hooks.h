#pragma once

// Services of the layers above the connection that the sockets, the hub and the trade handlers
// call: the shell and the providers install them at start-up. An empty slot does nothing (a flag
// reads false). The logout and the root set-up are ShellHooks (net/shell_hooks.h). Read and
// called on the main loop only.

#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace fc {

struct RspQuote;

struct AppHooks {
    // Utils.sendInitialTradeQueries: registers the account, position, condition-order and
    // stop-loss providers and sends their queries. Called on every connect of the trade socket.
    std::function<void()> sendInitialTradeQueries;

    // The flag set after a password change until the next login succeeds.
    std::function<bool()> needsRelogin;

    // DataCache: keeps the last quote of each contract.
    std::function<void(const RspQuote&)> cacheQuote;

    // ContractsDataProvider.updateAll: reloads exchanges, commodities and contracts; `progress`
    // gets each step's text; `completion` runs on the main loop, with the error when it failed.
    using ContractsProgress = std::function<void(const std::string&)>;
    using ContractsCompletion = std::function<void(Result<void>)>;
    std::function<void(ContractsProgress progress, bool quiet, ContractsCompletion completion)>
        updateAllContracts;
    // Env.centerViewController?.selectExchange(currentExchange): the contract list reloads the
    // exchange it shows.
    std::function<void()> reloadCurrentExchange;

    // HUD: the loading overlay under a key, and a toast with an image.
    std::function<bool(const std::string& key)> isLoadingShown;
    std::function<void(const std::string& text, const std::string& key)> showLoading;
    std::function<void(const std::string& text, const std::string& key)> updateLoading;
    std::function<void(const std::string& key)> hideLoading;
    std::function<void(const std::string& text, const std::string& image)> imageToast;
};

// The installed services.
AppHooks& appHooks();

// Calls a slot when it is set.
template <class F, class... A>
void callHook(const std::function<F>& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}

// The needsRelogin flag (false while no shell installed it).
bool needsRelogin();

}  // namespace fc
