#pragma once

#include <memory>
#include <optional>
#include <string>

#include "db/db.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/quote.h"
#include "model/shared_enums.h"

namespace fc {

// One row of the contract lists: a contract, or with `isMainSeriel` the main series of its
// commodity (backed by the commodity's main contract), and the latest quote a screen stored for
// it. Shared by reference among the lists and screens that show it.
class ContractCellModel {
public:
    ContractCellModel(std::shared_ptr<const ContractModel> contract, bool isMainSeriel)
        : contract(std::move(contract)), isMainSeriel(isMainSeriel) {}

    std::shared_ptr<const ContractModel> contract;
    std::optional<RspQuote> quote;  // none until a screen stores one
    bool isMainSeriel;

    // The contract's commodity (by its productId and exchangeId), looked up on first use and
    // kept; null when the table has none.
    std::shared_ptr<const CommodityModel> commodity(DB& db);

    // The row's text in a quote-list column, from its quote: "--" without a quote, for a quote
    // whose latest price is 0, and for the name and latest columns (the lists write those
    // themselves). The change in the quote's decimals, the change rate with 2 decimals and "%",
    // volume and open interest as plain integers.
    std::string text(QuoteTitleType column) const;

    // Rows are equal when they stand for the same contract code with the same flag.
    friend bool operator==(const ContractCellModel& a, const ContractCellModel& b) {
        return a.isMainSeriel == b.isMainSeriel &&
               a.contract->contractCode == b.contract->contractCode;
    }

private:
    std::optional<std::shared_ptr<const CommodityModel>> commodity_;
};

// The latest price as every screen shows it: "--" for 0, else `lp` rounded half away from zero to
// `py` decimals and written with exactly `py` fraction digits.
std::string latestPriceText(const RspQuote& quote);

}  // namespace fc
