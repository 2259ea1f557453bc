/*
 * Plugs trading into the app: notices and row actions are registered first, then a route whose
 * handler keeps a reference to `context` for building pages.
 */
#include "trade/trade_feature.h"

#include "shell/app_context.h"
#include "shell/router.h"
#include "trade/order_noti_hud.h"
#include "trade/trade_actions.h"
#include "trade/trade_vc.h"

namespace fc {

void registerTradeFeature(AppContext& context) {
    registerOrderNotices(context);
    registerTradeActions(context);
    context.router().registerRoute<routes::TradePage>(
        [&context](const routes::TradePage&) -> std::shared_ptr<ui::Screen> {
            return makeTradePage(context);
        });
}

}  // namespace fc
