/*
 * Registers the factories that make the market-depth page and the contract detail when the router
 * is asked for their routes. The factories hold the context by reference, so it must outlive their
 * use.
 */
#include "detail/detail_feature.h"

#include "detail/details_tab_bar_controller.h"
#include "quotes/handicap_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc {

void registerDetailFeature(AppContext& context) {
    Router& router = context.router();
    router.registerRoute<routes::MarketDepthPage>([&context](const routes::MarketDepthPage&) {
        return ui::Screen::make<HandicapVC>(context);
    });
    router.registerRoute<routes::ContractDetail>([&context](const routes::ContractDetail& route) {
        return ui::Screen::make<DetailsTabBarController>(route.contract, route.tab, context);
    });
}

}  // namespace fc
