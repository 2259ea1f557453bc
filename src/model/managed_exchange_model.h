#pragma once

// The contract management tree: exchanges, their commodities (with a "全部" node first that
// gathers them all) and the commodities' contracts, with the watchlist marks. Every list is read
// from the tables on first use and then kept for the life of the tree: later changes of the
// tables or of the watchlist do not reach it, and the screen keeps the marks up to date itself.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/db.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"

namespace fc {

// A leaf: a contract or, with `isMainSeriel`, its commodity's main series; `isChecked` tells
// whether the entry was in the watchlist when the leaf was built.
class ManagedContractModel {
public:
    ManagedContractModel(std::shared_ptr<const ContractModel> contract, bool isMainSeriel,
                         bool isChecked)
        : contract(std::move(contract)), isMainSeriel(isMainSeriel), isChecked(isChecked) {}

    std::shared_ptr<const ContractModel> contract;
    bool isMainSeriel;
    bool isChecked;
};

// The logged-in user's watchlist keys (see WatchlistModel::key), read in one query; empty while
// nobody is logged in.
using WatchlistKeys = std::unordered_set<std::string>;
WatchlistKeys loadWatchlistKeys(DB& db);

// The leaves of a commodity: for each of its contracts in table order, first its main series when
// it is the main contract, then the contract itself; each marked from the logged-in user's
// watchlist (`keys`, or the table's when not given).
std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    const CommodityModel& commodity, DB& db);
std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    const CommodityModel& commodity, DB& db, const WatchlistKeys& keys);
// The same from the commodity's contracts already read (`contracts`, in table order).
std::vector<std::shared_ptr<ManagedContractModel>> makeManagedContracts(
    std::span<const std::shared_ptr<const ContractModel>> contracts, const WatchlistKeys& keys);

class ManagedCommodityModel {
public:
    explicit ManagedCommodityModel(std::shared_ptr<const CommodityModel> commodity, DB& db);
    virtual ~ManagedCommodityModel() = default;

    std::shared_ptr<const CommodityModel> commodity;  // null for the "全部" node
    std::string commodityName;
    bool isChecked = false;  // the commodity chosen on the screen

    // The leaves, built on first read; empty without a commodity.
    virtual const std::vector<std::shared_ptr<ManagedContractModel>>& items();
    // The leaves of a commodity node, marked from `keys` when they are built now.
    const std::vector<std::shared_ptr<ManagedContractModel>>& leavesMarkedFrom(
        const WatchlistKeys& keys);
    // The leaves made from the commodity's contracts read beforehand (`contracts`, in table
    // order) and marked from `keys`, when they are built now.
    const std::vector<std::shared_ptr<ManagedContractModel>>& leavesFrom(
        std::span<const std::shared_ptr<const ContractModel>> contracts, const WatchlistKeys& keys);
    bool hasLeaves() const { return items_.has_value(); }

protected:
    ManagedCommodityModel(std::string name, bool checked, DB& db);

    DB* db_;

private:
    std::optional<std::vector<std::shared_ptr<ManagedContractModel>>> items_;
};

// The "全部" node of an exchange: chosen at first, and listing the leaves of all its commodities
// in their order, the same leaf objects, so a mark set under one node shows under the other. The
// contracts of the commodities not read yet are read together.
class ManagedAllCommodityModel : public ManagedCommodityModel {
public:
    explicit ManagedAllCommodityModel(
        std::vector<std::shared_ptr<ManagedCommodityModel>> commodities, DB& db);

    std::vector<std::shared_ptr<ManagedCommodityModel>> commodities;

    const std::vector<std::shared_ptr<ManagedContractModel>>& items() override;

private:
    std::optional<std::vector<std::shared_ptr<ManagedContractModel>>> allItems_;
};

class ManagedExchangeModel {
public:
    explicit ManagedExchangeModel(std::shared_ptr<const ExchangeModel> exchange, DB& db);

    // One folded node per stored exchange, in table order: the management screen's list.
    static std::vector<std::shared_ptr<ManagedExchangeModel>> loadAll(DB& db);

    std::shared_ptr<const ExchangeModel> exchange;
    bool isOpen = false;  // unfolded on the screen

    // The "全部" node, then one node per commodity whose "exchangeId" is the exchange's
    // `exchangeId` (or, when there are none, its `exchangeCode`), in table order; built on first
    // read.
    const std::vector<std::shared_ptr<ManagedCommodityModel>>& items();

private:
    DB* db_;
    std::optional<std::vector<std::shared_ptr<ManagedCommodityModel>>> items_;
};

}  // namespace fc
