/*
 * Gathers the table schemas of four model classes into one ordered list of pointers, without
 * copying the schemas.
 */
#include "model/reference_tables.h"

#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "model/watchlist_model.h"

namespace fc {

std::vector<const db::TableSchema*> referenceTables() {
    return {&ExchangeModel::table(), &CommodityModel::table(), &ContractModel::table(),
            &WatchlistModel::table()};
}

}  // namespace fc
