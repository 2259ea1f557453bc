#pragma once

namespace fc {

class AppContext;

// The trading screens' part of the app: the contract detail's trade tab (routes::TradePage), the
// actions of the trade lists' row menus and the order notices. The screens take their services
// from `context`, which outlives them.
void registerTradeFeature(AppContext& context);

}  // namespace fc
