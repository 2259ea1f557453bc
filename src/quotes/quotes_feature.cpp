/*
 * Connects the contract search screen and the watchlist operations to the app's router.
 */
#include "quotes/quotes_feature.h"

#include "db/db.h"
#include "quotes/contract_search_vc.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/nav_action_behavior.h"
#include "shell/router.h"
#include "store/search_data_provider.h"

namespace fc {

// `context` is held by reference in the route's factory and in the login callback, so it has to
// outlive the registered route and the search screens made from it.
void registerQuotesFeature(AppContext& context) {
    Router& router = context.router();
    router.registerRoute<routes::ContractSearch>([&context](const routes::ContractSearch& route) {
        auto search = ui::Screen::make<ContractSearchVC>(context);
        search->pickCompletion =
            [pick = route.pick](const std::shared_ptr<ContractSearchModel>& picked) {
                if (pick && picked) pick(*picked);
            };
        search->presentLogin = [&context] { context.logins().check(); };
        return search;
    });
    router.provide<WatchlistActions>(serverWatchlist(context.db()));
}

}  // namespace fc
