#include "quotes/quotes_feature.h"

#include "quotes/contract_search_vc.h"
#include "shell/nav_action_behavior.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "store/search_data_provider.h"

namespace fc {

void registerQuotesFeature(Router& router, DB& db) {
    router.registerRoute<routes::ContractSearch>([&db](const routes::ContractSearch& route) {
        auto search = ui::Screen::make<ContractSearchVC>(db);
        search->pickCompletion =
            [pick = route.pick](const std::shared_ptr<ContractSearchModel>& picked) {
                if (pick && picked) pick(*picked);
            };
        search->presentLogin = [] { Utils::checkLogin(); };
        return search;
    });
    router.provide<WatchlistActions>(serverWatchlist(db));
}

}  // namespace fc
