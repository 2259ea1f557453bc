/*
 * Turns stored watchlist entries and order records into display rows, and an order into one line
 * of text. The watchlist path resolves each entry to a contract, wraps it in a cell and hands the
 * cells to the grouping step, which reorders them. The stop-loss path works on records passed in,
 * leaves them unchanged and returns a new list. The functions keep no state between calls, and
 * those that read the database take it as a parameter.
 */
#include "shell/order_texts.h"

#include <map>

#include "base/decimal.h"
#include "base/json_codec.h"
#include "db/db.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/stop_loss.h"
#include "model/trade_enums.h"
#include "model/watchlist_model.h"
#include "store/commodity_setting.h"

namespace fc {
namespace {

// A price text as a number; a text that is no number (or NaN) counts as 0.
bool isNonZeroPrice(const std::string& text) {
    auto value = Decimal::parse(text);
    return value && !value->isNaN() && !value->isZero();
}

// A deep copy through the record's JSON, as the order lists copy records.
std::optional<RspStopLoss> copyOf(const RspStopLoss& order) {
    // A record that doesn't survive the round trip gives nullopt, and the caller then leaves out
    // that side's row.
    auto decoded = json::decode<RspStopLoss>(json::encode(order));
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

}  // namespace

// Null cells and cells without a contract share the group with the empty key, so no cell is
// dropped. Products A, B, A give groups {1st, 3rd} and {2nd}, hence rows 1st, 3rd, 2nd.
std::vector<std::shared_ptr<ContractCellModel>> groupCellsByProduct(
    const std::vector<std::shared_ptr<ContractCellModel>>& cells) {
    std::vector<std::vector<std::shared_ptr<ContractCellModel>>> groups;
    std::map<std::string, std::size_t> groupOf;
    for (const auto& cell : cells) {
        const std::string key = cell && cell->contract ? cell->contract->productCode : "";
        // For a new key, groups.size() is the index of the group appended on the next line, so the
        // two steps must stay together.
        auto [it, added] = groupOf.try_emplace(key, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(cell);
    }
    std::vector<std::shared_ptr<ContractCellModel>> rows;
    rows.reserve(cells.size());
    for (auto& group : groups) rows.insert(rows.end(), group.begin(), group.end());
    return rows;
}

std::vector<std::shared_ptr<ContractCellModel>> loadWatchlistCellModels(DB& db) {
    std::vector<std::shared_ptr<ContractCellModel>> rows;
    for (const auto& entry : WatchlistModel::list(db)) {
        auto contract = ContractModel::findForWatchlist(entry, db);
        if (!contract) continue;
        rows.push_back(std::make_shared<ContractCellModel>(contract, entry.isMainConnection == 1));
    }
    return groupCellsByProduct(rows);
}

std::vector<RspStopLoss> groupStopLossOrders(const std::vector<RspStopLoss>& orders) {
    std::vector<RspStopLoss> rows;
    rows.reserve(orders.size());
    for (const auto& order : orders) {
        // An order with at most one non-zero price stays one row, even when both are zero. Loss
        // "95" with profit "110" gives a row 95/0, then a row 0/110.
        if (!isNonZeroPrice(order.triggerLossPrice) || !isNonZeroPrice(order.triggerProfitPrice)) {
            rows.push_back(order);
            continue;
        }
        if (auto loss = copyOf(order)) {
            loss->triggerProfitPrice = "0";
            rows.push_back(std::move(*loss));
        }
        if (auto profit = copyOf(order)) {
            profit->triggerLossPrice = "0";
            // The profit row clears this too; the loss row keeps the order's value.
            profit->floatLoss = "0";
            rows.push_back(std::move(*profit));
        }
    }
    return rows;
}

std::string orderSummaryText(const ContractModel& contract, const std::string& price,
                             Direction direction, std::int64_t volume, DB& db) {
    std::vector<std::string> parts{contract.contractName, price,
                                   direction == Direction::buy ? "买" : "卖",
                                   std::to_string(volume) + "手"};
    const CommoditySetting setting = CommoditySetting::settingOf(contract, db);
    if (setting.isApply) {
        // Each point is tested on its own, so a zero or negative one is left out while the other
        // can still appear.
        if (setting.stopLossPoint > 0)
            parts.push_back("止损点数 " + std::to_string(setting.stopLossPoint));
        if (setting.takeProfitPoint > 0)
            parts.push_back("止盈点数 " + std::to_string(setting.takeProfitPoint));
    }
    std::string text;
    for (const auto& part : parts) {
        // Testing the text rather than a position means an empty contract name leaves no leading
        // comma.
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

}  // namespace fc
