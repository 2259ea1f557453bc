#pragma once

#include <vector>

#include "db/table_schema.h"

namespace fc {

// The tables of the code table and the watchlist in the order the database creates them:
// "exchanges", "commodities", "contracts", "watchlist". At launch they follow "accounts" and
// come before the settings tables (DB::createTables).
std::vector<const db::TableSchema*> referenceTables();

}  // namespace fc
