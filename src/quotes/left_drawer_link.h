#pragma once

#include <memory>
#include <vector>

#include "model/exchange_model.h"

namespace fc {

// The left drawer as the home list sees it. The drawer is built above this folder, implements
// this and links itself to the list it makes its centre (setLeftDrawer); without a link there is
// no drawer.
class LeftDrawerLink {
public:
    virtual ~LeftDrawerLink() = default;
    // The drawer's chosen entry (none before the first choice).
    virtual std::shared_ptr<const ExchangeModel> chosenEntry() const = 0;
    // Every entry of the drawer, in display order (the pseudo-entries first).
    virtual std::vector<std::shared_ptr<const ExchangeModel>> entries() const = 0;
    // Records `entry` as the drawer's and the app's choice and calls selectExchange back.
    virtual void chooseEntry(const std::shared_ptr<const ExchangeModel>& entry) = 0;
    // Puts the "主力合约" entry in the drawer (once).
    virtual void showMainContractsEntry() = 0;
};

}  // namespace fc
