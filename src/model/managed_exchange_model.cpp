/*
 * Builds the tree of exchanges, commodities and contract leaves, one level at a time. Each node
 * makes its children on the first call for them and keeps them, so later calls return the same
 * objects and do not read the database again. Leaves get their check mark from the watchlist keys
 * read at that moment. The first commodity of an exchange gathers the leaves of all the others and
 * shares them instead of making copies.
 */
#include "model/managed_exchange_model.h"

#include <unordered_map>

#include "model/watchlist_model.h"

namespace fc {

WatchlistKeys loadWatchlistKeys(DB& db) {
    WatchlistKeys keys;
    // These ids are later compared with the result of WatchlistModel::key, so both must have the
    // same form.
    for (auto& entry : WatchlistModel::list(db)) keys.insert(std::move(entry.contractId));
    return keys;
}

std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    const CommodityModel& commodity, DB& db) {
    // Reads the watchlist on each call; a caller with several commodities should load the keys
    // once and pass them.
    return makeManagedContracts(commodity, db, loadWatchlistKeys(db));
}

std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    const CommodityModel& commodity, DB& db, const WatchlistKeys& keys) {
    return makeManagedContracts(ContractModel::listOfCommodity(commodity, db), keys);
}

std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    std::span<const std::shared_ptr<const ContractModel>> contracts, const WatchlistKeys& keys) {
    std::vector<std::shared_ptr<ManagedContractModel>> leaves;
    leaves.reserve(contracts.size());
    for (const auto& contract : contracts) {
        // A main contract gives two leaves, the one flagged true first, each with its own key and
        // check mark. Three contracts with one main among them give four leaves.
        if (contract->isMain) {
            leaves.push_back(std::make_shared<ManagedContractModel>(
                contract, true, keys.contains(WatchlistModel::key(*contract, true))));
        }
        const bool checked = keys.contains(WatchlistModel::key(*contract, false));
        leaves.push_back(std::make_shared<ManagedContractModel>(contract, false, checked));
    }
    return leaves;
}

ManagedCommodityModel::ManagedCommodityModel(std::shared_ptr<const CommodityModel> commodity,
                                             DB& db)
    : commodity(std::move(commodity)), db_(&db) {
    // The parameter has been moved from by now, so the member must be named through this.
    if (this->commodity) commodityName = this->commodity->productName;
}

ManagedCommodityModel::ManagedCommodityModel(std::string name, bool checked, DB& db)
    : commodityName(std::move(name)), isChecked(checked), db_(&db) {}

const std::vector<std::shared_ptr<ManagedContractModel>>& ManagedCommodityModel::items() {
    // The watchlist is read only when the leaves are still to be built.
    if (!items_) return leavesMarkedFrom(loadWatchlistKeys(*db_));
    return *items_;
}

const std::vector<std::shared_ptr<ManagedContractModel>>& ManagedCommodityModel::leavesMarkedFrom(
    const WatchlistKeys& keys) {
    if (!items_) {
        // Set before the commodity is tested, so a node without one keeps an empty list and counts
        // as built. Once built, the keys passed in are ignored.
        items_.emplace();
        if (commodity) *items_ = makeManagedContracts(*commodity, *db_, keys);
    }
    return *items_;
}

// Takes contracts already read by the caller, which must belong to this commodity, as that is not
// checked here. Both arguments are ignored once the leaves exist.
const std::vector<std::shared_ptr<ManagedContractModel>>& ManagedCommodityModel::leavesFrom(
    std::span<const std::shared_ptr<const ContractModel>> contracts, const WatchlistKeys& keys) {
    if (!items_) {
        items_.emplace();
        if (commodity) *items_ = makeManagedContracts(contracts, keys);
    }
    return *items_;
}

ManagedAllCommodityModel::ManagedAllCommodityModel(
    std::vector<std::shared_ptr<ManagedCommodityModel>> commodities, DB& db)
    : ManagedCommodityModel("全部", true, db), commodities(std::move(commodities)) {}

const std::vector<std::shared_ptr<ManagedContractModel>>& ManagedAllCommodityModel::items() {
    if (!allItems_) {
        allItems_.emplace();
        // The watchlist is read once for every commodity of the exchange, and the contracts of
        // the commodities of one exchange in one reading, a commodity's together.
        const auto keys = loadWatchlistKeys(*db_);
        using Contracts = std::vector<std::shared_ptr<const ContractModel>>;
        // "exchangeId", then "productId": the contracts in table order.
        std::unordered_map<std::string, std::unordered_map<std::string, Contracts>> exchanges;
        // Reads an exchange's contracts when one of its commodities is first asked for, then
        // answers the rest from the map.
        const auto contractsOf = [&](const CommodityModel& c) -> const Contracts& {
            auto it = exchanges.find(c.exchangeId);
            if (it == exchanges.end()) {
                // Entered before the reading, so an exchange without contracts is also remembered
                // and not queried again.
                it = exchanges.try_emplace(c.exchangeId).first;
                for (auto& contract :
                     ContractModel::listOfExchangeByCommodity(c.exchangeId, *db_)) {
                    // The list is looked up before the move, because productId is read through the
                    // pointer that the next line empties.
                    auto& list = it->second[contract->productId];
                    list.push_back(std::move(contract));
                }
            }
            // Static because the lambda returns a reference, which must outlive the call.
            static const Contracts none;
            const auto found = it->second.find(c.productId);
            return found != it->second.end() ? found->second : none;
        };
        for (const auto& node : commodities) {
            // Contracts are fetched only for a node that has a commodity and no leaves yet.
            // Otherwise the second call returns the existing leaves, or an empty list for a node
            // without a commodity.
            const auto& leaves = !node->hasLeaves() && node->commodity
                                     ? node->leavesFrom(contractsOf(*node->commodity), keys)
                                     : node->leavesMarkedFrom(keys);
            // Copies pointers only, so a change to a leaf shows both here and under its own
            // commodity.
            allItems_->insert(allItems_->end(), leaves.begin(), leaves.end());
        }
    }
    return *allItems_;
}

ManagedExchangeModel::ManagedExchangeModel(std::shared_ptr<const ExchangeModel> exchange, DB& db)
    : exchange(std::move(exchange)), db_(&db) {}

std::vector<std::shared_ptr<ManagedExchangeModel>> ManagedExchangeModel::loadAll(DB& db) {
    std::vector<std::shared_ptr<ManagedExchangeModel>> nodes;
    for (auto& exchange : ExchangeModel::all(db)) {
        nodes.push_back(std::make_shared<ManagedExchangeModel>(std::move(exchange), db));
    }
    return nodes;
}

// The exchange must not be null here.
const std::vector<std::shared_ptr<ManagedCommodityModel>>& ManagedExchangeModel::items() {
    if (!items_) {
        std::vector<std::shared_ptr<ManagedCommodityModel>> nodes;
        // The code table names a commodity's exchange by the exchange's id (the demo broker's
        // "1"); a table keyed by the exchange's code is read the same way.
        auto commodities = CommodityModel::listOfExchange(exchange->exchangeId, *db_);
        // Equal id and code would only repeat the same query, as with the picker entries, where
        // both are empty.
        if (commodities.empty() && exchange->exchangeCode != exchange->exchangeId) {
            commodities = CommodityModel::listOfExchange(exchange->exchangeCode, *db_);
        }
        for (auto& commodity : commodities) {
            nodes.push_back(std::make_shared<ManagedCommodityModel>(std::move(commodity), *db_));
        }
        items_.emplace();
        // The collecting node comes first and takes its own copy of the node list, so two
        // commodities give three entries, and an exchange with none still gives one.
        items_->push_back(std::make_shared<ManagedAllCommodityModel>(nodes, *db_));
        items_->insert(items_->end(), nodes.begin(), nodes.end());
    }
    return *items_;
}

}  // namespace fc
