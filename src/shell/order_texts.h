#pragma once

// The rows and texts the order screens build from the database: the watchlist as rows grouped by
// product, the stop-loss orders one row per side, and an order's summary line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class ContractCellModel;
class DB;
struct ContractModel;
struct RspStopLoss;
enum class Direction;

// Rows grouped by the product of their contract: groups in order of first appearance, rows in
// their order inside a group.
std::vector<std::shared_ptr<ContractCellModel>> groupCellsByProduct(
    const std::vector<std::shared_ptr<ContractCellModel>>& cells);
// The logged-in user's watchlist in `db` as rows (an entry whose contract is gone gives none),
// grouped by product.
std::vector<std::shared_ptr<ContractCellModel>> loadWatchlistCellModels(DB& db);
// One row per side: an order with both a stop-loss and a take-profit price becomes a stop-loss
// copy and then a take-profit copy.
std::vector<RspStopLoss> groupStopLossOrders(const std::vector<RspStopLoss>& orders);
// "名称, 价格, 买/卖, N手" and, when the commodity's order setting in `db` applies them, the
// stop-loss and take-profit points.
std::string orderSummaryText(const ContractModel& contract, const std::string& price,
                             Direction direction, std::int64_t volume, DB& db);

}  // namespace fc
