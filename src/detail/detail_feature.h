#pragma once

namespace fc {

class AppContext;

// Registers, on the context's router, the contract detail's route (routes::ContractDetail) and
// its market-depth page (routes::MarketDepthPage).
void registerDetailFeature(AppContext& context);

}  // namespace fc
