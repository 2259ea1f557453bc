#pragma once

namespace fc {

class AppContext;

// The quote board's part of the app, on the context's router: the contract search
// (routes::ContractSearch) and the watchlist actions of the bar's star button. The screens take
// their services from `context`, which outlives them.
void registerQuotesFeature(AppContext& context);

}  // namespace fc
