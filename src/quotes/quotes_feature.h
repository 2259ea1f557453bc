#pragma once

namespace fc {

class DB;
class Router;

// The quote board's part of the app: the contract search (routes::ContractSearch) and the
// watchlist actions of the bar's star button. The search reads `db`, which outlives the screens.
void registerQuotesFeature(Router& router, DB& db);

}  // namespace fc
