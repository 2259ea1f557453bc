#pragma once

#include <functional>
#include <string>

#include "base/result.h"
#include "db/db.h"
#include "model/contract_cell_model.h"

namespace fc {

// The server's word on a watchlist change: accepted, with its message (perhaps empty), or the
// refusal or the transport's failure, whose message is the text to show.
using WatchlistChangeDone = std::function<void(Result<std::string>)>;

// Adds the row's contract (or its main series) to the watchlist, or removes it, at the server;
// the local watchlist follows only an accepted change.
void changeWatchlist(const ContractCellModel& row, bool add, WatchlistChangeDone done, DB& db);

}  // namespace fc
