#include "model/managed_exchange_model.h"

#include "model/watchlist_model.h"

namespace fc {

std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    const CommodityModel& commodity, DB& db) {
    std::vector<std::shared_ptr<ManagedContractModel>> leaves;
    for (auto& contract : ContractModel::listOfCommodity(commodity, db)) {
        if (contract->isMain) {
            leaves.push_back(std::make_shared<ManagedContractModel>(
                contract, true, WatchlistModel::count(*contract, true, db)));
        }
        bool checked = WatchlistModel::count(*contract, false, db);
        leaves.push_back(
            std::make_shared<ManagedContractModel>(std::move(contract), false, checked));
    }
    return leaves;
}

ManagedCommodityModel::ManagedCommodityModel(std::shared_ptr<const CommodityModel> commodity,
                                             DB& db)
    : commodity(std::move(commodity)), db_(&db) {
    if (this->commodity) commodityName = this->commodity->productName;
}

ManagedCommodityModel::ManagedCommodityModel(std::string name, bool checked, DB& db)
    : commodityName(std::move(name)), isChecked(checked), db_(&db) {}

const std::vector<std::shared_ptr<ManagedContractModel>>& ManagedCommodityModel::items() {
    if (!items_) {
        items_.emplace();
        if (commodity) *items_ = makeManagedContracts(*commodity, *db_);
    }
    return *items_;
}

ManagedAllCommodityModel::ManagedAllCommodityModel(
    std::vector<std::shared_ptr<ManagedCommodityModel>> commodities, DB& db)
    : ManagedCommodityModel("全部", true, db), commodities(std::move(commodities)) {}

const std::vector<std::shared_ptr<ManagedContractModel>>& ManagedAllCommodityModel::items() {
    if (!allItems_) {
        allItems_.emplace();
        for (const auto& node : commodities) {
            const auto& leaves = node->items();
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

const std::vector<std::shared_ptr<ManagedCommodityModel>>& ManagedExchangeModel::items() {
    if (!items_) {
        std::vector<std::shared_ptr<ManagedCommodityModel>> nodes;
        for (auto& commodity : CommodityModel::listOfExchange(exchange->exchangeCode, *db_)) {
            nodes.push_back(std::make_shared<ManagedCommodityModel>(std::move(commodity), *db_));
        }
        items_.emplace();
        items_->push_back(std::make_shared<ManagedAllCommodityModel>(nodes, *db_));
        items_->insert(items_->end(), nodes.begin(), nodes.end());
    }
    return *items_;
}

}  // namespace fc
