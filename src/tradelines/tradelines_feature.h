#pragma once

namespace fc {

class AppContext;

// The trading lines' part of the app: the overlay the chart pages lay over their main chart
// (TradingLineOverlays), offered through the router.
void registerTradeLinesFeature(AppContext& context);

}  // namespace fc
