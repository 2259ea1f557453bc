/*
 * Offers the router one shared TradingLineOverlayMaker, built on the app context, as the provider
 * of TradingLineOverlays.
 */
#include "tradelines/tradelines_feature.h"

#include "shell/app_context.h"
#include "shell/router.h"
#include "tradelines/trading_lines_view.h"

namespace fc {

void registerTradeLinesFeature(AppContext& context) {
    context.router().provide<TradingLineOverlays>(
        std::make_shared<tradelines::TradingLineOverlayMaker>(context));
}

}  // namespace fc
