#include "detail/detail_feature.h"

#include "detail/details_tab_bar_controller.h"
#include "shell/router.h"

namespace fc {

void registerDetailFeature(Router& router, DataDispatcher& hub, DB& db) {
    router.registerRoute<routes::ContractDetail>(
        [&router, &hub, &db](const routes::ContractDetail& route) {
            return ui::Screen::make<DetailsTabBarController>(route.contract, route.tab, router, hub,
                                                             db);
        });
}

}  // namespace fc
