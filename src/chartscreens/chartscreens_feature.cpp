/*
 * Tells the router how to make the time-line and K-line screens and adds the chart menu's actions.
 * The factories capture the context by reference, so it has to live as long as the router may call
 * them.
 */
#include "chartscreens/chartscreens_feature.h"

#include "chartscreens/chart_menu_actions.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc {

void registerChartScreensFeature(AppContext& context) {
    Router& router = context.router();
    router.registerRoute<routes::TimeLinePage>(
        [&context](const routes::TimeLinePage&) -> std::shared_ptr<ui::Screen> {
            return makeTimelinePage(context);
        });
    router.registerRoute<routes::KLinePage>(
        [&context](const routes::KLinePage&) -> std::shared_ptr<ui::Screen> {
            return makeKlinePage(context);
        });
    provideChartMenuActions(router);
}

}  // namespace fc
