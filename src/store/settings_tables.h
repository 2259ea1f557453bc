#pragma once

#include <vector>

#include "db/table_schema.h"

namespace fc {

// The tables of the settings and saved records in the order the database creates them:
// "system_settings", "commodity_settings", "price_warnings", "indicators", "statements",
// "analysis_line". At launch they follow "accounts" and the code tables (DB::createTables).
std::vector<const db::TableSchema*> settingsTables();

}  // namespace fc
