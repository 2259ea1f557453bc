#include "trade/trade_feature.h"

#include "shell/app_context.h"
#include "trade/order_noti_hud.h"
#include "trade/trade_actions.h"

namespace fc {

void registerTradeFeature(AppContext& context) {
    registerOrderNotices(context);
    registerTradeActions(context);
}

}  // namespace fc
