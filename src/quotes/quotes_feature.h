#pragma once

namespace fc {

class Router;

// The quote board's part of the app: the contract search (routes::ContractSearch) and the
// watchlist actions of the bar's star button.
void registerQuotesFeature(Router& router);

}  // namespace fc
