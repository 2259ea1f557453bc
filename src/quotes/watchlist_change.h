#pragma once

#include <functional>
#include <optional>
#include <string>

#include "db/db.h"
#include "model/contract_cell_model.h"

namespace fc {

// Whether the server accepted, and its message (or the transport's) when it has one.
using WatchlistChangeDone = std::function<void(bool accepted, std::optional<std::string> message)>;

// Adds the row's contract (or its main series) to the watchlist, or removes it, at the server;
// the local watchlist follows only an accepted change.
void changeWatchlist(const ContractCellModel& row, bool add, WatchlistChangeDone done, DB& db);

}  // namespace fc
