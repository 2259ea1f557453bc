#pragma once

namespace fc {

class AppContext;

// Registers, on the context's router, the contract detail's route (routes::ContractDetail) and
// its market-depth page (routes::MarketDepthPage), and provides the analysis lines of the
// logged-in user (AnalysisLineProvider) to the chart pages.
void registerDetailFeature(AppContext& context);

}  // namespace fc
